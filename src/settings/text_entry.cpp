// The on-screen text entry. Cells 0..25 of the grid are the letters, 26..29 "&", ".", "-"
// and "/"; rows are 16 pixels apart and cells 16 pixels wide, the field's text cursor sits
// 5 pixels above its lower edge.
#include "settings/text_entry.h"

#include <cstring>

#include "display/lines.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "runtime/device_state.h"

namespace {

constexpr int32_t kGridColumns = 5;
// Six rows of kGridColumns cells: 26 letters and the four signs. The drawn size of 80 by 96 pixels
// rests on these counts.
constexpr int32_t kGridCells = 30;
constexpr char kGridSigns[] = "&.-/";

TextEntry& entry() {
    return device.settingsPages.entry;
}

// Expects a cell from 0 to 29: cell 2 gives "c", or "C" with capitals on, and cell 27 gives ".".
char gridCharacter(int32_t cell) {
    if (cell < 26) return static_cast<char>((entry().capsOn == 1 ? 'A' : 'a') + cell);
    return kGridSigns[cell - 26];
}

// Keeps one byte of the entry free for the terminator, whatever limit the caller asks for.
int32_t boundedMax(int32_t max) {
    if (max < 0) return 0;
    return max > kEntryTextSize - 1 ? kEntryTextSize - 1 : max;
}

// The labels must agree with what textEntryKey and textEntryAccept do with F1 to F4. In signed
// mode F1 shows the sign it would switch to, and drawing also puts the sign place back into an
// emptied text.
void drawSoftKeysOfMode() {
    TextEntry& e = entry();
    switch (e.entryMode) {
        case EntryLetters:
            drawSoftKeys("OK", e.capsOn == 1 ? "Caps off" : "Caps on", "Clear all", "Cancel");
            break;
        case EntryNumeric:
            drawSoftKeys("OK", "    ", "Clear all", "Cancel");
            break;
        default:
            // A signed entry always holds its sign place.
            if (e.entryText[0] == 0) {
                e.entryText[0] = ' ';
                e.entryText[1] = 0;
                e.negative = 0;
            }
            drawSoftKeys(e.negative == 1 ? "+" : "-", "    ", "    ", "Cancel");
            break;
    }
}

void drawField(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t visible, int32_t max,
               bool masked) {
    fillRect(x0, y0, x1, y1, 1);
    frameRect(x0, y0, x1, y1, 8);
    const char* text = entry().entryText;
    const int32_t length = static_cast<int32_t>(strnlen(text, kEntryTextSize - 1));
    // A negative `visible` means no limit. A longer text shows its end, where typing happens: with
    // 30 characters and 28 visible, the first two are left out.
    const int32_t shown = (visible >= 0 && length > visible) ? visible : length;
    char line[kEntryTextSize];
    if (masked) {
        std::memset(line, '*', static_cast<size_t>(shown));
    } else {
        std::memcpy(line, text + (length - shown), static_cast<size_t>(shown));
    }
    line[shown] = 0;
    drawText(x0 + 2, y0 + (y1 - y0 - 14) / 2, 0, line);
    if (length < max) {
        // Characters are 8 pixels wide, so five shown from x0 = 0 put the text cursor at 43 to 49.
        const int32_t x = x0 + 8 * shown + 3;
        hline(y0 + 5, x, x + 6, 0);
    }
}

void drawGrid(int32_t gridX, int32_t gridTop) {
    fillRect(gridX, gridTop - 96, gridX + 80, gridTop, 1);
    frameRect(gridX, gridTop - 96, gridX + 80, gridTop, 8);
    for (int32_t cell = 0; cell < kGridCells; ++cell) {
        // Cells count along the rows: cell 12 is column 2 of row 2, drawn at gridX + 36 and
        // gridTop - 47.
        const int32_t x = gridX + 4 + 16 * (cell % kGridColumns);
        const int32_t y = gridTop - 15 - 16 * (cell / kGridColumns);
        const char text[2] = {gridCharacter(cell), 0};
        uint8_t ink = 0;
        if (cell == entry().gridCursor) {
            // The bar is filled before the character is drawn, which then appears in ink 1 on top
            // of it.
            fillRect(x - 4, y - 1, x + 12, y + 15, 8);
            ink = 1;
        }
        drawText(x, y, ink, text);
    }
}

// Moves stop at the edges and do not wrap: KeyRight in cell 4 stays there instead of going on to
// cell 5.
void moveGridCursor(KeyCode key) {
    uint8_t& cell = entry().gridCursor;
    const int32_t column = cell % kGridColumns;
    if (key == KeyUp && cell >= kGridColumns) cell = static_cast<uint8_t>(cell - kGridColumns);
    if (key == KeyDown && cell < kGridCells - kGridColumns) {
        cell = static_cast<uint8_t>(cell + kGridColumns);
    }
    if (key == KeyLeft && column > 0) cell = static_cast<uint8_t>(cell - 1);
    if (key == KeyRight && column < kGridColumns - 1) cell = static_cast<uint8_t>(cell + 1);
}

bool isArrow(KeyCode key) {
    return key == KeyUp || key == KeyDown || key == KeyLeft || key == KeyRight;
}

}  // namespace

