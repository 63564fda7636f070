// Trace bitmaps: the index plane as a 16-colour Windows bitmap of 38518 bytes.
#include "storage/trace_file.h"

#include "display/framebuffer.h"

#include <vector>

#include "runtime/byte_order.h"
#include "runtime/device_state.h"
#include "storage/file_io.h"

namespace {

// File header.
constexpr size_t kFileType = 0;
// This 4-byte field sits at offset 2, so it is not aligned; the fields are stored byte by byte
// through putLe16 and putLe32 at these offsets, not through a struct.
constexpr size_t kFileSize = 2;
constexpr size_t kReserved6 = 6;
constexpr size_t kReserved8 = 8;
constexpr size_t kPixelOffset = 10;
// Information header.
constexpr size_t kHeaderSize = 14;
constexpr size_t kWidth = 18;
constexpr size_t kHeight = 22;
constexpr size_t kPlanes = 26;
constexpr size_t kBitsPerPixel = 28;
constexpr size_t kCompression = 30;
constexpr size_t kImageSize = 34;
constexpr size_t kXResolution = 38;
constexpr size_t kYResolution = 42;
constexpr size_t kColoursUsed = 46;
constexpr size_t kImportantColours = 50;
constexpr size_t kColourTable = 54;
constexpr size_t kPixels = 118;

constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kColourCount = 16;
// One byte holds two pixels, so a row of 240 takes 120 bytes and 320 rows take 38400; with the 118
// bytes ahead of them that makes 38518.
constexpr size_t kRowBytes = kScreenWidth / 2;
constexpr size_t kPixelBytes = kRowBytes * kScreenHeight;

// Each offset must equal the one before it plus that field's width, so a mistyped offset stops the
// build and cannot shift the rest of the header.
static_assert(kFileSize == kFileType + 2);
static_assert(kReserved6 == kFileSize + 4);
static_assert(kReserved8 == kReserved6 + 2);
static_assert(kPixelOffset == kReserved8 + 2);
static_assert(kHeaderSize == kPixelOffset + 4);
static_assert(kWidth == kHeaderSize + 4);
static_assert(kHeight == kWidth + 4);
static_assert(kPlanes == kHeight + 4);
static_assert(kBitsPerPixel == kPlanes + 2);
static_assert(kCompression == kBitsPerPixel + 2);
static_assert(kImageSize == kCompression + 4);
static_assert(kXResolution == kImageSize + 4);
static_assert(kYResolution == kXResolution + 4);
static_assert(kColoursUsed == kYResolution + 4);
static_assert(kImportantColours == kColoursUsed + 4);
static_assert(kColourTable == kImportantColours + 4);
static_assert(kColourTable == kHeaderSize + kInfoHeaderSize);
static_assert(kPixels == kColourTable + 4 * kColourCount);
static_assert(kTraceFileSize == kPixels + kPixelBytes);
static_assert(kScreenWidth % 2 == 0 && kRowBytes % 4 == 0, "4-bit rows need no padding");

// A 5-bit palette component as the colour table stores it.
uint8_t tableComponent(uint8_t c) {
    // Zero stays zero so that black is stored as pure black; the other components land near the
    // middle of their step of 8, 1 giving 11 and 31 giving 251.
    return c == 0 ? 0 : static_cast<uint8_t>(c * 8 + 3);
}

}  // namespace

// Builds the complete file in memory and hands it over in one call. The source is the index plane,
// not the framebuffer, so what was drawn while the plane was frozen does not reach the file.
int32_t writeTraceBitmap(const char* path) {
    // Static keeps 38518 bytes off the stack. The buffer is shared between calls, which is
    // harmless in sequence because every byte is set again each time, but two calls must not
    // overlap.
    static uint8_t image[kTraceFileSize];
    image[kFileType] = 'B';
    image[kFileType + 1] = 'M';
    putLe32(image + kFileSize, kTraceFileSize);
    putLe16(image + kReserved6, 0);
    putLe16(image + kReserved8, 0);
    putLe32(image + kPixelOffset, kPixels);
    putLe32(image + kHeaderSize, kInfoHeaderSize);
    putLe32(image + kWidth, kScreenWidth);
    putLe32(image + kHeight, kScreenHeight);  // positive: bottom row first
    putLe16(image + kPlanes, 1);
    putLe16(image + kBitsPerPixel, 4);
    putLe32(image + kCompression, 0);
    // Zero is allowed here only because the compression field above says the pixels are
    // uncompressed.
    putLe32(image + kImageSize, 0);
    putLe32(image + kXResolution, 4000);
    putLe32(image + kYResolution, 4000);
    // Zero means the full 16 colours of a 4-bit image, which matches the 64-byte table written
    // below.
    putLe32(image + kColoursUsed, 0);
    putLe32(image + kImportantColours, 0);

    const DisplayState& d = device.display;
    for (size_t k = 0; k < kColourCount; ++k) {
        uint8_t* entry = image + kColourTable + 4 * k;
        // The file wants blue, green, red and a zero byte, while the palette holds red first,
        // hence the reversed component order.
        entry[0] = tableComponent(d.palette[k][2]);
        entry[1] = tableComponent(d.palette[k][1]);
        entry[2] = tableComponent(d.palette[k][0]);
        entry[3] = 0;
    }
    // The index plane runs y * 240 + x from the bottom row: exactly the file's pixel order.
    uint8_t* out = image + kPixels;
    // The left pixel goes into the high half of the byte: indices 3 and 10 become 0x3A. The step
    // of 2 relies on an even row width.
    for (size_t i = 0; i < kScreenPixels; i += 2) {
        *out++ = static_cast<uint8_t>((d.indexPlane[i] & 15) << 4 | (d.indexPlane[i + 1] & 15));
    }
    return writeFileWhole(path, image, kTraceFileSize) ? 1 : 0;
}

int32_t readTraceBitmap(const char* path) {
    std::vector<uint8_t> bytes;
    if (!readFileWhole(path, bytes)) return 0;
    ByteReader in{bytes.data(), bytes.size(), 0};
    // Getting past the headers first guarantees that the offset field read next lies inside the
    // buffer.
    if (!in.skip(kColourTable)) return 0;
    uint32_t offset = getLe32(bytes.data() + kPixelOffset);
    // Pixels cannot start inside the headers; the file's colour table is passed over, the
    // picture is shown in the instrument's own palette.
    if (offset < kColourTable || !in.skip(offset - kColourTable)) return 0;

    // The 16 colours are looked up once, ahead of the loops, so each pixel costs only an array
    // access.
    uint32_t colours[16];
    for (uint8_t c = 0; c < 16; ++c) colours[c] = paletteColour(c);
    DisplayState& d = device.display;
    // While the save question holds the plane frozen, the picture must not replace the screen
    // waiting there to be saved.
    bool keepIndex = d.indexPlaneFrozen != 1;
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        // The framebuffer starts with the top row and the file with the bottom one, so file row 0
        // goes to framebuffer row 319. The index plane shares the file's order and takes row 0 as
        // it is.
        uint32_t* row = d.framebuffer + (kScreenHeight - 1 - y) * kScreenWidth;
        uint8_t* index = d.indexPlane + y * kScreenWidth;
        for (int32_t x = 0; x < kScreenWidth; x += 2) {
            uint8_t pair;
            if (!in.u8(pair)) return 0;  // whatever was drawn stays
            uint8_t left = pair >> 4;
            uint8_t right = pair & 15;
            row[x] = colours[left];
            row[x + 1] = colours[right];
            if (keepIndex) {
                index[x] = left;
                index[x + 1] = right;
            }
        }
    }
    return 1;
}
