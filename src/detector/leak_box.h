// The leak box of the detector's map display.
#pragma once

#include "runtime/leak_record.h"

// Leak number (or "updating leak") and the three bands' field strengths, lower right.
void drawLeakBox(const LeakRecord& leak);
