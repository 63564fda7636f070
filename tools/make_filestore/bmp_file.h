// 24-bit Windows bitmaps of a canvas, as the instrument reads "serv/logo.bmp" and the window
// reads its face and key images.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

// BITMAPFILEHEADER (14 bytes) + BITMAPINFOHEADER (40 bytes), then bottom-up rows of blue,
// green, red bytes, each row padded to a multiple of four bytes; a 240-pixel row is 720
// bytes, already a multiple of four.
std::vector<uint8_t> encodeBmp24(const Canvas& canvas);
