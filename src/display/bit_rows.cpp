// Bitmaps stored a row at a time. A bitmap wholly on the screen, the usual case, is merged eight
// pixels at a time through masks, with no branch per pixel: a mispredicted branch costs more
// than the pixel it guards. One cut by a screen edge is drawn pixel by pixel.
#include "display/bit_rows.h"

#include <cstring>

#include "display/framebuffer.h"

namespace {

// Masks of eight pixels from eight bits, bit 7 the leftmost pixel: as 32-bit pixels and as
// bytes of the index plane.
struct ByteMasks {
    uint32_t pixels[256][8];
    uint8_t indices[256][8];
};

constexpr ByteMasks makeByteMasks() {
    ByteMasks m{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int k = 0; k < 8; ++k) {
            const bool set = (bits & (0x80 >> k)) != 0;
            m.pixels[bits][k] = set ? 0xFFFFFFFFu : 0;
            m.indices[bits][k] = set ? 0xFF : 0;
        }
    }
    return m;
}

constexpr ByteMasks kByteMasks = makeByteMasks();

using Lanes = uint32_t __attribute__((vector_size(16)));

// Merges eight pixels of a row (and their indices) under the mask of `bits`.
inline void mergePixels(uint32_t* pixels, const Lanes& fill, uint32_t bits) {
    for (int half = 0; half < 2; ++half) {
        Lanes mask, old;
        std::memcpy(&mask, &kByteMasks.pixels[bits][4 * half], sizeof mask);
        std::memcpy(&old, pixels + 4 * half, sizeof old);
        old = (old & ~mask) | (fill & mask);
        std::memcpy(pixels + 4 * half, &old, sizeof old);
    }
}

inline void mergeIndices(uint8_t* indices, uint64_t fill, uint32_t bits) {
    uint64_t mask, old;
    std::memcpy(&mask, kByteMasks.indices[bits], sizeof mask);
    std::memcpy(&old, indices, sizeof old);
    old = (old & ~mask) | (fill & mask);
    std::memcpy(indices, &old, sizeof old);
}

// Bits of the eight columns 8n .. 8n + 7 of a row `Width` columns wide; the last group of a
// width that is not a multiple of 8 is filled up with clear bits on the right.
template <int32_t Width, typename Row>
uint32_t columnGroup(Row row, int32_t n) {
    const int32_t shift = Width - 8 - 8 * n;
    return (shift >= 0 ? row >> shift : row << -shift) & 0xFF;
}

template <int32_t Width, typename Row>
void storeOnScreen(int32_t x, int32_t yTop, const Row* rows, int32_t count, uint32_t value,
                   uint8_t colour) {
    constexpr int32_t kGroups = (Width + 7) / 8;
    uint32_t* pixels = device.display.framebuffer;
    const Lanes fill = {value, value, value, value};
    int32_t at = framebufferOffset(x, yTop);
    if (!indexPlaneWritable()) {
        for (int32_t r = 0; r < count; ++r, at += kScreenWidth) {
            for (int32_t n = 0; n < kGroups; ++n) {
                mergePixels(pixels + at + 8 * n, fill, columnGroup<Width>(rows[r], n));
            }
        }
        return;
    }
    uint8_t* indices = device.display.indexPlane;
    const uint64_t fillIndex = (colour & 0x0Fu) * 0x0101010101010101u;
    int32_t indexAt = yTop * kScreenWidth + x;
    for (int32_t r = 0; r < count; ++r, at += kScreenWidth, indexAt -= kScreenWidth) {
        for (int32_t n = 0; n < kGroups; ++n) {
            const uint32_t bits = columnGroup<Width>(rows[r], n);
            mergePixels(pixels + at + 8 * n, fill, bits);
            mergeIndices(indices + indexAt + 8 * n, fillIndex, bits);
        }
    }
}

template <int32_t Width, typename Row>
void storeRows(int64_t x, int64_t yTop, const Row* rows, int32_t count, uint32_t value,
               uint8_t colour) {
    // The merge touches whole groups of eight pixels, so those must lie on the screen.
    constexpr int32_t kMergedWidth = (Width + 7) / 8 * 8;
    if (x >= 0 && x + kMergedWidth <= kScreenWidth && yTop < kScreenHeight &&
        yTop - count + 1 >= 0) {
        storeOnScreen<Width>(static_cast<int32_t>(x), static_cast<int32_t>(yTop), rows, count,
                             value, colour);
        return;
    }
    for (int32_t r = 0; r < count; ++r) {
        const int64_t py = yTop - r;
        if (py < 0 || py >= kScreenHeight) continue;
        for (int32_t c = 0; c < Width; ++c) {
            const int64_t px = x + c;
            if ((rows[r] >> (Width - 1 - c) & 1) != 0 && px >= 0 && px < kScreenWidth) {
                storePixel(static_cast<int32_t>(px), static_cast<int32_t>(py), value, colour);
            }
        }
    }
}

}  // namespace

void storeBitRows(int64_t x, int64_t yTop, const uint8_t* rows, int32_t count, uint32_t value,
                  uint8_t colour) {
    storeRows<8>(x, yTop, rows, count, value, colour);
}

void storeBitRows28(int64_t x, int64_t yTop, const uint32_t* rows, int32_t count, uint32_t value,
                    uint8_t colour) {
    storeRows<28>(x, yTop, rows, count, value, colour);
}
