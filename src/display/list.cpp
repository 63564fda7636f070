// List menus: a window of rows that keeps the cursor row in the middle where it can, and the
// framed button rows of the scanner.
#include "display/list.h"

#include <algorithm>

#include "display/lines.h"
#include "display/text.h"

namespace {

// Since y grows upwards, bit 1 is the upper edge and bit 2 the lower; 4 is left and 8 right, so 5
// draws top and left.
void drawBorders(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t borders) {
    if (borders & 1) hline(y1, x0, x1, 8);
    if (borders & 2) hline(y0, x0, x1, 8);
    if (borders & 4) vline(x0, y0, y1, 8);
    if (borders & 8) vline(x1, y0, y1, 8);
}

// Text sits centred on a 14-pixel line box in the row.
int32_t textBaseline(int32_t y0, int32_t y1) {
    // A row 20 pixels high puts its text at y0 + 3.
    return y0 + (y1 - y0 - 14) / 2;
}

}  // namespace

int32_t drawList(ListStyle style, int32_t count, int32_t cursor, const char* const* items) {
    const int32_t visible = style.visibleRows;
    int32_t start = style.firstIndex;
    int32_t end = count;
    if (count > visible) {
        // With 10 items, 5 visible and firstIndex 0, cursor 7 shows 5..9; cursor 8 would end past
        // the list, so the window is pulled back to 5..9.
        start = std::max(cursor - visible / 2, style.firstIndex);
        end = start + visible;
        if (end > count) {
            end = count;
            start = count - visible;
        }
    }
    // Indices below 0 have no item behind them.
    start = std::max(start, int32_t{0});
    // Without items the loop is empty and the result stays 0.
    if (items == nullptr) end = start;

    int32_t cursorTop = 0;
    int32_t k = 0;
    for (int32_t i = start; i < end; ++i, ++k) {
        // Rows go downwards from top; with rowStep 1 each row's lower edge is the next one's upper
        // edge.
        const int32_t y1 = style.top - k * style.rowStep * style.rowHeight;
        const int32_t y0 = y1 - style.rowHeight;
        const uint8_t selected = (i == cursor && style.noCursor == 0) ? 1 : 0;
        // greyRow gives way to the cursor, while greyAll greys the cursor row too.
        const uint8_t greyed = (style.greyAll != 0 || (i == style.greyRow && !selected)) ? 1 : 0;
        const uint8_t marked =
            (i == style.markRow1 || i == style.markRow2 || i == style.markRow3) ? 1 : 0;
        drawListRow(style.x0, y0, style.x1, y1, selected, greyed, style.borders, items[i], marked);
        if (selected) cursorTop = y1;
    }
    return cursorTop;
}

void drawListRow(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t selected, uint8_t greyed,
                 uint8_t borders, const char* text, uint8_t marked) {
    const uint8_t plain = marked ? 6 : 1;
    uint8_t background = plain;
    uint8_t ink = 0;
    // A row both selected and greyed takes neither branch and keeps its plain background and ink
    // 0.
    if (selected && !greyed) {
        background = 8;
        ink = 1;
    } else if (greyed && !selected) {
        ink = 10;
    }
    // The fill comes first because it would cover the borders and the text.
    fillRect(x0, y0, x1, y1, background);
    drawBorders(x0, y0, x1, y1, borders);
    drawText(x0 + 2, textBaseline(y0, y1), ink, text);
}

void drawButtonRow(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t selected,
                   uint8_t textColour, uint8_t borders, const char* text) {
    // Selection changes only the background here; the caller picks a readable textColour.
    fillRect(x0, y0, x1, y1, selected ? 8 : 1);
    drawBorders(x0, y0, x1, y1, borders);
    drawText(x0 + 5, textBaseline(y0, y1), textColour, text);
}
