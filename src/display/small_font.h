// The small font: 8 x 12 cells.
#pragma once

#include <cstdint>

// 12 rows per glyph, top row first, bit 7 the leftmost pixel.
extern const uint8_t kSmallFont[128][12];
