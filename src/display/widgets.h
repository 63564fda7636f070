// The screen furniture: battery, title, soft keys, lists, message boxes and cursor rules.
#pragma once

#include <cstdint>

#include "runtime/display_state.h"
#include "runtime/key_codes.h"

void drawBatterySymbol();
void drawTitle(const char* text);
// The fourth text " * " draws the brightness symbol (a sun) instead.
void drawSoftKeys(const char* t1, const char* t2, const char* t3, const char* t4);
// Returns the upper edge of the cursor row, or 0 when it is not shown or noCursor is set.
int32_t drawList(ListStyle style, int32_t count, int32_t cursor, const char* const* items);
void drawListRow(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t selected, uint8_t greyed,
                 uint8_t borders, const char* text, uint8_t marked = 0);
void drawButtonRow(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t selected,
                   uint8_t textColour, uint8_t borders, const char* text);
void drawMessageBox(int32_t top, uint8_t fill, int32_t lineCount, const char* const* lines,
                    const char* last);
void drawLowBatteryNotice();
void drawAntennaHint();

// 1-based cursor of the top-level menus.
void moveCursor(KeyCode code, uint8_t& cursor, int32_t count);
// 0-based cursor of long lists with paging; 1 when the key moved the cursor.
int32_t moveCursorPaged(KeyCode code, uint8_t& cursor, int32_t count, int32_t page);
