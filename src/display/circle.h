// Midpoint circle outline, clipped to a rectangle the caller gives.
#pragma once

#include <cstdint>

void drawCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t colour, int32_t xMin, int32_t yMin,
                int32_t xMax, int32_t yMax);
