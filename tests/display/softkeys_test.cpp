#include "display/circle.h"
#include "display/framebuffer.h"
#include "display/lines.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "display/thick_line.h"
#include "display_fixture.h"

namespace {

class SoftKeysTest : public DisplayTest {
protected:
    // The bar as its parts: grey ground, an optional white field, frame, separators, texts.
    static void drawBarParts(int whiteFrom, int whiteTo, const int (&separators)[3],
                             const int (&textX)[4], const char* const (&texts)[4]) {
        fillRect(0, 0, 239, 19, 9);
        if (whiteFrom >= 0) fillRect(whiteFrom, 0, whiteTo, 19, 1);
        vline(0, 0, 19, 8);
        vline(239, 0, 19, 8);
        hline(0, 0, 239, 8);
        hline(19, 0, 239, 8);
        for (int x : separators) vline(x, 0, 19, 8);
        for (int i = 0; i < 4; ++i) {
            if (texts[i] != nullptr) drawText(textX[i], 3, 8, texts[i]);
        }
    }
    // The sun around (cx, 9): two rings and eight rays of width 2.
    static void drawSunParts(int cx) {
        drawCircle(cx, 9, 4, 8, 0, 0, 239, 319);
        drawCircle(cx, 9, 3, 8, 0, 0, 239, 319);
        const int rays[8][4] = {{0, 3, 0, 1},   {0, 15, 0, 17}, {-6, 9, -8, 9},   {6, 9, 8, 9},
                                {-4, 5, -6, 3}, {4, 5, 6, 3},   {-4, 13, -6, 15}, {4, 13, 6, 15}};
        for (const auto& r : rays) drawThickLine(cx + r[0], r[1], cx + r[2], r[3], 2.0, 8);
    }
};

TEST_F(SoftKeysTest, ModeMenuBarWithTheBrightnessSymbol) {
    device.ScreenGroup = 0;
    device.fkeyMenuEnabled = 1;
    const auto expected = frameOf([] {
        drawBarParts(0, 78, {78, 132, 202}, {3, 85, 135, 0},
                     {"Operation", "Trace", "Settings", nullptr});
        drawSunParts(221);
    });
    device.display.drawWindow = {10, 10, 20, 20};  // the bar sets its own window for the sun
    drawSoftKeys("Operation", "Trace", "Settings", " * ");
    EXPECT_EQ(differences(frame(), expected), 0);

    for (int y = 0; y <= 19; ++y) EXPECT_EQ(pixel(78, y), kInk[8]) << "separator at y " << y;
    EXPECT_EQ(pixel(1, 1), kInk[1]);
    EXPECT_EQ(pixel(77, 1), kInk[1]);
    EXPECT_EQ(pixel(79, 1), kInk[9]);
    EXPECT_EQ(pixel(221, 13), kInk[8]);  // top of the outer ring
    EXPECT_EQ(pixel(221, 9), kInk[9]);   // the sun's centre stays grey
    EXPECT_EQ(indexAt(78, 5), 8);
    EXPECT_EQ(indexAt(79, 1), 9);
    EXPECT_EQ(device.display.drawWindow.x1, 239);
    EXPECT_EQ(device.display.drawWindow.y1, 319);
}

TEST_F(SoftKeysTest, PagingBarKeepsTheWideFieldsAtSixPixelGaps) {
    device.fkeyMenuEnabled = 0;
    const auto expected = frameOf([] {
        drawBarParts(-1, -1, {62, 112, 162}, {3, 71, 121, 165},
                     {"Page Up", "    ", "Back", "Page Down"});
    });
    drawSoftKeys("Page Up", "    ", "Back", "Page Down");
    EXPECT_EQ(differences(frame(), expected), 0);
    EXPECT_EQ(pixel(1, 1), kInk[9]);  // no field is white while the F-keys switch nothing
}

TEST_F(SoftKeysTest, PagingBarWithItsGroupFieldWhite) {
    device.fkeyMenuEnabled = 1;
    device.ScreenGroup = 0;
    const auto expected = frameOf([] {
        drawBarParts(0, 62, {62, 112, 162}, {3, 71, 121, 165},
                     {"Page Up", "    ", "Back", "Page Down"});
    });
    drawSoftKeys("Page Up", "    ", "Back", "Page Down");
    EXPECT_EQ(differences(frame(), expected), 0);
}

TEST_F(SoftKeysTest, EmptyBarHasFourEqualFieldsAndTheGroupFieldWhite) {
    const struct {
        uint8_t group;
        int from, to;
    } cases[] = {{0, 0, 60}, {1, 60, 120}, {2, 120, 180}, {3, 180, 239}};
    device.fkeyMenuEnabled = 1;
    for (const auto& c : cases) {
        device.ScreenGroup = c.group;
        const auto expected = frameOf([&] {
            drawBarParts(c.from, c.to, {60, 120, 180}, {30, 90, 150, 210},
                         {nullptr, nullptr, nullptr, nullptr});
        });
        drawSoftKeys("", "", "", "");
        EXPECT_EQ(differences(frame(), expected), 0) << "group " << int{c.group};
        EXPECT_EQ(pixel(c.from + 1, 10), kInk[1]);
        EXPECT_EQ(pixel(c.to - 1, 10), kInk[1]);
        if (c.from > 0) {
            EXPECT_EQ(pixel(c.from - 1, 10), kInk[9]);
        }
        if (c.to < 239) {
            EXPECT_EQ(pixel(c.to + 1, 10), kInk[9]);
        }
        clearScreen();
    }
}

TEST_F(SoftKeysTest, BrightnessSymbolBesideThreeEmptyFields) {
    // Widths 0, 0, 0 and 24 give g = 54; the fourth gap becomes 60 - 24 = 36, which fills its
    // field to exactly 60, so only the first three share the spare 18: 60 each. The texts
    // start at 30, 90, 150 and 198, the separators stand at 60, 120 and 180, and the sun is
    // centred at (210, 9); group 3 whitens x 180 to 239.
    device.fkeyMenuEnabled = 1;
    device.ScreenGroup = 3;
    const auto expected = frameOf([] {
        drawBarParts(180, 239, {60, 120, 180}, {30, 90, 150, 198},
                     {nullptr, nullptr, nullptr, nullptr});
        drawSunParts(210);
    });
    drawSoftKeys("", "", "", " * ");
    EXPECT_EQ(differences(frame(), expected), 0);
}

TEST_F(SoftKeysTest, AnUnknownGroupHighlightsNoField) {
    device.fkeyMenuEnabled = 1;
    device.ScreenGroup = 7;  // no such group: nothing is highlighted
    drawSoftKeys("", "", "", "");
    for (int x = 1; x < 239; ++x) {
        if (x % 60 != 0) {
            EXPECT_EQ(pixel(x, 10), kInk[9]) << x;
        }
    }
}

TEST_F(SoftKeysTest, LongTextsStillGetTheMinimumGap) {
    // 9 characters each: g is (240 - 288) / 4 = -12, every gap becomes 6.
    device.fkeyMenuEnabled = 0;
    const auto expected = frameOf([] {
        // c1 = 3, c2 = 6 + 72 + 3 = 81, c3 = 159, c4 = 237; separators at c - 3.
        drawBarParts(-1, -1, {78, 156, 234}, {3, 81, 159, 237},
                     {"AAAAAAAAA", "BBBBBBBBB", "CCCCCCCCC", "DDDDDDDDD"});
    });
    drawSoftKeys("AAAAAAAAA", "BBBBBBBBB", "CCCCCCCCC", "DDDDDDDDD");
    EXPECT_EQ(differences(frame(), expected), 0);
}

}  // namespace
