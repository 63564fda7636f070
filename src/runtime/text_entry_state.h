// The on-screen text entry's fields: the text being typed and the grid's cursor and modes.
#pragma once

#include <cstdint>

inline constexpr int kEntryTextSize = 64;
inline constexpr uint8_t kGridHome = 12;  // "m": where the grid cursor returns after typing

struct TextEntry {
    char entryText[kEntryTextSize];  // zero-terminated
    uint8_t gridCursor;              // 0..29, 5 columns x 6 rows, row by row
    uint8_t capsOn;
    uint8_t entryMode;     // 0 letters (grid shown), 1 numeric, 2 signed numeric
    uint8_t negative;      // mode 2: the first character is "-"
    uint8_t spaceIsPoint;  // KeySpace types "." in mode 0 as well
};

enum : uint8_t { EntryLetters = 0, EntryNumeric = 1, EntrySigned = 2 };
