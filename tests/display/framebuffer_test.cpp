/*
 * Checks the two buffers behind the drawing calls: the framebuffer, which holds final RGB values,
 * and the index plane, which holds palette numbers. Each test draws through plot, fillRect,
 * clearScreen, putPixelRgb or putScreenRgb, then reads back pixels, indices or copies of a whole
 * buffer. The brightness factor in the shared device state scales a colour when it is drawn, so a
 * test sets the step first and draws afterwards. The fixture starts every test at step 7 on a
 * cleared screen.
 */
#include "display/framebuffer.h"
#include "display/lines.h"

#include <cstring>
#include <limits>

#include "display_fixture.h"

namespace {

class FramebufferTest : public DisplayTest {};

TEST_F(FramebufferTest, PaletteAtFullBrightnessMatchesTheColourTable) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(paletteColour(static_cast<uint8_t>(i)), kInk[i]) << "palette entry " << i;
    }
}

// The expected value is packed as rgb() packs it, with each component scaled by the step's factor
// and its fraction dropped.
struct BrightnessCase {
    int step;
    uint8_t colour;
    uint32_t expected;
};

TEST_F(FramebufferTest, PaletteFollowsTheBrightnessStepWithTruncation) {
    const BrightnessCase cases[] = {
        {0, 0, rgb(0, 0, 0)},        // black stays black
        {0, 1, rgb(75, 75, 75)},     // 251 x 0.3 = 75.3
        {0, 8, rgb(41, 12, 12)},     // 139 x 0.3 = 41.7, 43 x 0.3 = 12.9
        {0, 12, rgb(39, 46, 58)},    // 131, 155, 195 x 0.3
        {4, 1, rgb(175, 175, 175)},  // 251 x 0.7 = 175.7
        {4, 8, rgb(97, 30, 30)},     // 139 x 0.7 = 97.3, 43 x 0.7 = 30.1
        {4, 5, rgb(0, 114, 0)},      // 163 x 0.7 = 114.1
        {7, 0, rgb(0, 0, 0)},       {7, 1, rgb(251, 251, 251)}, {7, 9, rgb(227, 227, 227)},
    };
    for (const BrightnessCase& c : cases) {
        // Only the factor changes here and initPalette is not called again, so paletteColour has
        // to apply the current factor by itself.
        setBrightnessStep(c.step);
        // The braces widen the uint8_t to int; streamed as it is, it would print as a character.
        EXPECT_EQ(paletteColour(c.colour), c.expected)
            << "step " << c.step << " colour " << int{c.colour};
        plot(10, 10, c.colour);
        EXPECT_EQ(pixel(10, 10), c.expected) << "plotted, step " << c.step;
    }
}

TEST_F(FramebufferTest, ClearScreenIsAPlainGreyBrighterThanWhite) {
    // The grey is 255 times the factor, truncated: 255 x 0.3 = 76.5 gives 76 and 255 x 0.7 = 178.5
    // gives 178.
    const struct {
        int step;
        uint32_t grey;
    } cases[] = {{0, rgb(76, 76, 76)}, {4, rgb(178, 178, 178)}, {7, rgb(255, 255, 255)}};
    for (const auto& c : cases) {
        setBrightnessStep(c.step);
        clearScreen();
        EXPECT_EQ(pixel(0, 0), c.grey) << "step " << c.step;
        EXPECT_EQ(pixel(239, 319), c.grey);
        EXPECT_EQ(pixel(120, 160), c.grey);
    }
    // At step 7 the cleared screen is 255 while white text is 251.
    setBrightnessStep(7);
    clearScreen();
    plot(50, 50, 1);
    EXPECT_EQ(pixel(50, 50), rgb(251, 251, 251));
    EXPECT_EQ(pixel(51, 50), rgb(255, 255, 255));
}

