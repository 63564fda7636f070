/*
 * Checks how a list chooses its visible rows, where it places them and how it colours them. The
 * list tests draw with drawList and then compare single rows with what drawListRow draws for the
 * same state; the colours, borders and text position of drawListRow itself are checked by direct
 * pixel probes. Tests vary a copy of the power-on style, so the shared one stays as it was.
 * drawList returns the upper edge of the cursor row, or 0 if no such row is shown.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "display/framebuffer.h"
#include "display/list.h"
#include "display_fixture.h"

namespace {

class ListTest : public DisplayTest {
protected:
    // The pointers are taken only once names is complete: a growing vector moves its strings,
    // which can invalidate earlier c_str() results. Calling this again invalidates the old items,
    // so both vectors are rebuilt together.
    void makeItems(int count) {
        names.clear();
        for (int i = 0; i < count; ++i) names.push_back("Item " + std::to_string(i));
        items.clear();
        for (const std::string& n : names) items.push_back(n.c_str());
    }
    // True when the frame shows, in the row spanning y0..y1 of the power-on style, exactly
    // what drawListRow draws for the given item and state.
    ::testing::AssertionResult rowShows(int y0, int y1, const char* text, uint8_t selected,
                                        uint8_t greyed, uint8_t marked) {
        // The frame must be saved first, because frameOf clears the screen before and after
        // drawing the expected row.
        const std::vector<uint32_t> actual = frame();
        const auto expected =
            frameOf([&] { drawListRow(0, y0, 119, y1, selected, greyed, 15, text, marked); });
        for (int y = y0; y <= y1; ++y) {
            for (int x = 0; x <= 119; ++x) {
                // The framebuffer holds the top row first, so y is flipped: y = 319 is found at
                // the start.
                const size_t at = static_cast<size_t>((kScreenHeight - 1 - y) * kScreenWidth + x);
                if (actual[at] != expected[at]) {
                    // Puts the tested frame back, so that a test can check several rows and then
                    // go on probing pixels.
                    restore(actual);
                    return ::testing::AssertionFailure() << "differs at (" << x << ", " << y << ")";
                }
            }
        }
        restore(actual);
        return ::testing::AssertionSuccess();
    }
    // Restores the pixels only; the index plane keeps what the last clear left in it.
    static void restore(const std::vector<uint32_t>& pixels) {
        std::copy(pixels.begin(), pixels.end(), device.display.framebuffer);
    }

    // Owns the texts that items points into.
    std::vector<std::string> names;
    std::vector<const char*> items;
};

// Neighbouring rows share a border line: 299 is the lower edge of item 0 and the upper edge of
// item 1. Item 1 is the cursor row, so 319 - 20 = 299 is returned.
TEST_F(ListTest, ShortListDrawsItsRowsFromTheTop) {
    makeItems(3);
    const int32_t top = drawList(device.display.listStyle, 3, 1, items.data());
    EXPECT_EQ(top, 299);
    EXPECT_TRUE(rowShows(299, 319, "Item 0", 0, 0, 0));
    EXPECT_TRUE(rowShows(279, 299, "Item 1", 1, 0, 0));
    EXPECT_TRUE(rowShows(259, 279, "Item 2", 0, 0, 0));
    // Exactly three rows: the lowest border is at 259 and nothing is drawn below it.
    EXPECT_EQ(pixel(60, 259), kInk[8]);
    for (const auto& [x, y] : drawnPoints()) EXPECT_GE(y, 259);
    for (const auto& [x, y] : drawnPoints()) EXPECT_LE(x, 119);
}

// firstShown is the item expected in the top row; returned is the cursor row's upper edge, or 0 if
// the window misses the cursor.
struct WindowCase {
    int32_t count;
    int32_t cursor;
    int32_t firstIndex;
    uint8_t visibleRows;
    int32_t firstShown;
    int32_t returned;
};

// The window starts at the cursor less half the visible rows, is pulled back so as not to run past
// the last item, and never starts before firstIndex. The result is 319 - 20 x (cursor - first
// shown): for cursor 15 and start 10 that is 319 - 100 = 219.
TEST_F(ListTest, LongListKeepsTheCursorInTheMiddleOfItsWindow) {
    const WindowCase cases[] = {
        {20, 15, 0, 10, 10, 219},  // 15 - 5 = 10 and 10 + 10 = 20 = the count
        {20, 3, 0, 10, 0, 259},    // the window cannot start before the first item
        {20, 7, 0, 10, 2, 219},    // 7 - 5 = 2
        {20, 19, 0, 10, 10, 139},  // the window stops at the last item
        {20, 5, 4, 10, 4, 299},    // nor before firstIndex
        {20, 2, 10, 10, 10, 0},    // then the cursor may lie outside the window
        {11, 10, 0, 10, 1, 139},   // 10 - 5 = 5 would end at 15: start 11 - 10 = 1
        {15, 8, 0, 7, 5, 259},     // 8 - 7 div 2 = 5
        {10, 7, 3, 10, 3, 239},    // all items fit: shown from firstIndex, 7 rows
    };
    for (const WindowCase& c : cases) {
        makeItems(c.count);
        ListStyle style = device.display.listStyle;
        style.firstIndex = c.firstIndex;
        style.visibleRows = c.visibleRows;
        const int32_t top = drawList(style, c.count, c.cursor, items.data());
        EXPECT_EQ(top, c.returned) << "count " << c.count << " cursor " << c.cursor;
        const bool firstIsCursor = c.firstShown == c.cursor;
        EXPECT_TRUE(rowShows(299, 319, items[c.firstShown], firstIsCursor, 0, 0))
            << "count " << c.count << " cursor " << c.cursor;
        // A list can have fewer items left than visible rows: 10 items from index 3 give 7 rows,
        // whose last one has its upper edge at 319 - 120 = 199.
        const int rows = std::min<int>(c.visibleRows, c.count - c.firstShown);
        const int last = c.firstShown + rows - 1;
        const int lastTop = 319 - 20 * (rows - 1);
        EXPECT_TRUE(rowShows(lastTop - 20, lastTop, items[last], last == c.cursor, 0, 0))
            << "count " << c.count << " cursor " << c.cursor;
        // Nothing may be drawn below the last expected row.
        for (const auto& [x, y] : drawnPoints()) ASSERT_GE(y, lastTop - 20);
        clearScreen();
    }
}

TEST_F(ListTest, HiddenCursorReturnsZero) {
    makeItems(5);
    ListStyle style = device.display.listStyle;
    style.noCursor = 1;
    EXPECT_EQ(drawList(style, 5, 2, items.data()), 0);
    EXPECT_TRUE(rowShows(259, 279, "Item 2", 0, 0, 0));  // not highlighted
    clearScreen();
    // A cursor at 7 or -1 matches none of the five items, so the result is the same as for a
    // hidden cursor.
    EXPECT_EQ(drawList(device.display.listStyle, 5, 7, items.data()), 0);
    EXPECT_EQ(drawList(device.display.listStyle, 5, -1, items.data()), 0);
}

// Selection sets background 8 with text 1 and overrides a mark, but only while the row is not
// greyed. A mark otherwise gives background 6. Greying gives text 10, except on a selected row,
// which gets text 0 and loses its highlight.
TEST_F(ListTest, RowColours) {
    const struct {
        uint8_t selected, greyed, marked;
        uint8_t background, text;
    } cases[] = {
        {1, 0, 0, 8, 1},  {1, 0, 1, 8, 1},  {0, 0, 0, 1, 0}, {0, 0, 1, 6, 0},
        {0, 1, 0, 1, 10}, {0, 1, 1, 6, 10}, {1, 1, 0, 1, 0}, {1, 1, 1, 6, 0},
    };
    for (const auto& c : cases) {
        drawListRow(20, 100, 139, 120, c.selected, c.greyed, 15, "H", c.marked);
        const std::string state = "selected " + std::to_string(c.selected) + " greyed " +
                                  std::to_string(c.greyed) + " marked " + std::to_string(c.marked);
        EXPECT_EQ(pixel(60, 110), kInk[c.background]) << state;
        // Just inside the lower left corner, to show that the background reaches right up to the
        // frame.
        EXPECT_EQ(pixel(21, 101), kInk[c.background]) << state;
        // "H" at (22, 103): its top row has columns 1 and 2 set.
        EXPECT_EQ(pixel(23, 114), kInk[c.text]) << state;
        EXPECT_EQ(pixel(20, 110), kInk[8]) << state;
        clearScreen();
    }
}

// The bits are 1 top, 2 bottom, 4 left and 8 right, so 5 is top and left. A side without its bit
// shows the row's white background at its edge.
TEST_F(ListTest, BordersChooseTheFrameLines) {
    const struct {
        uint8_t borders;
        bool top, bottom, left, right;
    } cases[] = {{0, false, false, false, false}, {1, true, false, false, false},
                 {2, false, true, false, false},  {4, false, false, true, false},
                 {8, false, false, false, true},  {15, true, true, true, true},
                 {5, true, false, true, false}};
    for (const auto& c : cases) {
        drawListRow(20, 100, 139, 120, 0, 0, c.borders, "");
        const int b = c.borders;
        EXPECT_EQ(pixel(60, 120), c.top ? kInk[8] : kInk[1]) << b;
        EXPECT_EQ(pixel(60, 100), c.bottom ? kInk[8] : kInk[1]) << b;
        EXPECT_EQ(pixel(20, 110), c.left ? kInk[8] : kInk[1]) << b;
        EXPECT_EQ(pixel(139, 110), c.right ? kInk[8] : kInk[1]) << b;
        clearScreen();
    }
}

// The offset is (row height - 14) / 2, here 16 / 2 = 8. The top of the "H" lies 11 above the
// text's y, so the pixel at + 11 is ink and the one at + 12 is background. Borders are off, so no
// frame line can cover these pixels.
TEST_F(ListTest, TextSitsCentredInRowsOfOtherHeights) {
    // A row of 30 pixels puts the text 8 above its lower edge.
    drawListRow(0, 100, 100, 130, 0, 0, 0, "H");
    EXPECT_EQ(pixel(3, 108 + 11), kInk[0]);
    EXPECT_EQ(pixel(3, 108 + 12), kInk[1]);
    clearScreen();
    // A row of 11 pixels: (11 - 14) / 2 rounds towards zero to -1, so the text stands at 99.
    drawListRow(0, 100, 100, 111, 0, 0, 0, "H");
    EXPECT_EQ(pixel(3, 99 + 11), kInk[0]);
    EXPECT_EQ(pixel(3, 99 + 12), kInk[1]);
}

TEST_F(ListTest, MarkedAndGreyedRowsInAList) {
    makeItems(4);
    ListStyle style = device.display.listStyle;
    style.markRow2 = 1;
    style.greyRow = 2;
    style.markRow3 = 3;
    drawList(style, 4, 3, items.data());
    EXPECT_TRUE(rowShows(299, 319, "Item 0", 0, 0, 0));
    EXPECT_TRUE(rowShows(279, 299, "Item 1", 0, 0, 1));
    EXPECT_TRUE(rowShows(259, 279, "Item 2", 0, 1, 0));
    // The cursor row is highlighted even when it is marked.
    EXPECT_TRUE(rowShows(239, 259, "Item 3", 1, 0, 1));

    clearScreen();
    // The marks are removed so that only the greying can affect the cursor row.
    style.markRow2 = style.markRow3 = -1;
    style.greyRow = 3;  // the greyed row is the cursor row: drawn as the plain cursor row
    drawList(style, 4, 3, items.data());
    EXPECT_TRUE(rowShows(239, 259, "Item 3", 1, 0, 0));

    clearScreen();
    // Unlike greyRow, this also reaches the cursor row, which is then drawn as both selected and
    // greyed.
    style.greyAll = 1;  // every row greyed, the cursor row too
    drawList(style, 4, 3, items.data());
    EXPECT_TRUE(rowShows(299, 319, "Item 0", 0, 1, 0));
    EXPECT_TRUE(rowShows(239, 259, "Item 3", 1, 1, 0));
}

// Rows lie rowStep x rowHeight = 40 apart but stay 20 high, so item 2 has its upper edge at 319 -
// 80 = 239.
TEST_F(ListTest, RowStepSpacesTheRows) {
    makeItems(3);
    ListStyle style = device.display.listStyle;
    style.rowStep = 2;
    style.x1 = 119;
    EXPECT_EQ(drawList(style, 3, 2, items.data()), 239);
    EXPECT_TRUE(rowShows(299, 319, "Item 0", 0, 0, 0));
    EXPECT_TRUE(rowShows(259, 279, "Item 1", 0, 0, 0));
    EXPECT_EQ(pixel(60, 290), kCleared);  // the gap between the rows
}

// The fifth argument chooses background 8 or 1, the sixth is the text's colour and the seventh
// holds the border bits. The text starts 5 right of the left edge, where drawListRow uses 2.
TEST_F(ListTest, ButtonRow) {
    drawButtonRow(10, 50, 110, 70, 1, 1, 15, "H");
    EXPECT_EQ(pixel(60, 60), kInk[8]);
    EXPECT_EQ(pixel(16, 64), kInk[1]);  // "H" at (15, 53)
    EXPECT_EQ(pixel(10, 60), kInk[8]);
    clearScreen();
    drawButtonRow(10, 50, 110, 70, 0, 2, 2, "H");
    EXPECT_EQ(pixel(60, 60), kInk[1]);
    EXPECT_EQ(pixel(16, 64), kInk[2]);
    // Border value 2 draws the bottom line alone; the top and left edges below show the white
    // background.
    EXPECT_EQ(pixel(60, 50), kInk[8]);
    EXPECT_EQ(pixel(60, 70), kInk[1]);
    EXPECT_EQ(pixel(10, 60), kInk[1]);
}

}  // namespace
