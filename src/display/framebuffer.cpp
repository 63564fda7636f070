// Palette, brightness rule, screen clearing and the single-pixel primitive.

#include "display/framebuffer.h"

#include <algorithm>
#include <cstring>

#include "runtime/device_state.h"

namespace {

// 5-bit red, green, blue of the sixteen colours.
constexpr uint8_t kPalette[16][3] = {
    {0, 0, 0},     // 0 black: text, frames of boxes and symbols
    {31, 31, 31},  // 1 white: background, highlighted soft key
    {31, 0, 0},    // 2 red
    {0, 31, 0},    // 3 green
    {0, 0, 31},    // 4 blue
    {0, 20, 0},    // 5 dark green
    {31, 31, 0},   // 6 yellow: marked list rows
    {31, 0, 31},   // 7 magenta
    {17, 5, 5},    // 8 the red-brown ink of the furniture
    {28, 28, 28},  // 9 light grey: soft-key bar background
    {25, 25, 25},  // 10 grey: greyed-out list text
    {25, 25, 25},  // 11 grey
    {16, 19, 24},  // 12 steel blue
    {16, 25, 16},  // 13 light green
    {31, 24, 14},  // 14 light orange
    {31, 31, 14},  // 15 light yellow
};

// A brightness outside 0.3..1.0 must not wrap a component past 255 or below 0.
uint8_t clampComponent(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<uint8_t>(v);
}

}  // namespace

void initPalette() {
    std::memcpy(device.display.palette, kPalette, sizeof kPalette);
}

void initDrawingState() {
    DisplayState& d = device.display;
    d.screenRect = {0, 0, kScreenWidth - 1, kScreenHeight - 1};
    d.softKeyRect = {0, 0, kScreenWidth - 1, 19};
    d.drawWindow = {0, 0, kScreenWidth - 1, kScreenHeight - 1};
    d.listStyle = ListStyle{};
    d.listStyle.x0 = 0;
    d.listStyle.x1 = 119;
    d.listStyle.top = 319;
    d.listStyle.rowHeight = 20;
    d.listStyle.rowStep = 1;
    d.listStyle.firstIndex = 0;
    d.listStyle.visibleRows = 10;
    d.listStyle.greyAll = 0;
    d.listStyle.borders = 15;
    d.listStyle.greyRow = -1;
    d.listStyle.noCursor = 0;
    d.listStyle.markRow1 = -1;
    d.listStyle.markRow2 = -1;
    d.listStyle.markRow3 = -1;
    std::memset(d.backgroundIndexImage, 1, sizeof d.backgroundIndexImage);
}

void clearScreen() {
    // The cleared screen is a plain grey of full value, a shade brighter than palette white.
    const uint32_t v = clampComponent(255.0 * device.brightnessFactor);
    const uint32_t grey = (v << 16) | (v << 8) | v;
    // One row filled, the others copied from it in doubling blocks: nine block copies
    // instead of 76,800 single stores, a difference where every store is checked.
    uint32_t* pixels = device.display.framebuffer;
    std::fill_n(pixels, kScreenWidth, grey);
    for (int32_t rows = 1; rows < kScreenHeight; rows *= 2) {
        const int32_t n = std::min(rows, kScreenHeight - rows);
        std::memcpy(pixels + rows * kScreenWidth, pixels, sizeof *pixels * n * kScreenWidth);
    }
    if (device.display.indexPlaneFrozen != 1) {
        std::memcpy(device.display.indexPlane, device.display.backgroundIndexImage,
                    sizeof device.display.indexPlane);
    }
}

uint8_t brightnessComponent(uint8_t c5) {
    c5 &= 0x1F;
    if (c5 == 0) return 0;
    return clampComponent((8.0 * c5 + 3.0) * device.brightnessFactor);
}

uint32_t paletteColour(uint8_t colour) {
    DisplayState& d = device.display;
    // A brightness that is not a number never compares equal and is converted every time.
    if (d.convertedBrightness != device.brightnessFactor ||
        std::memcmp(d.convertedFrom, d.palette, sizeof d.palette) != 0) {
        for (int k = 0; k < 16; ++k) {
            const uint8_t* p = d.palette[k];
            d.convertedPalette[k] = (uint32_t{brightnessComponent(p[0])} << 16) |
                                    (uint32_t{brightnessComponent(p[1])} << 8) |
                                    brightnessComponent(p[2]);
        }
        std::memcpy(d.convertedFrom, d.palette, sizeof d.palette);
        d.convertedBrightness = device.brightnessFactor;
    }
    return d.convertedPalette[colour & 0x0F];
}

void putPixelRgb(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
    if (!onScreen(x, y)) return;
    device.display.framebuffer[framebufferOffset(x, y)] =
        (uint32_t{brightnessComponent(red)} << 16) | (uint32_t{brightnessComponent(green)} << 8) |
        brightnessComponent(blue);
}

void putScreenRgb(const uint8_t (*pixels)[3]) {
    // Three conversions for each of 76,800 pixels come down to 32, made once.
    uint32_t level[32];
    for (uint8_t c = 0; c < 32; ++c) level[c] = brightnessComponent(c);
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        uint32_t* row = device.display.framebuffer + framebufferOffset(0, y);
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            const uint8_t* rgb = pixels[x * kScreenHeight + y];
            row[x] = level[rgb[0] & 0x1F] << 16 | level[rgb[1] & 0x1F] << 8 | level[rgb[2] & 0x1F];
        }
    }
}

void plot(int32_t x, int32_t y, uint8_t colour) {
    if (!onScreen(x, y)) return;
    storePixel(x, y, paletteColour(colour), colour);
}