TEST_F(FramebufferTest, ClearScreenCopiesTheBackgroundIndexImage) {
    for (int i = 0; i < kScreenPixels; ++i) {
        device.display.backgroundIndexImage[i] = static_cast<uint8_t>(i % 16);
    }
    // Point (3, 4) is index 4 * 240 + 3 = 963, where the background holds 963 % 16 = 3, so the 7
    // plotted here must be overwritten by the clear for the planes to match.
    plot(3, 4, 7);
    clearScreen();
    EXPECT_EQ(
        std::memcmp(device.display.indexPlane, device.display.backgroundIndexImage, kScreenPixels),
        0);
}

TEST_F(FramebufferTest, FrozenIndexPlaneIsLeftAsItWas) {
    plot(10, 20, 4);
    device.display.indexPlaneFrozen = 1;
    // This is a copy, taken after the 4 was plotted, so later writes to the live plane would show
    // up as a difference.
    const std::vector<uint8_t> before = indices();
    plot(10, 20, 2);
    fillRect(0, 0, 239, 319, 6);
    clearScreen();
    EXPECT_EQ(indices(), before);
    EXPECT_EQ(indexAt(10, 20), 4);
    // The pixels themselves are still drawn.
    plot(10, 20, 2);
    EXPECT_EQ(pixel(10, 20), kInk[2]);

    device.display.indexPlaneFrozen = 0;
    plot(10, 20, 2);
    EXPECT_EQ(indexAt(10, 20), 2);
}

TEST_F(FramebufferTest, PlotStoresRowsTopToBottomAndTheIndexBottomUp) {
    plot(0, 0, 2);
    plot(239, 319, 3);
    plot(5, 1, 4);
    const uint32_t* fb = device.display.framebuffer;
    // Logical y counts from the bottom, so the framebuffer row is 319 - y: y = 1 lands in row 318.
    // The index plane uses y itself as its row.
    EXPECT_EQ(fb[319 * 240 + 0], kInk[2]);
    EXPECT_EQ(fb[0 * 240 + 239], kInk[3]);
    EXPECT_EQ(fb[318 * 240 + 5], kInk[4]);
    EXPECT_EQ(device.display.indexPlane[0], 2);
    EXPECT_EQ(device.display.indexPlane[319 * 240 + 239], 3);
    EXPECT_EQ(device.display.indexPlane[1 * 240 + 5], 4);
    EXPECT_EQ(drawnCount(), 3);
}

TEST_F(FramebufferTest, PlotsOutsideTheScreenDoNothing) {
    const std::vector<uint32_t> pixels = frame();
    const std::vector<uint8_t> plane = indices();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Some of these would still hit the buffer if only the computed offset were checked: (240, 0)
    // gives index 240, which is point (0, 1).
    const int32_t points[][2] = {{-1, 0},   {240, 0},   {0, -1},   {0, 320},
                                 {-1, 319}, {240, 319}, {kMin, 5}, {5, kMax}};
    for (const auto& p : points) {
        // Colour 0 differs from the cleared screen in both buffers, so a stray write cannot go
        // unnoticed.
        plot(p[0], p[1], 0);
        putPixelRgb(p[0], p[1], 31, 0, 0);
    }
    EXPECT_EQ(frame(), pixels);
    EXPECT_EQ(indices(), plane);
}

TEST_F(FramebufferTest, PutPixelRgbConvertsButKeepsTheIndexPlane) {
    setBrightnessStep(7);
    putPixelRgb(7, 8, 17, 5, 0);
    // A non-zero five-bit component c becomes c * 8 + 3 at full brightness: 17 gives 139 and 5
    // gives 43, while 0 stays 0.
    EXPECT_EQ(pixel(7, 8), rgb(139, 43, 0));
    EXPECT_EQ(indexAt(7, 8), 1);  // still the background index
    setBrightnessStep(0);
    putPixelRgb(7, 8, 31, 1, 0);
    EXPECT_EQ(pixel(7, 8), rgb(75, 3, 0));  // 251 x 0.3, 11 x 0.3
}

