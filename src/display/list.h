// List menus and the framed button rows of the scanner.
#pragma once

#include <cstdint>

#include "runtime/display_state.h"

// Returns the upper edge of the cursor row, or 0 when it is not shown or noCursor is set.
int32_t drawList(ListStyle style, int32_t count, int32_t cursor, const char* const* items);
void drawListRow(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t selected, uint8_t greyed,
                 uint8_t borders, const char* text, uint8_t marked = 0);
void drawButtonRow(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t selected,
                   uint8_t textColour, uint8_t borders, const char* text);
