// The detector's map display, its leak box and the two notices of closing a work order.
#pragma once

#include "runtime/leak_record.h"

// The whole map display of the detector.
void drawLeakMapDisplay();
