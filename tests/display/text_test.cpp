#include "display/big_digits.h"
#include "display/framebuffer.h"
#include "display/small_font.h"
#include "display/text.h"

#include <bit>
#include <string>

#include "display_fixture.h"

namespace {

class TextTest : public DisplayTest {
protected:
    // True when exactly the bits of `rows` (12 rows, top first, bit 7 left) are drawn in the
    // cell with its bottom-left corner at (x, y), in `colour`.
    ::testing::AssertionResult cellShows(int x, int y, const uint8_t (&rows)[12],
                                         uint8_t colour) const {
        for (int r = 0; r < 12; ++r) {
            for (int c = 0; c < 8; ++c) {
                const bool set = (rows[r] >> (7 - c)) & 1;
                const uint32_t want = set ? kInk[colour] : kCleared;
                if (pixel(x + c, y + 11 - r) != want) {
                    return ::testing::AssertionFailure()
                           << "glyph row " << r << " column " << c << " at (" << x + c << ", "
                           << y + 11 - r << ")";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

// Glyph rows as the instrument's font table lists them.
constexpr uint8_t kGlyphA[12] = {0x18, 0x3C, 0x66, 0x66, 0x66, 0x7E,
                                 0x66, 0x66, 0x66, 0x00, 0x00, 0x00};
constexpr uint8_t kGlyphG[12] = {0x00, 0x00, 0x3E, 0x66, 0x66, 0x66,
                                 0x66, 0x66, 0x3E, 0x06, 0x06, 0x7C};
constexpr uint8_t kGlyphMicro[12] = {0x00, 0x00, 0x44, 0x44, 0x44, 0x44,
                                     0x44, 0x4D, 0x72, 0x40, 0x40, 0x40};
constexpr uint8_t kGlyphMarker2[12] = {0x00, 0x0C, 0x12, 0x02, 0x04, 0x08,
                                       0x1E, 0x00, 0x7F, 0x3E, 0x1C, 0x08};
constexpr uint8_t kGlyphPercent[12] = {0x70, 0xD8, 0xDA, 0x76, 0x0C, 0x18,
                                       0x30, 0x6E, 0x5B, 0x1B, 0x0E, 0x00};
// The comma glyph moved one column right and seven rows up: an apostrophe at the top.
constexpr uint8_t kApostrophe[12] = {0x1C, 0x1C, 0x0C, 0x18, 0x00, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST_F(TextTest, GlyphsAreDrawnTopRowFirstWithBit7Left) {
    drawChar(10, 20, 0, 'A');
    EXPECT_TRUE(cellShows(10, 20, kGlyphA, 0));
    drawChar(30, 20, 8, 'g');
    EXPECT_TRUE(cellShows(30, 20, kGlyphG, 8));
    drawChar(50, 20, 0, 1);
    EXPECT_TRUE(cellShows(50, 20, kGlyphMicro, 0));
    drawChar(70, 20, 2, 4);
    EXPECT_TRUE(cellShows(70, 20, kGlyphMarker2, 2));
    drawChar(90, 20, 0, '%');
    EXPECT_TRUE(cellShows(90, 20, kGlyphPercent, 0));
}

TEST_F(TextTest, CodesWithoutAShapeAreBlank) {
    const int blank[] = {0,  5,  6,  10, 20, 31,  32,  34,  36,  39,
                         59, 91, 92, 95, 96, 123, 124, 125, 126, 127};
    for (int code : blank) {
        for (int r = 0; r < 12; ++r) EXPECT_EQ(kSmallFont[code][r], 0) << "code " << code;
        drawChar(100, 100, 0, static_cast<uint8_t>(code));
    }
    drawChar(100, 100, 0, 200);  // beyond the table
    EXPECT_EQ(drawnCount(), 0);
}

TEST_F(TextTest, TextAdvancesEightPixelsAndTwoForTilde) {
    drawText(10, 50, 0,
             "A\x05"
             "A~A");
    EXPECT_TRUE(cellShows(10, 50, kGlyphA, 0));
    EXPECT_TRUE(cellShows(26, 50, kGlyphA, 0));  // the glyph-less byte still took 8
    EXPECT_TRUE(cellShows(36, 50, kGlyphA, 0));  // and the tilde 2
}

TEST_F(TextTest, MicroSignTwoPixelsAfterTheValue) {
    drawText(10, 50, 0, "50~\x01V/m");
    EXPECT_TRUE(cellShows(28, 50, kGlyphMicro, 0));
}

TEST_F(TextTest, GraveAccentShowsAsAnApostropheInAFullCell) {
    drawText(10, 50, 0, "A`A");
    EXPECT_TRUE(cellShows(18, 50, kApostrophe, 0));
    EXPECT_TRUE(cellShows(26, 50, kGlyphA, 0));
}

TEST_F(TextTest, TextIsCutOffAtTheRightEdge) {
    drawText(232, 100, 0, "AAAA");
    EXPECT_TRUE(cellShows(232, 100, kGlyphA, 0));
    // No pixel of the cut glyphs reappears on another row at the left.
    for (const auto& [x, y] : drawnPoints()) EXPECT_GE(x, 232);
    clearScreen();
    drawText(236, 100, 0, "A");
    EXPECT_EQ(pixel(239, 111), kInk[0]);  // column 3 of the glyph is the last on screen
    EXPECT_EQ(drawnCount(), 18);          // the columns 0..3 of the A
}

TEST_F(TextTest, LengthIsTakenModulo256) {
    drawText(0, 100, 0, std::string(256, 'A').c_str());
    EXPECT_EQ(drawnCount(), 0);
    drawText(0, 100, 0, std::string(257, 'A').c_str());
    EXPECT_TRUE(cellShows(0, 100, kGlyphA, 0));
    EXPECT_EQ(pixel(11, 111), kCleared);  // a second A would start its top row here
}

TEST_F(TextTest, TextWidths) {
    const struct {
        const char* text;
        int32_t width;
    } cases[] = {
        {"", 0},     {"Back", 32},    {"1~mV/m", 42}, {"~~band:~~~", 50},
        {"a`b", 24}, {"\x01V/m", 32}, {"~", 2},       {"     Low battery!     ", 176},
    };
    for (const auto& c : cases) EXPECT_EQ(textWidth(c.text), c.width) << '"' << c.text << '"';
    EXPECT_EQ(textWidth(nullptr), 0);
}

TEST_F(TextTest, CentredTextStartsHalfItsWidthLeftOfTheCentre) {
    drawCentredText(120, 200, 0, 0, "Back");
    // "B" occupies the columns 1..5 of its cell.
    EXPECT_EQ(pixel(105, 211), kInk[0]);
    for (const auto& [x, y] : drawnPoints()) {
        EXPECT_GE(x, 105);
        EXPECT_LT(x, 136);
    }
    clearScreen();
    drawCentredText(120, 200, 0, 0, "Bac");  // width 24: starts at 108
    EXPECT_EQ(pixel(109, 211), kInk[0]);
    EXPECT_EQ(pixel(108, 211), kCleared);
}

TEST_F(TextTest, UnderlineRunsFromTheStartToStartPlusWidth) {
    drawCentredText(120, 200, 8, 1, "Back");
    for (int x = 104; x <= 136; ++x) EXPECT_EQ(pixel(x, 201), kInk[8]) << x;
    EXPECT_EQ(pixel(103, 201), kCleared);
    EXPECT_EQ(pixel(137, 201), kCleared);
}

TEST_F(TextTest, BigDigitsFillTheirCell) {
    for (int d = 0; d < 10; ++d) {
        EXPECT_NE(kBigDigits[d][0], 0u) << d << " reaches the top row";
        EXPECT_NE(kBigDigits[d][39], 0u) << d << " reaches the bottom row";
        int set = 0;
        for (int r = 0; r < 40; ++r) {
            EXPECT_EQ(kBigDigits[d][r] >> 28, 0u) << "digit " << d << " wider than 28";
            set += std::popcount(kBigDigits[d][r]);
        }
        // Bold strokes: a digit covers a good share of its 1120 pixels.
        EXPECT_GT(set, 250) << d;
        for (int e = 0; e < d; ++e) {
            bool same = true;
            for (int r = 0; r < 40; ++r) same = same && kBigDigits[d][r] == kBigDigits[e][r];
            EXPECT_FALSE(same) << d << " and " << e << " look alike";
        }
    }
}

TEST_F(TextTest, BigDigitRowZeroIsTheLineFortyAboveTheOrigin) {
    drawBigChar(50, 100, 0, '7');
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 28; ++c) {
            const bool set = (kBigDigits[7][r] >> (27 - c)) & 1;
            ASSERT_EQ(pixel(50 + c, 140 - r), set ? kInk[0] : kCleared) << r << "," << c;
        }
    }
    EXPECT_EQ(pixel(50, 100), kCleared);  // the line y itself is below the cell
}

TEST_F(TextTest, BigCharactersDrawnAsRectangles) {
    drawBigChar(50, 100, 0, '-');
    EXPECT_EQ(drawnCount(), 17 * 5);
    EXPECT_EQ(pixel(58, 118), kInk[0]);
    EXPECT_EQ(pixel(74, 122), kInk[0]);
    clearScreen();
    drawBigChar(50, 100, 0, '.');
    EXPECT_EQ(drawnCount(), 5 * 7 + 4);  // the block and the column x + 2
    EXPECT_EQ(pixel(52, 101), kInk[0]);
    EXPECT_EQ(pixel(52, 100), kCleared);
    clearScreen();
    drawBigChar(50, 100, 0, 'F');
    EXPECT_EQ(drawnCount(), 200 + 90 + 70);
    EXPECT_EQ(pixel(76, 140), kInk[0]);  // end of the top arm
    EXPECT_EQ(pixel(72, 120), kInk[0]);  // end of the middle arm
    EXPECT_EQ(pixel(73, 120), kCleared);
    clearScreen();
    drawBigChar(50, 100, 0, ' ');
    drawBigChar(50, 100, 0, 'x');
    EXPECT_EQ(drawnCount(), 0);
}

TEST_F(TextTest, BigTextAdvances) {
    // "-12.5": 29, 29, 29 and then 16 after the point.
    const auto expected = frameOf([] {
        drawBigChar(10, 100, 0, '-');
        drawBigChar(39, 100, 0, '1');
        drawBigChar(68, 100, 0, '2');
        drawBigChar(97, 100, 0, '.');
        drawBigChar(113, 100, 0, '5');
    });
    drawBigText(10, 100, 0, "-12.5");
    EXPECT_EQ(differences(frame(), expected), 0);

    const auto spaced = frameOf([] { drawBigChar(18, 100, 0, '3'); });
    drawBigText(10, 100, 0, "~3");
    EXPECT_EQ(differences(frame(), spaced), 0);
}

TEST_F(TextTest, BigTextDrawsAtMost29Characters) {
    // Twenty-eight tildes bring the 29th character to x 0; the 30th is not drawn.
    const std::string text = std::string(28, '~') + "11";
    const auto expected = frameOf([] { drawBigChar(0, 100, 0, '1'); });
    drawBigText(-224, 100, 0, text.c_str());
    EXPECT_EQ(differences(frame(), expected), 0);
}

}  // namespace