void resetTextEntry() {
    TextEntry& e = entry();
    std::memset(e.entryText, 0, sizeof e.entryText);
    e.gridCursor = kGridHome;
    e.capsOn = 0;
    e.entryMode = EntryLetters;
    e.negative = 0;
    e.spaceIsPoint = 0;
}

void drawTextEntry(int32_t gridX, int32_t gridTop, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   int32_t visible, int32_t max, bool masked) {
    drawSoftKeysOfMode();
    drawField(x0, y0, x1, y1, visible, max, masked);
    if (entry().entryMode == EntryLetters) drawGrid(gridX, gridTop);
}

// Expects keys that textEntryAccept has judged to be typing. Capitals, clearing and arrows return
// early; only digits, space, KeyClear and KeyOk on the grid reach the text itself.
void textEntryKey(KeyCode key, int32_t max) {
    TextEntry& e = entry();
    if (key == EventTick || key == KeyExit) return;
    if (key == KeyF2) {
        e.capsOn = e.capsOn == 1 ? 0 : 1;
        return;
    }
    if (key == KeyF3) {
        std::memset(e.entryText, 0, sizeof e.entryText);
        return;
    }
    if (isArrow(key)) {
        moveGridCursor(key);
        return;
    }
    if (e.entryMode != EntryLetters) {
        if (key == KeyF1 && e.entryMode == EntrySigned) {
            // The sign replaces the first character, so "-12" becomes " 12" at the same length. In
            // an empty text it is the first character and needs a terminator after it.
            const bool empty = e.entryText[0] == 0;
            e.negative = e.negative == 1 ? 0 : 1;
            e.entryText[0] = e.negative == 1 ? '-' : ' ';
            if (empty) e.entryText[1] = 0;
            return;
        }
        if (key == KeyF1 || key == KeyOk) return;
    }
    // Relies on the digit keys having the codes 0 to 9: code 7 becomes "7" by adding it to '0'
    // below.
    const bool digit = key <= Key9;
    const bool typesGrid = key == KeyOk && e.entryMode == EntryLetters;
    if (!digit && key != KeySpace && key != KeyClear && !typesGrid) return;

    // Guarantees that strlen stops inside the buffer.
    e.entryText[kEntryTextSize - 1] = 0;
    size_t length = std::strlen(e.entryText);
    // At the limit a typed key adds nothing, though the grid cursor still returns home below.
    if (static_cast<int32_t>(length) < boundedMax(max) && key != KeyClear) {
        // Stays a blank only for the space key in letter mode with spaceIsPoint off; in the number
        // modes that key types a point.
        char typed = ' ';
        if (digit) {
            typed = static_cast<char>('0' + key);
        } else if (typesGrid) {
            typed = gridCharacter(e.gridCursor < kGridCells ? e.gridCursor : kGridHome);
        } else if (e.entryMode != EntryLetters || e.spaceIsPoint == 1) {
            typed = '.';
        }
        e.entryText[length++] = typed;
        e.entryText[length] = 0;
    }
    // `length` is still the old one here, as the branch above skips KeyClear. In signed mode this
    // can remove the sign too, and the next drawing restores it as a blank.
    if (key == KeyClear && length > 0) e.entryText[length - 1] = 0;
    e.gridCursor = kGridHome;
}

// F1 accepts in letter and numeric mode, but in signed mode it switches the sign and KeyOk accepts
// instead. Call it before textEntryKey, and read the text after an accept, since it stays in the
// entry.
int32_t textEntryAccept(KeyCode key) {
    int32_t result = EntryTyping;
    const uint8_t mode = entry().entryMode;
    if (key == KeyExit || key == KeyF4) {
        result = EntryCancel;
    } else if (key == KeyF1 && mode != EntrySigned) {
        result = EntryAccept;
    } else if (key == KeyOk && mode == EntrySigned) {
        result = EntryAccept;
    }
    if (result != EntryTyping) device.dropDownOpen = 0;
    return result;
}

void setEntryText(const char* text) {
    TextEntry& e = entry();
    // The whole entry is cleared first, so nothing of a longer earlier text remains; `text` must
    // therefore not point into the entry. A null pointer just empties it.
    std::memset(e.entryText, 0, sizeof e.entryText);
    if (text) std::memcpy(e.entryText, text, strnlen(text, kEntryTextSize - 1));
}

void copyEntryText(char* field, int32_t size) {
    if (size <= 0) return;
    // A field of 16 bytes takes 15 characters. The size check above keeps this subtraction from
    // wrapping at zero.
    const size_t room = static_cast<size_t>(size) - 1;
    const size_t n = strnlen(entry().entryText, room);
    // Zeroes the full field, so a shorter text leaves no old characters behind its terminator.
    std::memset(field, 0, static_cast<size_t>(size));
    std::memcpy(field, entry().entryText, n);
}
