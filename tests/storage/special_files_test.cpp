// Pipes, devices and folders where the instrument expects one of its files: each reads as a
// file that cannot be opened, and none of them can make the instrument wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "instrument/events.h"
#include "instrument/power.h"
#include "runtime/device_state.h"
#include "storage/comment_list.h"
#include "storage/file_io.h"
#include "storage/startup_image.h"
#include "storage/target_list.h"
#include "storage/trace_file.h"

namespace fs = std::filesystem;

namespace {

// Every file the instrument reads from "serv/".
const char* const kServFiles[] = {
    "serv/settings",
    "serv/logo.bmp",
    "serv/NTSC",
    "serv/PAL_BG",
    "serv/PAL_DK",
    "serv/list_servers",
    "serv/list_domain_name",
    "serv/list_profile_v3_1_1",
    "serv/list_profile_WiFi_v3_1_1",
    "serv/list_targets",
    "serv/list_targets_demo",
    "serv/list_comments_targets",
    "serv/list_comments_targets_demo",
};

class SpecialFilesTest : public DeviceTest {
protected:
    void makeFifo(const std::string& path) {
        if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
        fifos.push_back(path);
    }

    // Runs `step`, failing instead of hanging when it blocks on one of the pipes: after a
    // generous wait each pipe gets a writer, which lets a blocked open go on.
    void runWithoutHanging(const std::function<void()>& step) {
        std::future<void> done = std::async(std::launch::async, step);
        if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return;
        ADD_FAILURE() << "blocked on a pipe";
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            for (const std::string& path : fifos) {
                const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) close(fd);
            }
        }
    }

    // Powers on and lets the start-up screen give way to the mode menu.
    std::vector<uint32_t> powerOnScreen() {
        runWithoutHanging([] {
            powerOn();
            onTimer(4);
        });
        return shell.lastFrame;
    }

    std::vector<std::string> fifos;
};

TEST_F(SpecialFilesTest, PipesInTheStorePowerOnLikeAnEmptyStore) {
    const std::vector<uint32_t> empty = powerOnScreen();
    ASSERT_FALSE(empty.empty());

    restartDevice();
    shell = RecordingPlatform{};
    for (const char* path : kServFiles) makeFifo(path);
    makeFifo("map");
    const std::vector<uint32_t> piped = powerOnScreen();
    EXPECT_EQ(piped, empty);
    EXPECT_EQ(device.files.channelCount, 0);
    EXPECT_EQ(device.files.serverCount, 0);
    EXPECT_EQ(device.files.profileCount, 0);
    EXPECT_EQ(device.settings.ismCarrierKHz, 915000);  // the defaults of a missing file

    runWithoutHanging([] {
        EXPECT_EQ(loadTargetList(), 0);
        EXPECT_EQ(loadCommentList(), 0);
    });
}

TEST_F(SpecialFilesTest, ATraceThatIsAPipeDoesNotOpen) {
    makeFifo("trace/Leakage detector/1. 03.02.2026 08-05-09.bmp");
    runWithoutHanging(
        [] { EXPECT_EQ(readTraceBitmap("trace/Leakage detector/1. 03.02.2026 08-05-09.bmp"), 0); });
}

TEST_F(SpecialFilesTest, DevicesAndFoldersReadAsFilesThatCannotBeOpened) {
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(readFileWhole("/dev/zero", bytes, 200));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(readFileWhole("/dev/null", bytes));
    fs::create_directories("serv/settings");
    EXPECT_FALSE(readFileWhole("serv/settings", bytes));
    // A link to a device is the device.
    fs::create_directories("serv");
    fs::create_symlink("/dev/zero", "serv/logo.bmp");
    EXPECT_FALSE(readFileWhole("serv/logo.bmp", bytes));
    EXPECT_EQ(loadStartupImage(), 0);
}

}  // namespace
