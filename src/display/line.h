// The one-pixel line, clipped to the drawing window.
#pragma once

#include <cstdint>

void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
