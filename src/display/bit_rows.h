// Bitmaps (glyphs, digits) stored into the framebuffer a row at a time.
#pragma once

#include <cstdint>

// Draws `count` rows from the line yTop downwards, each `width` bits wide with the leftmost
// pixel (column x) in the highest bit; set bits become `colour` (already converted to `value`),
// clear bits leave the screen as it is, and pixels outside the screen are skipped.
void storeBitRows(int64_t x, int64_t yTop, const uint8_t* rows, int32_t count, uint32_t value,
                  uint8_t colour);
void storeBitRows28(int64_t x, int64_t yTop, const uint32_t* rows, int32_t count, uint32_t value,
                    uint8_t colour);
