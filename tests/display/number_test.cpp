/*
 * Checks how whole numbers become text and where their glyphs land. The placement test draws each
 * expected glyph on its own at a listed x and compares that picture with what drawNumber makes of
 * the value, its decimals and its alignment. The extreme values are compared with drawText of the
 * formatInt result, and formatInt is then checked by itself against literal strings.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/number.h"
#include "display/text.h"
#include "display_fixture.h"

namespace {

class NumberTest : public DisplayTest {};

struct Placement {
    int32_t x;
    char code;
};

struct NumberCase {
    int32_t value;
    int32_t decimals;
    uint8_t alignment;
    int32_t x;
    std::vector<Placement> glyphs;  // where each small glyph must land
};

TEST_F(NumberTest, DigitsPointAndSignLandWhereTheRuleSays) {
    // A sign or digit takes 8 pixels. With n of them, AlignLeft starts at x, AlignRight at x - 8n
    // and AlignCentre at x - 4n: -12 with one decimal about 120 has n = 3 and starts at 108.
    const NumberCase cases[] = {
        // A minus sign, then 123.4; the point sits 6 into the digit's cell and adds 4.
        {-1234,
         1,
         AlignLeft,
         50,
         {{50, '-'}, {58, '1'}, {66, '2'}, {74, '3'}, {80, '.'}, {86, '4'}}},
        {0, 0, AlignLeft, 50, {{50, '0'}}},
        // Zeros are padded up to the point: 5 with two decimals is "0.05".
        {5, 2, AlignLeft, 50, {{50, '0'}, {56, '.'}, {62, '0'}, {70, '5'}}},
        {123, 0, AlignRight, 100, {{76, '1'}, {84, '2'}, {92, '3'}}},
        {-7, 0, AlignRight, 100, {{84, '-'}, {92, '7'}}},
        // The point's extra width is not counted by the alignment.
        {125, 1, AlignRight, 100, {{76, '1'}, {84, '2'}, {90, '.'}, {96, '5'}}},
        {1234, 0, AlignCentre, 120, {{104, '1'}, {112, '2'}, {120, '3'}, {128, '4'}}},
        {-12, 1, AlignCentre, 120, {{108, '-'}, {116, '1'}, {122, '.'}, {128, '2'}}},
        {0, 3, AlignLeft, 10, {{10, '0'}, {16, '.'}, {22, '0'}, {30, '0'}, {38, '0'}}},
    };
    for (const NumberCase& c : cases) {
        const auto expected = frameOf([&] {
            for (const Placement& p : c.glyphs) drawChar(p.x, 200, 0, static_cast<uint8_t>(p.code));
        });
        drawNumber(c.x, 200, c.alignment, 0, c.decimals, c.value);
        EXPECT_EQ(differences(frame(), expected), 0)
            << c.value << " with " << c.decimals << " decimals, alignment " << int{c.alignment};
        // The number just drawn would otherwise stay on the screen and count as a difference in
        // the next case.
        clearScreen();
    }
}

TEST_F(NumberTest, ExtremeValuesAreDrawnInFull) {
    // The longest text, "-2147483648", has 11 characters and needs one more byte for the
    // terminator.
    char text[12];
    // INT32_MIN has no positive counterpart in 32 bits, so its digits cannot be had by negating it
    // as an int32_t.
    for (int32_t value : {INT32_MIN, INT32_MAX, 1000000}) {
        const auto expected = frameOf([&] { drawText(0, 100, 0, formatInt(value, text)); });
        drawNumber(0, 100, AlignLeft, 0, 0, value);
        EXPECT_EQ(differences(frame(), expected), 0) << value;
        clearScreen();
    }
}

TEST_F(NumberTest, FormatInt) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {-5, "-5"},
                 {1234567, "1234567"},
                 {-1000, "-1000"},
                 {2147483647, "2147483647"},
                 {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        char buffer[12];
        // Filled with 'x', the buffer holds no zero byte by chance, so the terminator has to come
        // from formatInt.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(formatInt(c.value, buffer), buffer);
        EXPECT_STREQ(buffer, c.text);
    }
}

}  // namespace
