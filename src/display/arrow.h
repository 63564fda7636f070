// The solid arrow of the arrow keys, clipped to the screen rectangle.
#pragma once

#include <cstdint>

void drawArrow(int32_t x, int32_t y, uint8_t colour, uint8_t direction);
