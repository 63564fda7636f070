// The on-screen text entry every settings page types with: an edit field, a 5 x 6 character
// grid worked with the arrow keys, the keypad's digits and four soft keys.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"
#include "runtime/text_entry_state.h"

enum : int32_t { EntryTyping = 0, EntryAccept = 1, EntryCancel = 2 };

// Power-on values: grid cursor 12, capitals off, letters, positive, blank types a blank,
// empty text.
void resetTextEntry();
// The edit field (x0, y0)-(x1, y1) with at most `visible` characters, the grid (mode 0) with
// its upper left corner at (gridX, gridTop) and the mode's soft keys. From `max` characters on
// no text cursor is drawn. A masked field shows one "*" per character instead of the text.
void drawTextEntry(int32_t gridX, int32_t gridTop, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   int32_t visible, int32_t max, bool masked = false);
// Applies one key to entryText, which never grows beyond `max` characters.
void textEntryKey(KeyCode key, int32_t max);
// 1 accept, 2 cancel (both close the edit: dropDownOpen := 0), 0 the key is for typing.
int32_t textEntryAccept(KeyCode key);
// entryText := text, cut to what the entry holds.
void setEntryText(const char* text);
// Copies entryText into a field of `size` bytes; the field always ends with its terminator.
void copyEntryText(char* field, int32_t size);