// The whole-screen form gives every pixel what putPixelRgb gives it, at every brightness.
TEST_F(FramebufferTest, PutScreenRgbIsPutPixelRgbForEveryPixel) {
    // Static storage keeps the 230,400 bytes off the stack.
    static uint8_t image[kScreenPixels][3];
    uint32_t seed = 12345;
    for (auto& p : image) {
        for (uint8_t& c : p) {
            // The fixed seed and wrapping unsigned arithmetic give the same image on every run.
            seed = seed * 1103515245 + 12345;
            c = static_cast<uint8_t>(seed >> 16);  // the upper three bits are not the colour's
        }
    }
    for (int step : {0, 3, 7}) {
        SCOPED_TRACE(step);
        setBrightnessStep(step);
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            for (int32_t y = 0; y < kScreenHeight; ++y) {
                // The image is stored column by column, each column from the bottom up, so x is
                // multiplied by the height and not by the width.
                const uint8_t* c = image[x * kScreenHeight + y];
                putPixelRgb(x, y, c[0], c[1], c[2]);
            }
        }
        const std::vector<uint32_t> each = frame();
        // Without this clear, the pixels left by the loop would let putScreenRgb pass even if it
        // drew nothing.
        clearScreen();
        const std::vector<uint8_t> plane = indices();
        putScreenRgb(image);
        EXPECT_EQ(frame(), each);
        EXPECT_EQ(indices(), plane);
    }
}

TEST_F(FramebufferTest, ComponentRuleKeepsZeroAtZero) {
    setBrightnessStep(7);
    EXPECT_EQ(brightnessComponent(0), 0);
    EXPECT_EQ(brightnessComponent(1), 11);
    EXPECT_EQ(brightnessComponent(31), 251);
    // A factor beyond the range of the steps saturates instead of wrapping.
    device.brightnessFactor = 1.5;
    // 251 x 1.5 = 376.5, which would wrap to 120 in eight bits.
    EXPECT_EQ(brightnessComponent(31), 255);
    clearScreen();
    EXPECT_EQ(pixel(0, 0), rgb(255, 255, 255));
}

TEST_F(FramebufferTest, PowerOnDrawingState) {
    const DisplayState& d = device.display;
    EXPECT_EQ(d.screenRect.x0, 0);
    EXPECT_EQ(d.screenRect.y0, 0);
    EXPECT_EQ(d.screenRect.x1, 239);
    EXPECT_EQ(d.screenRect.y1, 319);
    EXPECT_EQ(d.softKeyRect.x1, 239);
    EXPECT_EQ(d.softKeyRect.y1, 19);
    EXPECT_EQ(d.drawWindow.x1, 239);
    EXPECT_EQ(d.drawWindow.y1, 319);
    const ListStyle& s = d.listStyle;
    EXPECT_EQ(s.x0, 0);
    EXPECT_EQ(s.x1, 119);
    EXPECT_EQ(s.top, 319);
    EXPECT_EQ(s.rowHeight, 20);
    EXPECT_EQ(s.rowStep, 1);
    EXPECT_EQ(s.firstIndex, 0);
    EXPECT_EQ(s.visibleRows, 10);
    EXPECT_EQ(s.greyAll, 0);
    EXPECT_EQ(s.borders, 15);
    EXPECT_EQ(s.greyRow, -1);
    EXPECT_EQ(s.noCursor, 0);
    EXPECT_EQ(s.markRow1, -1);
    EXPECT_EQ(s.markRow2, -1);
    EXPECT_EQ(s.markRow3, -1);
    // ASSERT stops at the first wrong entry, where EXPECT could report all 76,800.
    for (int i = 0; i < kScreenPixels; ++i) ASSERT_EQ(d.backgroundIndexImage[i], 1) << i;
}

}  // namespace
