/*
 * Writes a known frame through writeImage and checks what is then on the disk: the PPM byte by
 * byte, the PNG by decoding it with libpng. The fixture gives a test its own folder, so listing
 * that folder after a write or a failure also shows whether a temporary file stayed behind. The
 * choice of format from a path is tested apart, without files.
 */
#include "host/headless/image_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tests also spell these sizes out, as \"240 320\" in the PPM header and as 230400 = 240 x 320
// x 3 data bytes, so a change here must be made there too.
constexpr int kWidth = 240;
constexpr int kHeight = 320;

// A frame in which every pixel differs from its neighbours and red, green and blue differ,
// so swapped channels, flipped rows or a shifted start all show.
std::vector<uint32_t> patternFrame() {
    std::vector<uint32_t> frame(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Red is the column, which fits a byte, green is the row modulo 256, and blue mixes
            // both. For x 1, y 2 the pixel is 0x01020d, as 7 + 6 = 13. The top byte stays 0, which
            // lets the PNG test compare whole values.
            frame[y * kWidth + x] =
                (uint32_t(x) << 16) | (uint32_t(y & 0xff) << 8) | uint32_t((x * 7 + y * 3) & 0xff);
        }
    }
    return frame;
}

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImageWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The random number keeps tests that run at the same time out of each other's folders.
        dir = fs::path(LUMETRA_HOST_SCRATCH) / ("image-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // With an error code the removal does not throw, so a failed cleanup does not fail the
        // test.
        fs::remove_all(dir, ec);
    }

    // A directory iterator gives no fixed order, so comparing the result with a list is sound
    // while at most one name is expected. Sort it before expecting more.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        return names;
    }

    fs::path dir;
    std::vector<uint32_t> frame = patternFrame();
};

TEST(ImageFormat, FollowsThePathEnding) {
    struct Case {
        const char* path;
        bool known;
        ImageFormat format;
    };
    // The ending must match in case and be the last one, and a bare \".png\" counts as a PNG path.
    // The format in the rows marked false is a filler that is not compared.
    const Case cases[] = {
        {"a.png", true, ImageFormat::Png},  {"dir/x.y.ppm", true, ImageFormat::Ppm},
        {".png", true, ImageFormat::Png},   {"a.png.bmp", false, ImageFormat::Png},
        {"a.PNG", false, ImageFormat::Png}, {"apng", false, ImageFormat::Png},
        {"", false, ImageFormat::Png},      {"a.pp", false, ImageFormat::Png},
    };
    for (const Case& c : cases) {
        ImageFormat format = ImageFormat::Png;
        EXPECT_EQ(imageFormatForPath(c.path, format), c.known) << c.path;
        if (c.known) {
            EXPECT_EQ(format, c.format) << c.path;
        }
    }
}

TEST_F(ImageWriterTest, PpmHasHeaderThenRgbRowsTopFirst) {
    std::string error;
    ASSERT_TRUE(writeImage((dir / "f.ppm").string(), ImageFormat::Ppm, frame.data(), kWidth,
                           kHeight, error))
        << error;
    const std::vector<uint8_t> bytes = readBytes(dir / "f.ppm");
    // 3 + 8 + 4 = 15 bytes; the rewrite test below uses this number.
    const std::string header = "P6\n240 320\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + 230400u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + header.size()), header);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        // Pixels are 3 bytes each with no padding between rows, so pixel 240, the first of the
        // second row, starts 720 bytes after the header.
        const uint8_t* rgb = &bytes[header.size() + i * 3];
        ASSERT_EQ(rgb[0], (frame[i] >> 16) & 0xff) << "pixel " << i;
        ASSERT_EQ(rgb[1], (frame[i] >> 8) & 0xff) << "pixel " << i;
        ASSERT_EQ(rgb[2], frame[i] & 0xff) << "pixel " << i;
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"f.ppm"});
}

TEST_F(ImageWriterTest, PngDecodesToTheSamePixels) {
    const fs::path path = dir / "f.png";
    std::string error;
    ASSERT_TRUE(writeImage(path.string(), ImageFormat::Png, frame.data(), kWidth, kHeight, error))
        << error;

    png_image image{};
    // libpng's simplified reader wants the structure zeroed and the version set before the first
    // call, which then fills in the size and format.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    EXPECT_EQ(image.width, 240u);
    EXPECT_EQ(image.height, 320u);
    // These flags describe the file as stored, so they must be checked before the format is
    // overwritten below.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR);
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    // Asks for packed 8-bit red, green, blue. PNG_IMAGE_SIZE works from this field, so it has to
    // be set before the buffer is sized.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without gaps. No background colour is needed because the file
    // has no alpha to remove.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    ASSERT_EQ(rgb.size(), 230400u);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const uint32_t decoded =
            (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
        ASSERT_EQ(decoded, frame[i]) << "pixel " << i;
    }
}

TEST_F(ImageWriterTest, RewriteReplacesTheWholeFile) {
    const fs::path path = dir / "f.ppm";
    {
        // The old file is longer than the new image's 230415 bytes, so a write that did not drop
        // the old content would leave a tail. The inner block closes the stream, and so flushes
        // it, before writeImage runs.
        std::ofstream old(path, std::ios::binary);
        old << std::string(500000, 'x');
    }
    std::string error;
    ASSERT_TRUE(writeImage(path.string(), ImageFormat::Ppm, frame.data(), kWidth, kHeight, error));
    EXPECT_EQ(fs::file_size(path), 15u + 230400u);
    EXPECT_EQ(entries(), std::vector<std::string>{"f.ppm"});
}

TEST_F(ImageWriterTest, MissingFolderFailsWithoutLeavingAFile) {
    const fs::path path = dir / "no-such-folder" / "f.png";
    std::string error;
    EXPECT_FALSE(writeImage(path.string(), ImageFormat::Png, frame.data(), kWidth, kHeight, error));
    // rfind with position 0 tests for a prefix: the message must start with the path, and the
    // reason after the colon is left open.
    EXPECT_EQ(error.rfind("cannot write '" + path.string() + "': ", 0), 0u) << error;
    // An empty listing also shows that the missing folder was not created.
    EXPECT_TRUE(entries().empty());
}

TEST_F(ImageWriterTest, FailedRenameLeavesNoTemporaryBehind) {
    // The target is a folder: everything is written, and only the final rename fails.
    fs::create_directory(dir / "taken.ppm");
    std::string error;
    EXPECT_FALSE(writeImage((dir / "taken.ppm").string(), ImageFormat::Ppm, frame.data(), kWidth,
                            kHeight, error));
    EXPECT_FALSE(error.empty());
    // The folder was there before, so it must be the one name left; a second name would be the
    // temporary file.
    EXPECT_EQ(entries(), std::vector<std::string>{"taken.ppm"});
    EXPECT_TRUE(fs::is_directory(dir / "taken.ppm"));
}

}  // namespace
