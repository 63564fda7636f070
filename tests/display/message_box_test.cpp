/*
 * Checks the message box and the low battery notice pixel by pixel. Some tests draw the expected
 * picture inside frameOf from plain rectangles, lines and texts at places worked out by hand, then
 * draw the real box and require that no pixel differs. The others probe single pixels on the edges
 * and just beside them. The box hangs from its given top edge, 20 rows for a line plus 8, and a
 * last line adds 20 more.
 */
#include <string>

#include "display/lines.h"
#include "display/message_box.h"
#include "display/notices.h"
#include "display/text.h"
#include "display_fixture.h"

namespace {

class MessageBoxTest : public DisplayTest {
protected:
    // The box of its parts: fill, black frame, and each line's text at its given place.
    static void boxParts(int xl, int yb, int xr, int top, uint8_t fill) {
        // The fill also covers the edge rows and columns, so it has to come before the four black
        // lines; drawn last it would paint over them.
        fillRect(xl, yb, xr, top, fill);
        vline(xl, yb, top, 0);
        vline(xr, yb, top, 0);
        hline(yb, xl, xr, 0);
        hline(top, xl, xr, 0);
    }
};

TEST_F(MessageBoxTest, WidestLineOf200PixelsSpans9To230) {
    const std::string line(25, 'W');
    const char* lines[1] = {line.c_str()};
    const auto expected = frameOf([&] {
        // m = (219 - 200) / 2 = 9 in whole numbers, so the box runs from x 9 to 239 - 9 = 230. The
        // text starts at 120 - 200 / 2 = 20.
        boxParts(9, 172, 230, 200, 6);
        drawText(20, 180, 0, lines[0]);
    });
    drawMessageBox(200, 6, 1, lines, "");
    EXPECT_EQ(differences(frame(), expected), 0);
    EXPECT_EQ(pixel(9, 190), kInk[0]);
    EXPECT_EQ(pixel(230, 190), kInk[0]);
    EXPECT_EQ(pixel(10, 190), kInk[6]);
    EXPECT_EQ(pixel(8, 190), kCleared);
    EXPECT_EQ(pixel(231, 190), kCleared);
}

TEST_F(MessageBoxTest, QuestionWithTwoLinesAndALastLine) {
    const char* lines[2] = {"Connect to", "wireless network..."};
    // Widest 19 characters = 152: m = (219 - 152) / 2 = 33; lower edge 200 - 40 - 28 = 132.
    const auto expected = frameOf([&] {
        boxParts(33, 132, 206, 200, 6);
        // Each line is centred by its own width: 10 characters are 80 pixels and start at 120 - 40
        // = 80.
        drawText(80, 180, 0, "Connect to");
        drawText(44, 160, 0, "wireless network...");
        drawText(76, 140, 0, "Please wait");
    });
    drawMessageBox(200, 6, 2, lines, "Please wait");
    EXPECT_EQ(differences(frame(), expected), 0);
}

TEST_F(MessageBoxTest, ShutDownQuestion) {
    const char* lines[2] = {"Do you want", "to shut down?"};
    // Widest 13 characters = 104: m = 57; no last line: lower edge 200 - 40 - 8 = 152.
    const auto expected = frameOf([&] {
        boxParts(57, 152, 182, 200, 6);
        drawText(76, 180, 0, "Do you want");
        drawText(68, 160, 0, "to shut down?");
    });
    drawMessageBox(200, 6, 2, lines, "");
    EXPECT_EQ(differences(frame(), expected), 0);
}

TEST_F(MessageBoxTest, LastLineCountsForTheWidth) {
    const char* lines[1] = {"Hi"};
    const std::string last(25, 'W');
    // "Hi" alone needs 16 pixels, so edges at 9 and 230 can only come from the 200-pixel last
    // line.
    drawMessageBox(200, 1, 1, lines, last.c_str());
    EXPECT_EQ(pixel(9, 170), kInk[0]);
    EXPECT_EQ(pixel(230, 170), kInk[0]);
    EXPECT_EQ(pixel(120, 152), kInk[0]);  // lower edge 200 - 20 - 28
    EXPECT_EQ(pixel(120, 151), kCleared);
}

TEST_F(MessageBoxTest, TextWiderThanTheScreenKeepsTheBoxOnIt) {
    const std::string line(30, 'W');  // 240 pixels: m = -10
    const char* lines[1] = {line.c_str()};
    drawMessageBox(200, 6, 1, lines, "");
    // With m = -10 the side edges would fall at -10 and 249, both invisible; they have to be held
    // at 0 and 239.
    EXPECT_EQ(pixel(0, 190), kInk[0]);
    EXPECT_EQ(pixel(239, 190), kInk[0]);
    EXPECT_EQ(pixel(120, 172), kInk[0]);
}

TEST_F(MessageBoxTest, LowBatteryNoticeIsTwoTouchingBoxesOfEqualWidth) {
    drawLowBatteryNotice();
    // 22 characters are 176 pixels: m = 43 / 2 = 21, and the right edge is 239 - 21 = 218.
    for (int y = 99; y <= 155; ++y) {
        EXPECT_EQ(pixel(21, y), kInk[0]) << y;
        EXPECT_EQ(pixel(218, y), kInk[0]) << y;
        EXPECT_EQ(pixel(20, y), kCleared) << y;
        EXPECT_EQ(pixel(219, y), kCleared) << y;
    }
    for (int x = 21; x <= 218; ++x) {
        EXPECT_EQ(pixel(x, 155), kInk[0]) << x;
        EXPECT_EQ(pixel(x, 127), kInk[0]) << x;  // the shared edge
        EXPECT_EQ(pixel(x, 99), kInk[0]) << x;
    }
    EXPECT_EQ(pixel(22, 150), kInk[2]);
    EXPECT_EQ(pixel(22, 128), kInk[2]);
    EXPECT_EQ(pixel(22, 126), kInk[6]);
    EXPECT_EQ(pixel(22, 100), kInk[6]);
    EXPECT_EQ(pixel(100, 156), kCleared);
    EXPECT_EQ(pixel(100, 98), kCleared);
    // "L" of "     Low battery!" at x 32 + 40 = 72, y 135: its stem is column 1.
    EXPECT_EQ(pixel(73, 146), kInk[0]);
    // Equal text widths are what make the side edges line up; the padding spaces bring 12
    // characters to 22.
    EXPECT_EQ(textWidth("Please connect charger"), textWidth("     Low battery!     "));
}

}  // namespace
