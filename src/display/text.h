// Text in the two bitmap fonts: characters, strings, their width and centred titles.
#pragma once

#include <cstdint>

void drawChar(int32_t x, int32_t y, uint8_t colour, uint8_t code);
void drawText(int32_t x, int32_t y, uint8_t colour, const char* text);
int32_t textWidth(const char* text);
void drawCentredText(int32_t centreX, int32_t y, uint8_t colour, uint8_t underline,
                     const char* text);
void drawBigChar(int32_t x, int32_t y, uint8_t colour, uint8_t character);
void drawBigText(int32_t x, int32_t y, uint8_t colour, const char* text);
