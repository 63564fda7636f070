// The demonstration's one random generator: uniform integers 0..32767, the same sequence on
// every run.
#pragma once

#include <cstdint>

inline constexpr uint32_t kDemoRandomSeed = 0x4C554D45u;  // "LUME"

// Program start: the generator gets its fixed seed; nothing reseeds it afterwards.
void seedDemoRandom();

// The next draw, 0..32767.
int32_t demoRandom();
