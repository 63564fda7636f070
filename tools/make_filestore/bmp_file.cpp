/*
 * Serialises a canvas into a complete bitmap file held in memory, both headers first and then the
 * pixels. The same size helpers supply the header fields, the reserved capacity and the row
 * padding, so the announced lengths agree with the bytes that follow. The static assertions pin
 * these sizes at compile time.
 */
#include "bmp_file.h"

#include "output_file.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelDataOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dpi
static_assert(kPixelDataOffset == 54, "the instrument skips offset - 54 bytes");

// Rounds three bytes per pixel up to a multiple of four: width 85 needs 255 bytes, (255 + 3) / 4
// is 64, and 64 * 4 gives 256.
constexpr uint32_t rowSize(uint32_t width) {
    return (width * 3 + 3) / 4 * 4;
}
constexpr uint32_t fileSize(uint32_t width, uint32_t height) {
    return kPixelDataOffset + rowSize(width) * height;
}
static_assert(rowSize(kCanvasWidth) == 720, "screen rows need no padding");
static_assert(fileSize(kCanvasWidth, kCanvasHeight) == 230454,
              "240 x 320 x 3 bytes of pixels after the headers");
static_assert(rowSize(85) == 256 && rowSize(86) == 260, "odd widths pad to four bytes");

}  // namespace

std::vector<uint8_t> encodeBmp24(const Canvas& canvas) {
    const uint32_t width = static_cast<uint32_t>(canvas.width);
    const uint32_t height = static_cast<uint32_t>(canvas.height);
    const uint32_t padding = rowSize(width) - width * 3;
    std::vector<uint8_t> out;
    out.reserve(fileSize(width, height));
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    appendLe32(out, fileSize(width, height));
    appendLe32(out, 0);  // two reserved words
    appendLe32(out, kPixelDataOffset);
    // BITMAPINFOHEADER: a positive height stores the rows bottom-up.
    appendLe32(out, kInfoHeaderSize);
    appendLe32(out, width);
    appendLe32(out, height);
    appendLe16(out, 1);   // planes
    appendLe16(out, 24);  // bits per pixel
    appendLe32(out, 0);   // no compression
    appendLe32(out, rowSize(width) * height);
    appendLe32(out, kPixelsPerMetre);
    appendLe32(out, kPixelsPerMetre);
    appendLe32(out, 0);  // colours used: none, no table
    appendLe32(out, 0);  // important colours
    // Canvas row 0 is the bottom one, so counting y upwards already gives the order that the
    // positive height announces.
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            Rgb p = pixelAt(canvas, x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        // Adds 0 to 3 bytes; without them the next row would start too early for a reader.
        for (uint32_t i = 0; i < padding; ++i) out.push_back(0);
    }
    return out;
}
