/*
 * Judges bitmap bytes by their headers alone, without decoding a pixel. readPictureFile fills the
 * caller's buffer and hands it to plausibleBitmap, which takes width, height, depth and
 * compression from one of two header layouts and then holds both to the same limits. For
 * uncompressed pictures the size the header implies is compared with the bytes present.
 */
#include "host/window/picture_file.h"

#include "runtime/byte_order.h"
#include "storage/file_io.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kCoreHeaderSize = 12;  // the old OS/2 header: 16-bit sizes
constexpr size_t kInfoHeaderSize = 40;
// Offsets in the file.
constexpr size_t kPixelOffsetAt = 10;
constexpr size_t kHeaderSizeAt = 14;
constexpr size_t kWidthAt = 18;
constexpr size_t kCoreHeightAt = 20;
constexpr size_t kCoreDepthAt = 24;
// Width takes four bytes here and two in the old header, so height starts at 18 + 4 = 22 instead
// of 20.
constexpr size_t kHeightAt = 22;
constexpr size_t kDepthAt = 28;
constexpr size_t kCompressionAt = 30;
static_assert(kCoreDepthAt + 2 == kFileHeaderSize + kCoreHeaderSize);
static_assert(kCompressionAt + 4 <= kFileHeaderSize + kInfoHeaderSize);

// Compression kinds.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

bool knownDepth(uint32_t depth) {
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

}  // namespace

bool plausibleBitmap(const uint8_t* data, size_t size) {
    // The size test comes first: it covers both letters and each old-header field, up to offset
    // 26, and turns away an empty buffer before `data` is touched.
    if (size < kFileHeaderSize + kCoreHeaderSize || data[0] != 'B' || data[1] != 'M') return false;
    const uint32_t pixelOffset = getLe32(data + kPixelOffsetAt);
    const uint32_t headerSize = getLe32(data + kHeaderSizeAt);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t depth = 0;
    uint32_t compression = kRgb;
    if (headerSize == kCoreHeaderSize) {
        width = getLe16(data + kWidthAt);
        height = getLe16(data + kCoreHeightAt);
        depth = getLe16(data + kCoreDepthAt);
    } else if (headerSize >= kInfoHeaderSize && size >= kFileHeaderSize + kInfoHeaderSize) {
        width = static_cast<int32_t>(getLe32(data + kWidthAt));
        height = static_cast<int32_t>(getLe32(data + kHeightAt));  // below 0: rows top down
        depth = getLe16(data + kDepthAt);
        compression = getLe32(data + kCompressionAt);
    } else {
        return false;
    }
    // The smallest 32-bit value, -2147483648, has no positive 32-bit twin; in 64 bits it negates
    // and then fails the limit.
    if (height < 0) height = -height;
    if (width < 1 || width > kMaxPictureSide || height < 1 || height > kMaxPictureSide) {
        return false;
    }
    // An offset beyond the size would make the subtraction below wrap to a huge count.
    if (!knownDepth(depth) || pixelOffset < kFileHeaderSize + headerSize || pixelOffset > size) {
        return false;
    }
    const uint64_t pixelBytes = size - pixelOffset;
    switch (compression) {
        case kRgb:
        case kBitFields:
        case kAlphaBitFields: {
            // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
            // words, 12 bytes.
            const uint64_t rowBytes = (static_cast<uint64_t>(width) * depth + 31) / 32 * 4;
            return rowBytes * static_cast<uint64_t>(height) <= pixelBytes;
        }
        case kRle8:
            return depth == 8;
        case kRle4:
            return depth == 4;
        default:
            return false;  // JPEG, PNG and the rest are for printers, not for this window
    }
}

bool readPictureFile(const char* path, std::vector<uint8_t>& bytes) {
    // One byte beyond the limit tells a file at the limit from a larger one.
    if (!readFileWhole(path, bytes, kMaxPictureFileBytes + 1) ||
        bytes.size() > kMaxPictureFileBytes || !plausibleBitmap(bytes.data(), bytes.size())) {
        bytes.clear();
        return false;
    }
    return true;
}
