// Arrows, lines and circles: the primitives that clip each pixel themselves.
#pragma once

#include <cstdint>

void drawArrow(int32_t x, int32_t y, uint8_t colour, uint8_t direction);
void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
void drawCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t colour, int32_t xMin, int32_t yMin,
                int32_t xMax, int32_t yMax);
void drawThickLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double width, uint8_t colour);
