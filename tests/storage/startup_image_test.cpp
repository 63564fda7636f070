/*
 * Checks how loadStartupImage turns the 24-bit bitmap serv/logo.bmp into
 * device.files.startupImage. The tests build a bitmap whose colours follow from the pixel's
 * position, cut or damage it, load it and compare single entries with the same colour formulas.
 * The image array is global, so it is filled with a marker before a load to tell stored pixels
 * from untouched ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "byte_builder.h"
#include "runtime/device_state.h"
#include "storage/startup_image.h"
#include "support/device_fixture.h"

namespace {

// The colour of pixel (x, y) in the generated image: every byte value appears.
uint8_t blueAt(int x, int) {
    return static_cast<uint8_t>(x);
}
// Wraps at 256: row 319 gives 63.
uint8_t greenAt(int, int y) {
    return static_cast<uint8_t>(y);
}
uint8_t redAt(int x, int y) {
    return static_cast<uint8_t>(x * 3 + y * 7);
}

// A 240 x 320 24-bit bitmap, rows bottom-up, with `gap` bytes between headers and pixels.
std::vector<uint8_t> logo(uint32_t gap) {
    Bytes b;
    // The size field stays 0, and the image must load all the same. The pixel offset is 54 + gap:
    // 14 bytes of file header, 40 of image header, then the gap.
    b.u8('B').u8('M').i32(0).i32(0).i32(static_cast<int32_t>(54 + gap));
    b.i32(40).i32(240).i32(320).i16(1).i16(24).fill(24, 0);
    b.fill(gap, 0x5A);
    for (int y = 0; y < 320; ++y) {
        // A row is 240 * 3 = 720 bytes, already a multiple of 4, so the format asks for no
        // padding.
        for (int x = 0; x < 240; ++x) b.u8(blueAt(x, y)).u8(greenAt(x, y)).u8(redAt(x, y));
    }
    return b.v;
}

// Columns follow one another, 320 entries each, with y counted from the bottom row: (239, 319) is
// entry 239 * 320 + 319 = 76799, the last.
const uint8_t* entry(int x, int y) {
    return device.files.startupImage[x * 320 + y];
}

// An entry is red, green, blue, the reverse of the file's order, each cut to its upper five bits:
// 255 becomes 31.
void expectPixel(int x, int y) {
    EXPECT_EQ(entry(x, y)[0], redAt(x, y) >> 3) << x << "," << y;
    EXPECT_EQ(entry(x, y)[1], greenAt(x, y) >> 3) << x << "," << y;
    EXPECT_EQ(entry(x, y)[2], blueAt(x, y) >> 3) << x << "," << y;
}

}  // namespace

using StartupImageTest = DeviceTest;

TEST_F(StartupImageTest, PixelsStoredColumnByColumnAsFiveBits) {
    for (uint32_t gap : {0u, 6u}) {
        SCOPED_TRACE(gap);
        // Clears the first round's pixels, which would otherwise satisfy the second round without
        // a load.
        std::memset(device.files.startupImage, 0, sizeof device.files.startupImage);
        writeFile("serv/logo.bmp", logo(gap));
        ASSERT_EQ(loadStartupImage(), 1);
        for (int x : {0, 1, 120, 239}) {
            for (int y : {0, 1, 160, 319}) expectPixel(x, y);
        }
    }
}

TEST_F(StartupImageTest, ShortFileKeepsWhatWasStored) {
    std::vector<uint8_t> bytes = logo(0);
    bytes.resize(54 + 720 * 2 + 3 * 10 + 2);  // two rows, ten pixels and a part of one
    writeFile("serv/logo.bmp", bytes);
    std::memset(device.files.startupImage, 0xFF, sizeof device.files.startupImage);
    EXPECT_EQ(loadStartupImage(), 0);
    // The last pixel of the second row and the tenth of the third are the last whole ones in each.
    // They are stored although the call returns 0.
    expectPixel(239, 1);
    expectPixel(9, 2);
    EXPECT_EQ(entry(10, 2)[2], 0xFF);  // the cut pixel is not stored
    EXPECT_EQ(entry(0, 3)[0], 0xFF);
}

TEST_F(StartupImageTest, UnusableFilesStoreNothing) {
    std::vector<uint8_t> headersOnly = logo(0);
    headersOnly.resize(40);
    std::vector<uint8_t> offsetInsideHeaders = logo(0);
    offsetInsideHeaders[10] = 20;
    std::vector<uint8_t> offsetPastTheEnd = logo(0);
    // The top byte of the offset, making it 0x7F000036: far past the end, yet still positive as a
    // signed number.
    offsetPastTheEnd[13] = 0x7F;
    const std::vector<std::vector<uint8_t>> cases = {
        {}, headersOnly, offsetInsideHeaders, offsetPastTheEnd};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        std::filesystem::remove("serv/logo.bmp");
        // The empty case stands for a missing file, as nothing is written after the removal.
        if (!cases[i].empty()) writeFile("serv/logo.bmp", cases[i]);
        std::memset(device.files.startupImage, 0xEE, sizeof device.files.startupImage);
        EXPECT_EQ(loadStartupImage(), 0);
        // No stored component can be 0xEE, since five bits reach only 31.
        EXPECT_EQ(entry(0, 0)[0], 0xEE);
    }
}
