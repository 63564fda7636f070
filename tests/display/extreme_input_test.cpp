// Coordinates and sizes far outside the screen must never reach past the buffers; what lies
// on the screen is still drawn.
#include <cmath>
#include <limits>

#include "display/arrow.h"
#include "display/circle.h"
#include "display/framebuffer.h"
#include "display/line.h"
#include "display/lines.h"
#include "display/list.h"
#include "display/message_box.h"
#include "display/number.h"
#include "display/text.h"
#include "display/thick_line.h"
#include "display_fixture.h"
#include "runtime/key_codes.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class ExtremeInputTest : public DisplayTest {};

// The span from kMin to kMax does not fit in an int32_t, so a width or step count taken as a plain
// 32-bit difference would overflow here.
TEST_F(ExtremeInputTest, RectanglesAndLinesOverTheWholeIntegerRange) {
    fillRect(kMin, kMin, kMax, kMax, 0);
    EXPECT_EQ(pixel(0, 0), kInk[0]);
    EXPECT_EQ(pixel(239, 319), kInk[0]);
    clearScreen();
    dottedHline(7, kMin, kMax, 0);
    EXPECT_EQ(pixel(0, 7), kInk[0]);  // kMin is even, so the dots fall on even columns
    EXPECT_EQ(pixel(1, 7), kCleared);
    // Every second one of the 240 columns gives 120 dots.
    EXPECT_EQ(drawnCount(), 120);
    clearScreen();
    drawLine(kMin, kMin, kMax, kMax, 0);
    EXPECT_EQ(pixel(100, 100), kInk[0]);
    // The line runs along x == y; one pixel of tolerance allows for rounding over its huge length.
    for (const auto& [x, y] : drawnPoints()) EXPECT_LE(std::abs(x - y), 1);
}

TEST_F(ExtremeInputTest, FiguresEntirelyOffTheScreenDrawNothing) {
    drawCircle(kMax, kMax, 32767, 0, kMin, kMin, kMax, kMax);
    drawCircle(kMin, 100, 32767, 0, kMin, kMin, kMax, kMax);
    drawArrow(kMax, kMax, 0, KeyUp);
    drawArrow(kMin, kMin, 0, KeyLeft);
    // Starting three pixels below kMax, the position of a following letter would overflow an
    // int32_t if it were simply added up.
    drawText(kMax - 3, 100, 0, "WWWW");
    drawText(kMin, kMax, 0, "WWWW");
    drawBigText(kMax, 100, 0, "88.8");
    drawBigText(kMin, kMin, 0, "-8F");
    drawNumber(kMax, kMax, AlignLeft, 0, 3, 12345);
    drawThickLine(2000000000, 0, kMax, 5, 3.0, 0);
    EXPECT_EQ(drawnCount(), 0);
}

TEST_F(ExtremeInputTest, ThickLineOfAbsurdWidthFillsOnlyTheWindow) {
    // The window's corners are inclusive, so 10..20 is 11 columns by 11 rows, the count expected
    // below.
    device.display.drawWindow = {10, 10, 20, 20};
    drawThickLine(0, 15, 100, 15, 1e300, 0);
    EXPECT_EQ(drawnCount(), 11 * 11);
    clearScreen();
    drawThickLine(0, 15, 100, 15, std::nan(""), 0);
    // With a width that is not a number, nothing may appear away from the line's own row, y = 15.
    for (const auto& [x, y] : drawnPoints()) EXPECT_EQ(y, 15);
}

TEST_F(ExtremeInputTest, NumberWithFarTooManyDecimalsStaysBounded) {
    drawNumber(0, 100, AlignLeft, 0, 1000, 5);
    // A run of zeros, a point and the 5: nothing beyond the screen's width can be reached.
    for (const auto& [x, y] : drawnPoints()) EXPECT_LT(x, kScreenWidth);
    // Without this check the loop above would also pass on an empty screen.
    EXPECT_GT(drawnCount(), 0);
}

// Taken as it stands, a first index of -5 would read in front of the items array. Starting at item
// 0 puts the cursor row at the top, hence 319; a list without an items array reports 0.
TEST_F(ExtremeInputTest, ListWithANegativeFirstIndexStartsAtItemZero) {
    const char* const items[3] = {"A", "B", "C"};
    ListStyle style = device.display.listStyle;
    style.firstIndex = -5;
    EXPECT_EQ(drawList(style, 3, 0, items), 319);
    EXPECT_EQ(drawList(style, 3, 2, nullptr), 0);
}

// Null strings must not be read. The message box still draws its frame around the empty text.
TEST_F(ExtremeInputTest, MissingTextsDrawAsEmpty) {
    drawText(10, 10, 0, nullptr);
    drawBigText(10, 10, 0, nullptr);
    drawMessageBox(200, 6, 3, nullptr, nullptr);
    EXPECT_EQ(pixel(120, 192), kInk[0]);  // an empty box: lower edge 200 - 8
    EXPECT_EQ(pixel(120, 191), kCleared);
}

}  // namespace
