#include "bmp_file.h"

#include "output_file.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelDataOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr uint32_t kRowSize = kCanvasWidth * 3;
constexpr uint32_t kPixelDataSize = kRowSize * kCanvasHeight;
constexpr uint32_t kFileSize = kPixelDataOffset + kPixelDataSize;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dpi
static_assert(kPixelDataOffset == 54, "the instrument skips offset - 54 bytes");
static_assert(kRowSize == 720 && kRowSize % 4 == 0, "rows need no padding");
static_assert(kFileSize == 230454, "240 x 320 x 3 bytes of pixels after the headers");

}  // namespace

std::vector<uint8_t> encodeBmp24(const Canvas& canvas) {
    std::vector<uint8_t> out;
    out.reserve(kFileSize);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    appendLe32(out, kFileSize);
    appendLe32(out, 0);  // two reserved words
    appendLe32(out, kPixelDataOffset);
    // BITMAPINFOHEADER: a positive height stores the rows bottom-up.
    appendLe32(out, kInfoHeaderSize);
    appendLe32(out, kCanvasWidth);
    appendLe32(out, kCanvasHeight);
    appendLe16(out, 1);   // planes
    appendLe16(out, 24);  // bits per pixel
    appendLe32(out, 0);   // no compression
    appendLe32(out, kPixelDataSize);
    appendLe32(out, kPixelsPerMetre);
    appendLe32(out, kPixelsPerMetre);
    appendLe32(out, 0);  // colours used: none, no table
    appendLe32(out, 0);  // important colours
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            Rgb p = pixelAt(canvas, x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
    }
    return out;
}
