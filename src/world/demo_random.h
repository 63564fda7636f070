// The demonstration's one random generator: uniform integers 0..32767, the same sequence on
// every run.
#pragma once

#include <cstdint>

#include "runtime/world_state.h"

// Program start: the generator gets its fixed seed; nothing reseeds it afterwards.
void seedDemoRandom();

// The next draw, 0..32767.
int32_t demoRandom();
