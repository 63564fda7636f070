// The pattern every settings page shares: numbered items on a copy of the list style, a
// values column beside them, drop-down lists that change a setting at once, and the way back
// to the settings list.
#pragma once

#include <cstdint>

#include "runtime/display_state.h"
#include "runtime/key_codes.h"

inline constexpr uint8_t kBordersNoTop = 14;  // a value row under its label shares its line

// Leaves the page for the settings list, whose cursor then stands on the page's item.
void leaveSettingsPage();
// The power-on list style with its right edge and top set.
ListStyle pageStyle(int32_t x0, int32_t x1, int32_t top);
// The item list, cursor menuCursor - 1, greyed while a drop-down or edit is open.
void drawPageItems(ListStyle style, int32_t count, const char* const* items);
// A column of value texts without a cursor.
void drawValueColumn(ListStyle style, int32_t count, const char* const* values);
// A drop-down of `count` value texts with the current value as its cursor row.
void drawDropDown(ListStyle style, int32_t count, uint8_t value, const char* const* texts);
// "Page Up", two empty fields, "Page Down".
void drawDropDownSoftKeys();
// Three empty fields and "Back".
void drawBackSoftKeys();
// A white box framed in colour 8 with a text in it, as a row of a list draws it.
void drawFramedText(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const char* text);
// A fixed text field of `size` bytes as a terminated text; `out` holds size + 1 bytes, so a
// field filled to its last byte is still shown whole and never read past.
void fieldText(char* out, const char* field, int32_t size);
