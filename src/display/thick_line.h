// A segment of some width with square-cut ends, clipped to the drawing window.
#pragma once

#include <cstdint>

void drawThickLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double width, uint8_t colour);
