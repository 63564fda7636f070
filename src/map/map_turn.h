// Turning points for the heading-up map.
#pragma once

#include <cstdint>

#include "runtime/map_state.h"

// Screen point (x, y) turned about (cx, cy) by `angle` tenths of a degree anticlockwise,
// through the power-on lookup tables.
MapPoint turn(int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t angle);
// Map point turned the same way, in floating point.
MapPoint turnMetres(int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t angle);
// sin(a / 10 degrees) from the table, any a.
float tableSine(int32_t a);
