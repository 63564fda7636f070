// The screen's memory: framebuffer, palette, index plane and the drawing rectangles.
#pragma once

#include <cstdint>

inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 320;
inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

// Inclusive rectangle in screen coordinates (x to the right, y upwards).
struct Rect {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// How drawList lays out a list; screens copy the power-on style and change a few fields.
struct ListStyle {
    int32_t x0;
    int32_t x1;
    int32_t top;
    int32_t rowHeight;
    uint8_t rowStep;
    int32_t firstIndex;
    uint8_t visibleRows;
    uint8_t greyAll;
    uint8_t borders;  // 1 top, 2 bottom, 4 left, 8 right
    int32_t greyRow;
    uint8_t noCursor;
    int32_t markRow1;
    int32_t markRow2;
    int32_t markRow3;
};

struct DisplayState {
    // 0x00RRGGBB pixels, rows stored top to bottom: logical (x, y) lives at row 319 - y.
    // Both planes start on a cache line, so that whole-row writes never split a line.
    alignas(64) uint32_t framebuffer[kScreenPixels];
    // 16 entries of 5-bit red, green, blue.
    uint8_t palette[16][3];
    // Palette index of every pixel, addressed y * 240 + x with row 0 at the bottom.
    alignas(64) uint8_t indexPlane[kScreenPixels];
    uint8_t backgroundIndexImage[kScreenPixels];
    // The save question's flag as well: 1 while "Do you want to save file?" is open. While
    // it is 1 the primitives leave the index plane as it was, so the trace saved on "Yes" is
    // the screen without the question over it.
    uint8_t indexPlaneFrozen;
    // The palette converted at a brightness, with the brightness and the entries it was made
    // from: figures look their colour up here and the conversion runs only after a change. The
    // zero-filled record is consistent (black entries at brightness 0 convert to 0).
    uint32_t convertedPalette[16];
    uint8_t convertedFrom[16][3];
    double convertedBrightness;
    Rect screenRect;
    Rect drawWindow;  // clip rectangle of drawLine and drawThickLine
    Rect softKeyRect;
    ListStyle listStyle;
};

// The save question is open exactly while the index plane is frozen.
inline bool saveQuestionOpen(const DisplayState& display) {
    return display.indexPlaneFrozen == 1;
}
