/*
 * Checks that a screen can be stored as a 16-colour bitmap and shown again. SetUp fills the index
 * plane with a position-dependent pattern; writeTraceBitmap stores it, and readTraceBitmap draws a
 * file into the index plane and the framebuffer. Between the two, tests blank both planes with
 * 0xEE, so that what the read left alone can be recognised. Damaged variants are made by editing a
 * freshly written file.
 */
#include "display/framebuffer.h"
#include "storage/trace_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "byte_builder.h"
#include "runtime/device_state.h"
#include "support/device_fixture.h"

namespace {

// A screen whose every pixel's colour depends on its position.
uint8_t colourAt(int x, int y) {
    // Three neighbouring pixels share a number and each row shifts by 5, so (3, 1) gives 1 + 5 = 6
    // and (9, 1) gives 3 + 5 = 8. A swapped or shifted row would show.
    return static_cast<uint8_t>((x / 3 + y * 5) % 16);
}

class TraceFileTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Needed before any read or write: both turn colour numbers into colours through the
        // palette, scaled by the brightness set next.
        initPalette();
        device.brightnessFactor = 1.0;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                device.display.indexPlane[y * kScreenWidth + x] = colourAt(x, y);
            }
        }
        // writeTraceBitmap does not create folders.
        std::filesystem::create_directories("trace");
    }

    // 0xEE is no colour number, as those end at 15, and the framebuffer value 0xEEEEEEEE has a top
    // byte that drawn colours leave at 0.
    void blankScreen() {
        std::memset(device.display.indexPlane, 0xEE, sizeof device.display.indexPlane);
        std::memset(device.display.framebuffer, 0xEE, sizeof device.display.framebuffer);
    }
};

}  // namespace

TEST_F(TraceFileTest, HeadersAndColourTable) {
    ASSERT_EQ(writeTraceBitmap("trace/t.bmp"), 1);
    std::vector<uint8_t> b = readFile("trace/t.bmp");
    // 14 + 40 bytes of headers, 16 * 4 of colour table and 320 rows of 120 bytes: 118 + 38400.
    ASSERT_EQ(b.size(), 38518u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    const struct {
        size_t offset;
        int width;
        uint32_t value;
    } fields[] = {
        {2, 4, 38518}, {6, 2, 0},     {8, 2, 0},     {10, 4, 118}, {14, 4, 40},
        {18, 4, 240},  {22, 4, 320},  {26, 2, 1},    {28, 2, 4},   {30, 4, 0},
        {34, 4, 0},    {38, 4, 4000}, {42, 4, 4000}, {46, 4, 0},   {50, 4, 0},
    };
    for (const auto& f : fields) {
        uint32_t v = f.width == 2 ? le16(b, f.offset) : le32(b, f.offset);
        EXPECT_EQ(v, f.value) << "offset " << f.offset;
    }
    // Entries are blue, green, red, 0; a component c is c * 8 + 3, and 0 stays 0.
    const struct {
        int index;
        uint8_t blue, green, red;
    } colours[] = {{0, 0, 0, 0},     {1, 251, 251, 251},  {5, 0, 163, 0},
                   {8, 43, 43, 139}, {12, 195, 155, 131}, {14, 115, 195, 251}};
    // 251 is 31 * 8 + 3, the brightest component; 163 is 20 * 8 + 3.
    for (const auto& c : colours) {
        const uint8_t* e = &b[54 + 4 * c.index];
        EXPECT_EQ(e[0], c.blue) << c.index;
        EXPECT_EQ(e[1], c.green) << c.index;
        EXPECT_EQ(e[2], c.red) << c.index;
        EXPECT_EQ(e[3], 0) << c.index;
    }
}

TEST_F(TraceFileTest, PixelsTwoPerByteBottomRowFirst) {
    ASSERT_EQ(writeTraceBitmap("trace/t.bmp"), 1);
    std::vector<uint8_t> b = readFile("trace/t.bmp");
    ASSERT_EQ(b.size(), 38518u);
    for (int y : {0, 1, 159, 319}) {
        // Among these columns only x = 2 pairs two different colours, so it is the one that proves
        // the order of the halves: at y = 0 the pair is 0 and 1, giving the byte 0x01 with the
        // left pixel in the upper half.
        for (int x : {0, 2, 118, 238}) {
            uint8_t byte = b[118 + y * 120 + x / 2];
            EXPECT_EQ(byte >> 4, colourAt(x, y)) << x << "," << y;
            EXPECT_EQ(byte & 15, colourAt(x + 1, y)) << x << "," << y;
        }
    }
}

TEST_F(TraceFileTest, ReadBackPixelForPixel) {
    ASSERT_EQ(writeTraceBitmap("trace/t.bmp"), 1);
    // Copied before blanking, so the comparison rests on the plane that was written and not on the
    // formula alone.
    std::vector<uint8_t> plane(device.display.indexPlane,
                               device.display.indexPlane + kScreenPixels);
    blankScreen();
    ASSERT_EQ(readTraceBitmap("trace/t.bmp"), 1);
    EXPECT_EQ(std::memcmp(device.display.indexPlane, plane.data(), kScreenPixels), 0);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            ASSERT_EQ(pixel(x, y), paletteColour(colourAt(x, y))) << x << "," << y;
        }
    }
    // Palette numbers at full brightness: 8 is (139, 43, 43), 1 is (251, 251, 251).
    ASSERT_EQ(colourAt(0, 0), 0);
    ASSERT_EQ(colourAt(3, 1), 6);
    EXPECT_EQ(pixel(3, 1), 0xFBFB00u);
    ASSERT_EQ(colourAt(9, 1), 8);
    EXPECT_EQ(pixel(9, 1), 0x8B2B2Bu);
}

