// The drawing primitives write whole rows and columns at once, look their colour up in a
// converted palette and merge glyph rows through masks. Here a plain model that converts and
// plots every pixel on its own, straight from the pixel rules, draws the same random figures
// (edges, off-screen positions, frozen index plane, brightness and palette changes) and both
// screens and index planes must come out identical.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "display/big_digits.h"
#include "display/framebuffer.h"
#include "display/lines.h"
#include "display/small_font.h"
#include "display/text.h"
#include "display_fixture.h"

namespace {

// Colours are converted at the moment of plotting, so a later palette or brightness change leaves
// pixels already drawn as they are. The index plane keeps the 4-bit colour number instead.
struct PixelModel {
    std::vector<uint32_t> frame = std::vector<uint32_t>(kScreenPixels);
    std::vector<uint8_t> indices = std::vector<uint8_t>(kScreenPixels);

    // Widens a 5-bit component to 8 bits: at factor 1.0, 1 becomes 11 and 31 becomes 251. Zero
    // stays zero instead of becoming 3, and the cap at 255 keeps a large factor from spilling into
    // the neighbouring channel.
    static uint32_t component(uint8_t c5) {
        c5 &= 0x1F;
        if (c5 == 0) return 0;
        const double v = (8.0 * c5 + 3.0) * device.brightnessFactor;
        return v >= 255.0 ? 255 : static_cast<uint32_t>(v);
    }
    static uint32_t convert(uint8_t colour) {
        const uint8_t* p = device.display.palette[colour & 0x0F];
        return (component(p[0]) << 16) | (component(p[1]) << 8) | component(p[2]);
    }

    // The cleared screen is white scaled by the brightness, not a palette colour: factor 0.5 gives
    // 127 in each channel. The index plane receives the background image instead, unless it is
    // frozen.
    void clear() {
        const auto v = static_cast<uint32_t>(255.0 * device.brightnessFactor);
        for (uint32_t& p : frame) p = (v << 16) | (v << 8) | v;
        if (device.display.indexPlaneFrozen != 1) {
            std::memcpy(indices.data(), device.display.backgroundIndexImage, kScreenPixels);
        }
    }
    // Clipping happens here for each pixel, so callers may pass positions far outside; 64-bit
    // coordinates keep their added offsets from overflowing. The frame stores the top row first
    // while the index plane stores y 0 first, hence the two different row formulas. Freezing stops
    // only the index write.
    void plot(int64_t x, int64_t y, uint8_t colour) {
        if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
        frame[(kScreenHeight - 1 - y) * kScreenWidth + x] = convert(colour);
        if (device.display.indexPlaneFrozen != 1) indices[y * kScreenWidth + x] = colour & 0x0F;
    }
    // Both ends are included, and a reversed range draws nothing.
    void fill(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t colour) {
        for (int64_t y = y0; y <= y1; ++y) {
            for (int64_t x = x0; x <= x1; ++x) plot(x, y, colour);
        }
    }
    // The dots keep the parity of the start even when it is off the screen: from -3 the visible
    // ones are 1, 3, 5 and so on.
    void dotted(bool vertical, int64_t at, int64_t from, int64_t to, uint8_t colour) {
        for (int64_t k = from; k <= to; k += 2)
            vertical ? plot(at, k, colour) : plot(k, at, colour);
    }
    // Row 0 is the top one, at y + 11, and bit 7 is the leftmost column, so (x, y) is the lower
    // left corner of the cell.
    void glyph(int64_t x, int64_t y, uint8_t colour, uint8_t code) {
        if (code >= 128) return;
        for (int r = 0; r < 12; ++r) {
            for (int c = 0; c < 8; ++c) {
                if ((kSmallFont[code][r] >> (7 - c)) & 1) plot(x + c, y + 11 - r, colour);
            }
        }
    }
    // A tilde draws nothing and moves on by 2, so in "A~B" the B starts at x + 10. Code 96 is
    // drawn as a comma raised by 7 and shifted right by 1. Codes from 128 up draw nothing yet
    // still advance by 8.
    void text(int64_t x, int64_t y, uint8_t colour, const std::string& s) {
        for (unsigned char code : s) {
            if (code == '~') {
                x += 2;
                continue;
            }
            if (code == 96) {
                glyph(x + 1, y + 7, colour, ',');
            } else {
                glyph(x, y, colour, code);
            }
            x += 8;
        }
    }
    // Row 0 lands on y + 40 and row 39 on y + 1, so unlike a small glyph a big digit leaves row y
    // itself untouched.
    void bigDigit(int64_t x, int64_t y, uint8_t colour, int digit) {
        for (int r = 0; r < 40; ++r) {
            for (int c = 0; c < 28; ++c) {
                if ((kBigDigits[digit][r] >> (27 - c)) & 1) plot(x + c, y + 40 - r, colour);
            }
        }
    }
};

class PixelModelTest : public DisplayTest {
protected:
    // The fixed seed makes a failing round repeat with the same standard library.
    std::mt19937 random{20260302};
    PixelModel model;

