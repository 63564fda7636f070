// Whole screens against committed reference images, pixel for pixel. A scenario is a script
// for lumetra-headless; it runs on a fresh copy of the default store at a fixed clock, and the
// screen it ends on must equal images/<scenario>.png. A mismatch leaves <scenario>_actual.png
// and <scenario>_diff.png in the output folder. With LUMETRA_UPDATE_REFERENCES=1 the images
// are rewritten instead (scripts/update-references).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The one screen size accepted here: readPng refuses others, so each picture it delivers is 240 *
// 320 * 3 = 230400 bytes. The comparison and the diff rely on that.
constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr const char* kClock = "2026-03-02T08:05:09Z";

const fs::path kReferenceDir = LUMETRA_REFERENCE_DIR;
const fs::path kOutputDir = LUMETRA_REFERENCE_OUTPUT;

// Read when the tests are registered, so a new .txt file in the folder becomes a test with no
// change here. Sorted because a directory is listed in no particular order.
std::vector<std::string> scenarioNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kReferenceDir / "scenarios")) {
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool readPng(const fs::path& path, std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Replaces the file's own format, which the call above filled in, so the buffer has three
    // bytes per pixel whatever the file holds.
    image.format = PNG_FORMAT_RGB;
    if (image.width != kWidth || image.height != kHeight) {
        // png_image_finish_read would release libpng's state, but this path never reaches it.
        png_image_free(&image);
        return false;
    }
    rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

bool writePng(const fs::path& path, const std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    // The row stride is 240 * 3 = 720 bytes with no padding, so `rgb` must hold a whole screen,
    // top row first.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), kWidth * 3, nullptr) != 0;
}

// The differing pixels in red over a faded copy of the expected screen.
std::vector<uint8_t> diffImage(const std::vector<uint8_t>& expected,
                               const std::vector<uint8_t>& actual) {
    std::vector<uint8_t> diff(expected.size());
    for (size_t p = 0; p < diff.size(); p += 3) {
        // A pixel counts as equal only when all three channels are. Both buffers must have the
        // same length, as `actual` is read at the offsets of `expected`.
        const bool same = std::equal(&expected[p], &expected[p] + 3, &actual[p]);
        for (int c = 0; c < 3; ++c) {
            // Fading squeezes 0..255 into 96..159 (0 / 4 + 96 = 96, 255 / 4 + 96 = 159), so the
            // full red of a differing pixel stands out on any background.
            diff[p + c] = same ? static_cast<uint8_t>(expected[p + c] / 4 + 96) : (c == 0 ? 255 : 0);
        }
    }
    return diff;
}

// Runs the scenario in a fresh store; its screen ends up in `shot`.
int runScenario(const std::string& name, const fs::path& store, const fs::path& shot) {
    // The shot is the last command, after the script, so it shows the screen the script ends on.
    std::vector<std::string> args = {LUMETRA_HEADLESS_PATH,
                                     "--dir",
                                     store.string(),
                                     "--clock",
                                     kClock,
                                     "--script",
                                     (kReferenceDir / "scenarios" / (name + ".txt")).string(),
                                     "-e",
                                     "shot " + shot.string()};
    // A power-on listens on a free loopback port, never on the instrument's own.
    args.insert(args.begin() + 1, {"--link-address", "127.0.0.1", "--link-port", "0"});
    std::vector<char*> argv;
    // These pointers lead into `args`, so the insertion above has to come first: it moves the
    // strings.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, like one that could not start, so neither can pass for
    // the exit status 0 the test asks for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `p` is the offset of the pixel's first byte, not the pixel's number. The int casts make the
// stream print numbers; a uint8_t would come out as a character.
std::string colour(const std::vector<uint8_t>& rgb, size_t p) {
    std::ostringstream text;
    text << "(" << int(rgb[p]) << ", " << int(rgb[p + 1]) << ", " << int(rgb[p + 2]) << ")";
    return text.str();
}

class ReferenceImage : public ::testing::TestWithParam<std::string> {};

// Each scenario runs on its own copy of the store, and its shot is decoded and compared as RGB
// bytes, so how the PNG was compressed plays no part. The shot is deleted on success and after an
// update, and stays in the output folder on a mismatch.
TEST_P(ReferenceImage, ScreenMatchesItsReferencePixelForPixel) {
    const std::string name = GetParam();
    const fs::path work = kOutputDir / (name + ".store");
    // A scenario that fails leaves its store behind, since the assertion below returns before the
    // second removal. The next run must not start from it.
    fs::remove_all(work);
    fs::copy(LUMETRA_FILESTORE, work, fs::copy_options::recursive);
    const fs::path actualPath = kOutputDir / (name + "_actual.png");
    ASSERT_EQ(runScenario(name, work, actualPath), 0) << "the scenario " << name << " failed";
    fs::remove_all(work);

    std::vector<uint8_t> actual;
    ASSERT_TRUE(readPng(actualPath, actual)) << actualPath;
    const fs::path referencePath = kReferenceDir / "images" / (name + ".png");
    const char* update = std::getenv("LUMETRA_UPDATE_REFERENCES");
    // Only the exact value 1 rewrites the references; unset, empty or 0 compares as usual.
    if (update != nullptr && std::string(update) == "1") {
        // Encodes the decoded pixels anew instead of copying the shot, so the reference is plain
        // RGB whatever format the program wrote.
        ASSERT_TRUE(writePng(referencePath, actual)) << referencePath;
        fs::remove(actualPath);
        return;
    }

    std::vector<uint8_t> expected;
    ASSERT_TRUE(readPng(referencePath, expected))
        << "no reference image " << referencePath << "; the screen is in " << actualPath
        << " (scripts/update-references writes the references)";
    // Passing only the start of `actual` is enough because readPng has fixed both lengths.
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin());
    if (mismatch.first == expected.end()) {
        fs::remove(actualPath);
        return;
    }
    // Rounds the byte offset down to the start of its pixel. Byte 100000 gives p = 99999, pixel
    // 33333, which the message shows as x 213, row 138.
    const size_t p = static_cast<size_t>(mismatch.first - expected.begin()) / 3 * 3;
    const fs::path diffPath = kOutputDir / (name + "_diff.png");
    writePng(diffPath, diffImage(expected, actual));
    FAIL() << name << ": first difference at x " << (p / 3) % kWidth << ", row "
           << (p / 3) / kWidth << " from the top: expected " << colour(expected, p) << ", got "
           << colour(actual, p) << "; see " << actualPath << " and " << diffPath;
}

INSTANTIATE_TEST_SUITE_P(Screens, ReferenceImage, ::testing::ValuesIn(scenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "menu-2" becomes "menu_2". The results must differ too:
                             // scenarios called "a-b" and "a_b" would clash.
                             std::string id = param.param;
                             std::replace_if(id.begin(), id.end(),
                                             [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return id;
                         });

}  // namespace
