// Palette, brightness rule and the single pixel.
#pragma once

#include <cstdint>

#include "runtime/device_state.h"
#include "runtime/display_state.h"

void initPalette();
// Power-on values of the rectangles, the list style and the background index image.
void initDrawingState();

// Every pixel becomes the grey 255 * brightness; the index plane is reset from the
// background image unless it is frozen.
void clearScreen();
// Stores a 5-bit colour at logical (x, y) without touching the index plane.
void putPixelRgb(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue);
// putPixelRgb for the whole screen: pixels[x * kScreenHeight + y] at (x, y).
void putScreenRgb(const uint8_t (*pixels)[3]);
// 8-bit value of a 5-bit component at the current brightness.
uint8_t brightnessComponent(uint8_t c5);
// The framebuffer value of palette entry `colour` at the current brightness.
uint32_t paletteColour(uint8_t colour);

void plot(int32_t x, int32_t y, uint8_t colour);

// Helpers of the primitives: a pixel is written only inside the screen, so no figure can
// reach outside the framebuffer or the index plane whatever coordinates it is given.
inline bool onScreen(int32_t x, int32_t y) {
    return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}
inline int32_t framebufferOffset(int32_t x, int32_t y) {
    return (kScreenHeight - 1 - y) * kScreenWidth + x;
}
inline bool indexPlaneWritable() {
    return device.display.indexPlaneFrozen != 1;
}
// Stores an already converted value at an on-screen (x, y), and its index unless frozen.
inline void storePixel(int32_t x, int32_t y, uint32_t value, uint8_t colour) {
    device.display.framebuffer[framebufferOffset(x, y)] = value;
    if (indexPlaneWritable()) {
        device.display.indexPlane[y * kScreenWidth + x] = static_cast<uint8_t>(colour & 0x0F);
    }
}
// `plot` with the colour already converted to `value`, for figures that plot many points.
inline void plotValue(int64_t x, int64_t y, uint32_t value, uint8_t colour) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    storePixel(static_cast<int32_t>(x), static_cast<int32_t>(y), value, colour);
}