    int32_t pick(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    }
    // Mostly on the screen, often on and across its edges, now and then far outside.
    int32_t coordinate(int32_t size) {
        switch (pick(0, 9)) {
            case 0:
                return pick(-40, 8);
            case 1:
                return pick(size - 40, size + 8);
            case 2:
                return pick(-100000, 100000);
            default:
                return pick(0, size - 1);
        }
    }
    // The full byte range is used because only the low four bits may count: 0x16 has to draw like
    // 6.
    uint8_t colour() { return static_cast<uint8_t>(pick(0, 255)); }
    std::string randomText() {
        static const std::string kCharacters = "AZaz09gjpqy,.:~`%-\x01\x02\x03\x04 #/";
        const auto last = static_cast<int32_t>(kCharacters.size()) - 1;
        std::string s;
        for (int n = pick(0, 12); n > 0; --n) {
            // Zero is left out of the random codes: it would end the C string given to drawText,
            // while the model would go on through the rest of the std::string.
            s += pick(0, 5) == 0 ? static_cast<char>(pick(1, 255)) : kCharacters[pick(0, last)];
        }
        return s;
    }

    void drawRandomFigure() {
        const int32_t x = coordinate(kScreenWidth), y = coordinate(kScreenHeight);
        const uint8_t c = colour();
        switch (pick(0, 9)) {
            case 0: {
                const auto code = static_cast<uint8_t>(pick(0, 255));
                drawChar(x, y, c, code);
                model.glyph(x, y, c, code);
                break;
            }
            case 1: {
                const std::string s = randomText();
                drawText(x, y, c, s.c_str());
                model.text(x, y, c, s);
                break;
            }
            case 2: {
                const int digit = pick(0, 9);
                drawBigChar(x, y, c, static_cast<uint8_t>('0' + digit));
                model.bigDigit(x, y, c, digit);
                break;
            }
            case 3: {
                // A negative offset gives a reversed span, for which the primitive has to draw
                // nothing, as the model's fill does.
                const int32_t y1 = pick(0, 3) == 0 ? coordinate(kScreenHeight) : y + pick(-5, 200);
                vline(x, y, y1, c);
                model.fill(x, y, x, y1, c);
                break;
            }
            case 4: {
                const int32_t x1 = pick(0, 3) == 0 ? coordinate(kScreenWidth) : x + pick(-5, 250);
                // The horizontal primitives take the row first and then the x range, whereas fill
                // takes corner points.
                hline(y, x, x1, c);
                model.fill(x, y, x1, y, c);
                break;
            }
            case 5: {
                const int32_t x1 = x + pick(-3, 250), y1 = y + pick(-3, 60);
                fillRect(x, y, x1, y1, c);
                model.fill(x, y, x1, y1, c);
                break;
            }
            case 6: {
                const int32_t x1 = x + pick(-3, 250), y1 = y + pick(-3, 60);
                frameRect(x, y, x1, y1, c);
                // Four separate lines settle the reversed cases: with x 50 and x1 48 both columns
                // are still drawn, but the rows between them are empty.
                model.fill(x, y, x, y1, c);
                model.fill(x1, y, x1, y1, c);
                model.fill(x, y, x1, y, c);
                model.fill(x, y1, x1, y1, c);
                break;
            }
            case 7: {
                const int32_t to = y + pick(-3, 330);
                dottedVline(x, y, to, c);
                model.dotted(true, x, y, to, c);
                break;
            }
            case 8: {
                const int32_t to = x + pick(-3, 250);
                dottedHline(y, x, to, c);
                model.dotted(false, y, x, to, c);
                break;
            }
            default:
                plot(x, y, c);
                model.plot(x, y, c);
                break;
        }
    }

    // Between figures the instrument may change what colours convert to or stop indexing.
    void changeState() {
        // Four picks in twenty change something. Brightness, palette and freezing live in device,
        // which the model reads too, so only clearing needs a matching model call.
        switch (pick(0, 19)) {
            case 0:
                setBrightnessStep(pick(0, 7));
                break;
            case 1:
                // The palette is written directly, with no call to announce it, so the primitives
                // have to notice the change themselves.
                device.display.palette[pick(0, 15)][pick(0, 2)] = static_cast<uint8_t>(pick(0, 31));
                break;
            case 2:
                // The value 2 is included because only 1 freezes the plane.
                device.display.indexPlaneFrozen = static_cast<uint8_t>(pick(0, 2));
                break;
            case 3:
                clearScreen();
                model.clear();
                break;
            default:
                break;
        }
    }
};

TEST_F(PixelModelTest, RandomFiguresMatchThePixelByPixelModel) {
    for (int i = 0; i < kScreenPixels; ++i) {
        // A varied background makes the index copy done by clearing show up in the comparison.
        device.display.backgroundIndexImage[i] = static_cast<uint8_t>(pick(0, 15));
    }
    // Brightness, palette and freezing carry over from round to round. If the plane is frozen when
    // a round starts, neither clear touches the indices, and both sides keep those of the round
    // before.
    for (int round = 0; round < 40; ++round) {
        clearScreen();
        model.clear();
        for (int figure = 0; figure < 150; ++figure) {
            changeState();
            drawRandomFigure();
        }
        ASSERT_EQ(differences(frame(), model.frame), 0) << "round " << round;
        ASSERT_TRUE(indices() == model.indices) << "round " << round;
    }
}

}  // namespace
