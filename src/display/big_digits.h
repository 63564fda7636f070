// The large digits of the main reading: 28 x 40 cells.
#pragma once

#include <cstdint>

// 40 rows of 28 pixels per digit, top row first; bit 27 of a row is column 0.
extern const uint32_t kBigDigits[10][40];
