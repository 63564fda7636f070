// Straight screen-aligned lines and rectangles, cut to the screen.
#pragma once

#include <cstdint>

void vline(int32_t x, int32_t y0, int32_t y1, uint8_t colour);
void hline(int32_t y, int32_t x0, int32_t x1, uint8_t colour);
// Every other pixel of the range: y0, y0 + 2, ... (x0, x0 + 2, ...).
void dottedVline(int32_t x, int32_t y0, int32_t y1, uint8_t colour);
void dottedHline(int32_t y, int32_t x0, int32_t x1, uint8_t colour);
void frameRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
void fillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
