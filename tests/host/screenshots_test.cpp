// Where the window's screenshots and recordings go: a new name each time, in a folder that
// is made when missing, and a plain file in the folder's place said for what it is.
#include "host/window/screenshots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ScreenshotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("Screenshots-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(ScreenshotsTest, EachNameIsNewAndTheFolderIsMadeWhenMissing) {
    const std::string folder = (dir / "screenshots").string();
    std::string error;
    const std::string first = newTimedPath(folder.c_str(), "screen", ".png", error);
    ASSERT_FALSE(first.empty()) << error;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(first.rfind(folder + "/screen-", 0), 0u) << first;
    std::ofstream(first) << "taken";
    const std::string second = newTimedPath(folder.c_str(), "screen", ".png", error);
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(second, first);
}

TEST_F(ScreenshotsTest, APlainFileWhereTheFolderBelongsIsNotAFolder) {
    for (const char* name : {"screenshots", "recordings"}) {
        const std::string folder = (dir / name).string();
        std::ofstream(folder) << "a file, not a folder";
        std::string error;
        EXPECT_EQ(newTimedPath(folder.c_str(), "screen", ".png", error), "");
        EXPECT_EQ(error, "'" + folder + "' is not a folder");
    }
}

}  // namespace