TEST_F(TraceFileTest, ReadShowsTheCurrentPaletteNotTheFiles) {
    ASSERT_EQ(writeTraceBitmap("trace/t.bmp"), 1);
    // Changed after the write, so the file's own colour table still says yellow and would give it
    // away if the read used it.
    device.display.palette[6][0] = 0;  // yellow becomes green on this instrument
    device.brightnessFactor = 0.3;
    blankScreen();
    ASSERT_EQ(readTraceBitmap("trace/t.bmp"), 1);
    EXPECT_EQ(pixel(3, 1), 0x004B00u);  // 251 * 0.3 = 75.3 -> 75
}

TEST_F(TraceFileTest, FrozenIndexPlaneIsKept) {
    ASSERT_EQ(writeTraceBitmap("trace/t.bmp"), 1);
    blankScreen();
    // Set only after blanking. A frozen plane keeps its 0xEE while the framebuffer still gets the
    // picture.
    device.display.indexPlaneFrozen = 1;
    ASSERT_EQ(readTraceBitmap("trace/t.bmp"), 1);
    EXPECT_EQ(indexAt(9, 1), 0xEE);
    EXPECT_EQ(pixel(9, 1), 0x8B2B2Bu);
}

TEST_F(TraceFileTest, ShortFileKeepsWhatWasDrawn) {
    ASSERT_EQ(writeTraceBitmap("trace/t.bmp"), 1);
    std::vector<uint8_t> b = readFile("trace/t.bmp");
    // 118 + 1200 + 5 = 1323 bytes. Five bytes hold ten pixels, so x = 9 is the last one drawn in
    // row 10 and x = 10 keeps the marker.
    b.resize(118 + 10 * 120 + 5);  // ten rows and ten pixels of the eleventh
    writeFile("trace/cut.bmp", b);
    blankScreen();
    EXPECT_EQ(readTraceBitmap("trace/cut.bmp"), 0);
    EXPECT_EQ(indexAt(239, 9), colourAt(239, 9));
    EXPECT_EQ(indexAt(9, 10), colourAt(9, 10));
    EXPECT_EQ(pixel(9, 10), paletteColour(colourAt(9, 10)));
    EXPECT_EQ(indexAt(10, 10), 0xEE);
    EXPECT_EQ(pixel(0, 11), 0xEEEEEEEEu);
}

TEST_F(TraceFileTest, PixelOffsetIsFollowed) {
    // A bitmap whose pixels start 10 bytes later than usual.
    ASSERT_EQ(writeTraceBitmap("trace/t.bmp"), 1);
    std::vector<uint8_t> b = readFile("trace/t.bmp");
    // Read as pixels, these bytes would put 20 pixels of colour 15 at the start of the bottom row,
    // where (0, 0) must be 0. The size field still says 38518, and the read must not mind.
    b.insert(b.begin() + 118, 10, 0xFF);
    b[10] = 128;
    writeFile("trace/gap.bmp", b);
    blankScreen();
    ASSERT_EQ(readTraceBitmap("trace/gap.bmp"), 1);
    EXPECT_EQ(indexAt(0, 0), colourAt(0, 0));
    EXPECT_EQ(indexAt(239, 319), colourAt(239, 319));
}

TEST_F(TraceFileTest, UnreadableFilesDrawNothing) {
    ASSERT_EQ(writeTraceBitmap("trace/t.bmp"), 1);
    std::vector<uint8_t> backwards = readFile("trace/t.bmp");
    // The other offset bytes are 0, so the pixel offset becomes 20, below the 54 bytes of headers.
    backwards[10] = 20;  // pixels said to start inside the headers
    writeFile("trace/backwards.bmp", backwards);
    writeFile("trace/tiny.bmp", {'B', 'M'});
    for (const char* path : {"trace/missing.bmp", "trace/backwards.bmp", "trace/tiny.bmp"}) {
        SCOPED_TRACE(path);
        blankScreen();
        EXPECT_EQ(readTraceBitmap(path), 0);
        EXPECT_EQ(indexAt(0, 0), 0xEE);
        EXPECT_EQ(pixel(0, 0), 0xEEEEEEEEu);
    }
}

TEST_F(TraceFileTest, WriteFailsWithoutItsFolder) {
    // The parent folder trace exists from SetUp; just the last folder is missing.
    EXPECT_EQ(writeTraceBitmap("trace/Work orders/t.bmp"), 0);
    EXPECT_FALSE(std::filesystem::exists("trace/Work orders"));
}
