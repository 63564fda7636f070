// The detector's map display, its leak box and the two notices of closing a work order.
#pragma once

#include "runtime/leak_record.h"

// The whole map display of the detector.
void drawLeakMapDisplay();
// Leak number (or "updating leak") and the three bands' field strengths, lower right.
void drawLeakBox(const LeakRecord& leak);
// "Press Send report to" with the work order being closed, its status and comment.
void drawCloseLeakQuestion();
// Why a leak without a number cannot be closed.
void drawCloseRefusal();
