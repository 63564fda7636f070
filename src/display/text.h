// The two bitmap fonts and the text operations.
#pragma once

#include <cstdint>

// 12 rows per glyph, top row first, bit 7 the leftmost pixel.
extern const uint8_t kSmallFont[128][12];
// 40 rows of 28 pixels per digit, top row first; bit 27 of a row is column 0.
extern const uint32_t kBigDigits[10][40];

void drawChar(int32_t x, int32_t y, uint8_t colour, uint8_t code);
void drawText(int32_t x, int32_t y, uint8_t colour, const char* text);
int32_t textWidth(const char* text);
void drawCentredText(int32_t centreX, int32_t y, uint8_t colour, uint8_t underline,
                     const char* text);
void drawBigChar(int32_t x, int32_t y, uint8_t colour, uint8_t character);
void drawBigText(int32_t x, int32_t y, uint8_t colour, const char* text);

enum : uint8_t { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };
void drawNumber(int32_t x, int32_t y, uint8_t alignment, uint8_t colour, int32_t decimals,
                int32_t value);
// Decimal text of `value` with its terminating zero; `buffer` needs 12 bytes.
char* formatInt(int32_t value, char* buffer);
