// The status strip of the detector's screens: clock, date, LTE level and wireless signal.
#pragma once

#include <cstdint>

#include "runtime/detector_result.h"

// Hour of the clock display: the GPS hour plus the time-zone offset, brought into 0..23.
int32_t displayHour(int32_t hour);

// A 68 x 14 box at (x, y) with "hh:mm:ss"; empty while the hour is 255 (no time yet).
void drawTimeBox(int32_t x, int32_t y, const FixClock& t);
// An 84 x 14 box at (x, y) with "DD.MM.YYYY"; empty while the date is marked invalid (255).
void drawDateBox(int32_t x, int32_t y, const FixClock& d);
// The LTE level box, drawn only while the LTE measurement is switched on.
void drawLteBox(int32_t x, int32_t y);
// Antenna with (x, y) at the middle of its top bar, and up to five signal bars to its right.
void drawSignalIcon(int32_t x, int32_t y);
