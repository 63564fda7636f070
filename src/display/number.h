// Decimal numbers: a fixed-point reading with its point, and plain integer text.
#pragma once

#include <cstdint>

enum : uint8_t { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };
void drawNumber(int32_t x, int32_t y, uint8_t alignment, uint8_t colour, int32_t decimals,
                int32_t value);
// Decimal text of `value` with its terminating zero; `buffer` needs 12 bytes.
char* formatInt(int32_t value, char* buffer);
