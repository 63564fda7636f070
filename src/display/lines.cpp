// Straight screen-aligned lines and rectangles. Each range is cut to the screen first, which
// leaves the same pixels as plotting every point of it, and the colour is converted once.
#include "display/lines.h"

#include <algorithm>
#include <cstring>

#include "display/framebuffer.h"

namespace {

// Cuts the inclusive range lo..hi to 0..limit - 1; false when nothing is left.
bool clipRange(int32_t& lo, int32_t& hi, int32_t limit) {
    lo = std::max(lo, int32_t{0});
    hi = std::min(hi, limit - 1);
    return lo <= hi;
}

// First point of a dotted range lo, lo + 2, ... that is not below 0, as a 64-bit value so
// that no step can overflow.
int64_t firstDot(int32_t lo) {
    if (lo >= 0) return lo;
    return int64_t{lo} + ((-int64_t{lo} + 1) / 2) * 2;
}

// Rows are written in blocks of a size known here, which the compiler turns into a few wide
// stores, where a run of single stores or a copy of unknown length would cost many times more.
constexpr size_t kBlock = 16;

// A run that does not end on a whole block ends with a block laid over the last one, which
// writes the same values twice instead of storing the rest one by one.
template <typename T>
void fillBlocks(T* out, const T (&block)[kBlock], size_t count) {
    if (count < kBlock) {
        for (size_t i = 0; i < count; ++i) out[i] = block[0];
        return;
    }
    for (size_t i = 0; i + kBlock <= count; i += kBlock) std::memcpy(out + i, block, sizeof block);
    if (count % kBlock != 0) std::memcpy(out + count - kBlock, block, sizeof block);
}

}  // namespace

void vline(int32_t x, int32_t y0, int32_t y1, uint8_t colour) {
    if (x < 0 || x >= kScreenWidth || !clipRange(y0, y1, kScreenHeight)) return;
    const uint32_t value = paletteColour(colour);
    // Rows run downwards in the framebuffer and upwards in the index plane; one loop walks both.
    uint32_t* pixels = device.display.framebuffer;
    int32_t at = framebufferOffset(x, y0);
    if (!indexPlaneWritable()) {
        for (int32_t n = y1 - y0; n >= 0; --n, at -= kScreenWidth) pixels[at] = value;
        return;
    }
    const auto index = static_cast<uint8_t>(colour & 0x0F);
    uint8_t* indices = device.display.indexPlane + x;
    for (int32_t y = y0; y <= y1; ++y, at -= kScreenWidth) {
        pixels[at] = value;
        indices[y * kScreenWidth] = index;
    }
}

void hline(int32_t y, int32_t x0, int32_t x1, uint8_t colour) {
    fillRect(x0, y, x1, y, colour);
}

void dottedVline(int32_t x, int32_t y0, int32_t y1, uint8_t colour) {
    if (x < 0 || x >= kScreenWidth) return;
    const uint32_t value = paletteColour(colour);
    const bool writeIndex = indexPlaneWritable();
    const auto index = static_cast<uint8_t>(colour & 0x0F);
    const int64_t last = std::min(int64_t{y1}, int64_t{kScreenHeight - 1});
    for (int64_t y = firstDot(y0); y <= last; y += 2) {
        const auto row = static_cast<int32_t>(y);
        device.display.framebuffer[framebufferOffset(x, row)] = value;
        if (writeIndex) device.display.indexPlane[row * kScreenWidth + x] = index;
    }
}

void dottedHline(int32_t y, int32_t x0, int32_t x1, uint8_t colour) {
    if (y < 0 || y >= kScreenHeight) return;
    const uint32_t value = paletteColour(colour);
    const bool writeIndex = indexPlaneWritable();
    const auto index = static_cast<uint8_t>(colour & 0x0F);
    uint32_t* pixels = device.display.framebuffer + framebufferOffset(0, y);
    uint8_t* indices = device.display.indexPlane + y * kScreenWidth;
    const int64_t last = std::min(int64_t{x1}, int64_t{kScreenWidth - 1});
    for (int64_t x = firstDot(x0); x <= last; x += 2) {
        pixels[x] = value;
        if (writeIndex) indices[x] = index;
    }
}

void frameRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    vline(x0, y0, y1, colour);
    vline(x1, y0, y1, colour);
    hline(y0, x0, x1, colour);
    hline(y1, x0, x1, colour);
}

void fillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    if (!clipRange(x0, x1, kScreenWidth) || !clipRange(y0, y1, kScreenHeight)) return;
    const uint32_t value = paletteColour(colour);
    const size_t width = static_cast<size_t>(x1 - x0 + 1);
    const bool writeIndex = device.display.indexPlaneFrozen != 1;
    const uint8_t index = static_cast<uint8_t>(colour & 0x0F);
    uint32_t pixels[kBlock];
    uint8_t indices[kBlock];
    std::fill_n(pixels, kBlock, value);
    std::fill_n(indices, kBlock, index);
    for (int32_t y = y0; y <= y1; ++y) {
        fillBlocks(device.display.framebuffer + framebufferOffset(x0, y), pixels, width);
        if (writeIndex)
            fillBlocks(device.display.indexPlane + y * kScreenWidth + x0, indices, width);
    }
}
