// The start-up image "serv/logo.bmp": 240 x 320 pixels of 24 bits, rows bottom-up.
#include "storage/startup_image.h"

#include <vector>

#include "runtime/byte_order.h"
#include "runtime/device_state.h"
#include "storage/file_io.h"

namespace {

constexpr const char* kLogoPath = "serv/logo.bmp";
constexpr size_t kHeadersSize = 14 + 40;
constexpr size_t kPixelOffsetField = 10;
// 240 pixels of 3 bytes make 720 bytes, a multiple of 4: the rows carry no padding.
constexpr size_t kRowSize = kScreenWidth * 3;
static_assert(kRowSize % 4 == 0);

}  // namespace

int32_t loadStartupImage() {
    std::vector<uint8_t> bytes;
    if (!readFileWhole(kLogoPath, bytes)) return 0;
    ByteReader in{bytes.data(), bytes.size(), 0};
    if (!in.skip(kHeadersSize)) return 0;
    uint32_t offset = getLe32(bytes.data() + kPixelOffsetField);
    // The pixels cannot start inside the headers; such a file is not an image.
    if (offset < kHeadersSize || !in.skip(offset - kHeadersSize)) return 0;

    // Every power-on reads all 76,800 pixels: counted once, not checked one by one.
    size_t wholePixels = in.remaining() / 3;
    const uint8_t* bgr = bytes.data() + in.pos;
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x, bgr += 3) {
            if (wholePixels-- == 0) return 0;  // what was stored so far stays
            uint8_t* entry = device.files.startupImage[x * kScreenHeight + y];
            entry[0] = static_cast<uint8_t>(bgr[2] >> 3);
            entry[1] = static_cast<uint8_t>(bgr[1] >> 3);
            entry[2] = static_cast<uint8_t>(bgr[0] >> 3);
        }
    }
    return 1;
}
