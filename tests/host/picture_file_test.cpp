// The window's picture reader: what it hands the decoder and what it refuses, a pipe in bmp/
// above all, which must read as a missing picture at once.
#include "host/window/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/key_table.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first, as bitmap files do: 1160, which is 0x0488, becomes 88 04.
void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A bitmap with a 40-byte information header and room for `pixelBytes` after it.
Bytes bitmap(int32_t width, int32_t height, uint16_t depth, uint32_t compression,
             size_t pixelBytes) {
    // 54 is the 14-byte file header plus the 40-byte information header. Whatever is not set below
    // stays zero, the pixels included.
    Bytes b(54 + pixelBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    // The pixels start right behind the two headers.
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, static_cast<uint32_t>(width));
    // The cast keeps the two's complement bits, so a height of -2 is stored as FE FF FF FF and
    // marks rows that run from the top down.
    put32(b, 22, static_cast<uint32_t>(height));
    put16(b, 26, 1);
    put16(b, 28, depth);
    put32(b, 30, compression);
    return b;
}

bool plausible(const Bytes& b) {
    return plausibleBitmap(b.data(), b.size());
}

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named by process id alone: the tests of one process run one after another,
        // and each removes the folder at its end.
        dir = fs::temp_directory_path() / ("lumetra-pictures-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const Bytes& bytes) {
        const fs::path p = dir / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed out.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    fs::path dir;
};

TEST_F(PictureFileTest, TheGeneratedPicturesAreTakenWhole) {
    const fs::path pictures = fs::path(LUMETRA_DEFAULT_STORE) / "bmp";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pictures)) {
        names.push_back(entry.path().filename().string());
    }
    // The face, the icon, the menu and its two submenus, the About box, and the keys.
    EXPECT_EQ(names.size(), 6 + 2u * kKeyCount);
    for (const std::string& name : names) {
        Bytes bytes;
        EXPECT_TRUE(readPictureFile((pictures / name).c_str(), bytes)) << name;
        // The size must match the file on disk, which shows that no picture is cut short on the
        // way.
        EXPECT_EQ(bytes.size(), fs::file_size(pictures / name)) << name;
    }
}

TEST_F(PictureFileTest, HeadersADecoderCanTakeAsTheyStand) {
    // Rows are padded to a multiple of 4 bytes: 615 pixels of 3 bytes make 1845, padded to 1848,
    // times 1160 rows.
    EXPECT_TRUE(plausible(bitmap(615, 1160, 24, 0, 1848ull * 1160)));
    EXPECT_TRUE(plausible(bitmap(3, -2, 32, 3, 24)));      // top-down rows, bit fields
    EXPECT_TRUE(plausible(bitmap(9, 1, 1, 0, 4)));         // one row of 9 bits: 4 bytes
    // With run-length coding the pixel data may be far smaller than the picture, so 10 bytes pass
    // here. 4096 is also the largest side allowed; 4097 is refused in the next test.
    EXPECT_TRUE(plausible(bitmap(4096, 4096, 8, 1, 10)));  // run-length coded
    EXPECT_TRUE(plausible(bitmap(4096, 4096, 4, 2, 10)));
    // In this header width and height are 16-bit fields, so the offsets differ from those in the
    // bitmap helper. Two pixels of 3 bytes make 6, padded to 8, and two such rows give the 16
    // bytes.
    Bytes core(26 + 16, 0);  // the old 12-byte header: 2 x 2 at 24 bits, rows of 8 bytes
    core[0] = 'B';
    core[1] = 'M';
    put32(core, 10, 26);
    put32(core, 14, 12);
    put16(core, 18, 2);
    put16(core, 20, 2);
    put16(core, 22, 1);
    put16(core, 24, 24);
    EXPECT_TRUE(plausible(core));
}

TEST_F(PictureFileTest, ClaimsBeyondTheFileOrThePictureAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each bitmap built here breaks one rule. 60000 x 60000 at 4 bytes is 14.4 billion bytes, more
    // than 32 bits can hold. 100 pixels of 3 bytes need 300 bytes a row, so 300 * 99 is one row
    // short. INT32_MIN has no positive counterpart in 32 bits, so it cannot simply be negated.
    std::vector<Case> cases = {
        {"60000 x 60000 at 32 bits in 1 KB", bitmap(60000, 60000, 32, 0, 970)},
        {"rows beyond the file", bitmap(100, 100, 24, 0, 300 * 99)},
        {"wider than a picture can be", bitmap(4097, 1, 8, 0, 4100)},
        {"taller than a picture can be, run-length coded", bitmap(10, 4097, 8, 1, 100)},
        {"the most negative height", bitmap(1, INT32_MIN, 8, 0, 4)},
        {"no width", bitmap(0, 1, 24, 0, 4)},
        {"no height", bitmap(1, 0, 24, 0, 4)},
        {"a depth no bitmap has", bitmap(1, 1, 7, 0, 4)},
        {"run-length coding at the wrong depth", bitmap(1, 1, 24, 1, 4)},
        {"a JPEG inside", bitmap(1, 1, 24, 4, 4)},
        {"not a bitmap", Bytes(60, 'x')},
        {"empty", {}},
    };
    Bytes cut = bitmap(1, 1, 24, 0, 4);
    // 30 bytes end inside the information header, after the depth and before the compression
    // field.
    cut.resize(30);
    cases.push_back({"header cut short", cut});
    Bytes farOffset = bitmap(1, 1, 24, 0, 4);
    // The file has only 58 bytes, so pixels at offset 1000 would lie outside it.
    put32(farOffset, 10, 1000);
    cases.push_back({"pixels past the end", farOffset});
    Bytes oddHeader = bitmap(1, 1, 24, 0, 4);
    put32(oddHeader, 14, 20);
    cases.push_back({"an unknown header size", oddHeader});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(plausibleBitmap(c.bytes.data(), c.bytes.size()));
        // Starting with one byte shows that a refused file empties the buffer and does not merely
        // leave it untouched.
        Bytes read = {1};
        EXPECT_FALSE(readPictureFile(write("p.bmp", c.bytes).c_str(), read));
        EXPECT_TRUE(read.empty());
    }
}

TEST_F(PictureFileTest, PipesFoldersAndMissingFilesReadAsNoPicture) {
    const fs::path pipe = dir / "pipe.bmp";
    // Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does
    // here, so a reader that waits would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    fs::create_directories(dir / "folder.bmp");
    Bytes bytes;
    EXPECT_FALSE(readPictureFile(pipe.c_str(), bytes));  // at once: nobody writes to it
    EXPECT_FALSE(readPictureFile((dir / "folder.bmp").c_str(), bytes));
    EXPECT_FALSE(readPictureFile((dir / "missing.bmp").c_str(), bytes));
    // Larger than any picture of the window, though its header is sound.
    const std::string big = write("big.bmp", bitmap(4096, 4096, 16, 0, kMaxPictureFileBytes));
    // The 54 header bytes on top of kMaxPictureFileBytes of pixels push the file just over the
    // limit.
    EXPECT_FALSE(readPictureFile(big.c_str(), bytes));
}

}  // namespace
