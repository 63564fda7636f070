// The frame-hash log: the hash sees every byte of a frame, and the headless program's
// --frame-hashes file is the same for the same run and parts at the frame a changed key drew.
#include "host/headless/frame_hashes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <netinet/in.h>

#include "host/headless/headless_shell.h"
#include "host/headless/script_runner.h"
#include "detector/level_screen.h"
#include "display/present_frame.h"
#include "scanner/graph_view.h"
#include "instrument/events.h"
#include "link/link_socket.h"
#include "runtime/device_state.h"
#include "runtime/display_state.h"
#include "runtime/platform.h"
#include "runtime/screen_states.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

TEST(FrameHash, AChangeOfAnyOneByteChangesTheHash) {
    std::vector<uint32_t> frame(kScreenPixels, 0x00102030u);
    const uint64_t plain = hashBytes(frame.data(), frame.size() * 4);
    EXPECT_EQ(hashBytes(frame.data(), frame.size() * 4), plain);
    // The first and last pixel, one in each lane of a block, and bytes past the last whole
    // block of a length that is not a multiple of it.
    for (int pixel : {0, 1, 2, 5, 7, 38400, kScreenPixels - 1}) {
        std::vector<uint32_t> changed = frame;
        changed[pixel] ^= 0x00000100u;
        EXPECT_NE(hashBytes(changed.data(), changed.size() * 4), plain) << "pixel " << pixel;
    }
    const unsigned char bytes[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    unsigned char other[13];
    std::copy(bytes, bytes + 13, other);
    other[12] = 14;
    EXPECT_NE(hashBytes(bytes, 13), hashBytes(other, 13));
    EXPECT_NE(hashBytes(bytes, 12), hashBytes(bytes, 13)) << "the length counts";
}

struct Line {
    std::string number, ms, hash;
};

class FrameHashesRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("frame-hashes-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // Runs `script` on a fresh copy of the default store and reads the frame lines of its
    // --frame-hashes file into `frames` and its device line's hash into `deviceHash`.
    void run(const std::string& name, const std::string& script, std::vector<Line>& frames,
             std::string& deviceHash) {
        const fs::path store = dir / (name + ".store");
        fs::copy(LUMETRA_DEFAULT_STORE, store, fs::copy_options::recursive);
        std::vector<std::string> args = {LUMETRA_HEADLESS_PATH, "--link-address", "127.0.0.1",
                                         "--link-port", "0", "--dir", store.string(),
                                         "--clock", "2026-03-02T08:05:09Z",
                                         // Relative to the folder the shell starts in.
                                         "--frame-hashes", name + ".txt", "-e", script};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
        std::ifstream in(dir / (name + ".txt"));
        ASSERT_TRUE(in) << "no frame-hash file for " << name;
        frames.clear();
        deviceHash.clear();
        std::string text;
        while (std::getline(in, text)) {
            std::istringstream words(text);
            Line line;
            words >> line.number >> line.ms;
            if (line.number == "device") {
                deviceHash = line.ms;
                EXPECT_EQ(in.peek(), EOF) << "the device line ends the file";
                continue;
            }
            words >> line.hash;
            EXPECT_EQ(line.number, std::to_string(frames.size())) << text;
            EXPECT_EQ(line.hash.size(), 16u) << text;
            frames.push_back(line);
        }
        EXPECT_EQ(deviceHash.size(), 16u) << name;
    }

    fs::path dir;
};

constexpr const char* kToLevel = "key KeyPower; wait 1500; key KeyOk; key KeyF1; wait 4000";

TEST_F(FrameHashesRun, TheSameRunTwiceGivesTheSameHashes) {
    std::vector<Line> first, second;
    std::string firstDevice, secondDevice;
    run("first", kToLevel, first, firstDevice);
    run("second", kToLevel, second, secondDevice);
    ASSERT_GT(first.size(), 8u) << "a power-on and four measured seconds present many frames";
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].ms, second[i].ms) << "frame " << i;
        EXPECT_EQ(first[i].hash, second[i].hash) << "frame " << i;
    }
    EXPECT_EQ(firstDevice, secondDevice);
    // The screen changes as the seconds go: the hashes are of the frames, not of the run.
    EXPECT_NE(first.front().hash, first.back().hash);
}

TEST_F(FrameHashesRun, AChangedKeyChangesTheHashFromTheFrameItDraws) {
    std::vector<Line> before, ism, map;
    std::string beforeDevice, ismDevice, mapDevice;
    run("before", kToLevel, before, beforeDevice);
    // F2 turns the ISM band on and F3 opens the map display, at the same moment.
    run("ism", std::string(kToLevel) + "; key KeyF2; wait 3000", ism, ismDevice);
    run("map", std::string(kToLevel) + "; key KeyF3; wait 3000", map, mapDevice);
    ASSERT_GT(ism.size(), before.size());
    ASSERT_GT(map.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(ism[i].hash, before[i].hash) << "frame " << i;
        EXPECT_EQ(map[i].hash, before[i].hash) << "frame " << i;
    }
    // The first frame after the common part is the one the key drew, at the key's moment.
    const Line& last = before.back();
    EXPECT_EQ(ism[before.size()].ms, map[before.size()].ms);
    EXPECT_NE(ism[before.size()].hash, map[before.size()].hash);
    EXPECT_GE(std::stoll(ism[before.size()].ms), std::stoll(last.ms));
    EXPECT_NE(ismDevice, mapDevice);
}

// An instrument run in this process from scripts on a fresh copy of the default store, with
// `check` called after every key and every timer expiry once a frame has been presented.
class InProcessRun {
public:
    using Check = std::function<void(const FrameHashLog& log, const char* what)>;

    explicit InProcessRun(Check check)
        : previous_(fs::current_path()),
          work_(fs::path(LUMETRA_HOST_SCRATCH) / ("in-process-" + std::to_string(getpid()))),
          log_(work_ / "hashes.txt"),
          check_(std::move(check)),
          shell_(1772438709,  // 2026-03-02T08:05:09Z
                 {[this](KeyCode code) {
                      hostKey(code);
                      afterInput("a key");
                  },
                  [this](int32_t n) {
                      onTimer(n);
                      afterInput("a timer");
                  }}),
          runner_(shell_) {
        fs::remove_all(work_);
        fs::copy(LUMETRA_DEFAULT_STORE, work_, fs::copy_options::recursive);
        fs::current_path(work_);
        resetDeviceState();
        chooseLinkAddress(INADDR_LOOPBACK, 0);
        shell_.logFrames(&log_);
        setPlatform(&shell_);
    }
    ~InProcessRun() {
        stopLink();
        setPlatform(nullptr);
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(work_, ec);
    }

    void run(const std::string& script) {
        std::string error;
        EXPECT_TRUE(runner_.run({script, ""}, error)) << error;
        afterInput("the end of a script");
    }

private:
    void afterInput(const char* what) {
        if (log_.frames() > 0) check_(log_, what);
    }

    fs::path previous_;
    fs::path work_;
    FrameHashLog log_;
    Check check_;
    HeadlessShell shell_;
    ScriptRunner runner_;
};

uint64_t framebufferHash() {
    return hashBytes(device.display.framebuffer, sizeof device.display.framebuffer);
}

// The headless shell reads a shot where the frame was presented, without a copy: that shows
// the presented frame only because the firmware presents after all its drawing. Every
// reference scenario, and long drives of each measuring screen, check it after every key and
// every timer expiry: the framebuffer then holds the frame presented last.
TEST(FrameHashes, TheFirmwarePresentsAfterAllItsDrawing) {
    std::vector<std::pair<std::string, std::string>> runs;
    for (const auto& entry : fs::directory_iterator(LUMETRA_REFERENCE_SCENARIOS)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        runs.push_back({entry.path().filename().string(), text.str()});
    }
    const std::string toLevel = "key KeyPower; wait 1500; key KeyOk; key KeyF1; wait 5000";
    for (const char* screen : {"", "; key KeyF1", "; key KeyF3", "; key KeyF4"}) {
        runs.push_back({std::string("detector") + screen,
                        toLevel + screen + "; wait 120000; key KeyExit; wait 2000"});
    }
    runs.push_back({"scanner", "key KeyPower; wait 1500; key KeyDown; key KeyOk; wait 60000; "
                               "key KeyF1; wait 60000; key KeyPower; key KeyF1"});
    ASSERT_GT(runs.size(), 60u);
    size_t checked = 0;
    for (const auto& [name, script] : runs) {
        SCOPED_TRACE(name);
        InProcessRun instrument([&checked](const FrameHashLog& log, const char* what) {
            ++checked;
            ASSERT_EQ(framebufferHash(), log.lastFrameHash())
                << "the framebuffer changed after frame " << log.frames() - 1 << " (" << what
                << ") without a present";
        });
        instrument.run(script);
        if (HasFatalFailure()) break;
    }
    EXPECT_GT(checked, 10000u) << "inputs checked";
}

// The tick's second step leaves the Level screen's frame as the first step drew it unless
// the redraw would change it: after every tick the frame shown is the Level screen of the
// state as it stands, with QAM bands only and with an OFDM or pilot band, whose levels the
// second step measures.
TEST(FrameHashes, TheLevelScreenAfterEveryTickIsTheOneItsStateDraws) {
    const struct {
        const char* why;
        uint8_t modes[3];
    } cases[] = {
        {"three QAM bands", {1, 1, 1}},
        {"pilot on AERO", {3, 1, 1}},
        {"OFDM on MID", {1, 2, 1}},
        {"pilot on MID, OFDM on LTE", {1, 3, 2}},
        {"no QAM band", {3, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        size_t ticks = 0;
        InProcessRun instrument([&ticks](const FrameHashLog& log, const char* what) {
            if (device.OperationMode != ModeDetector || device.ModeScreen != ScreenMeasuring ||
                device.displayType != DisplayLevel || std::string(what) != "a timer") {
                return;
            }
            ++ticks;
            std::vector<uint32_t> shown(device.display.framebuffer,
                                        device.display.framebuffer + kScreenPixels);
            drawLevelScreen();
            presentFrame();
            ASSERT_EQ(log.lastFrameHash(), hashBytes(shown.data(), shown.size() * 4))
                << "the frame after frame " << log.frames() - 2
                << " is not the Level screen of the state";
        });
        instrument.run("key KeyPower; wait 1500");
        for (int b = 0; b < 3; ++b) device.settings.bandMode[b] = c.modes[b];
        instrument.run("key KeyOk; key KeyF1; wait 30000");
        ASSERT_EQ(device.displayType, DisplayLevel);
        EXPECT_GT(ticks, 60u) << "timer expiries on the Level screen";
        if (HasFatalFailure()) break;
    }
}

// The same for the scanner: after every tick the view shown, graph or list, with max hold or
// an open drop-down, is the one its state draws.
TEST(FrameHashes, TheScannerViewAfterEveryTickIsTheOneItsStateDraws) {
    const struct {
        const char* why;
        const char* keys;
    } cases[] = {
        {"the graph view", ""},
        {"the list view", "; key KeyF1"},
        {"the list view, the marker moved", "; key KeyF1; key KeyDown; key KeyDown"},
        {"the graph view with max hold", "; key KeyF3"},
        {"the graph view with its drop-down open", "; key KeyOk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        size_t ticks = 0;
        InProcessRun instrument([&ticks](const FrameHashLog& log, const char* what) {
            if (device.OperationMode != ModeScanner || device.ModeScreen != ScreenMeasuring ||
                std::string(what) != "a timer") {
                return;
            }
            ++ticks;
            std::vector<uint32_t> shown(device.display.framebuffer,
                                        device.display.framebuffer + kScreenPixels);
            drawScannerView();
            presentFrame();
            ASSERT_EQ(log.lastFrameHash(), hashBytes(shown.data(), shown.size() * 4))
                << "the frame after frame " << log.frames() - 2
                << " is not the scanner view of the state";
        });
        instrument.run(std::string("key KeyPower; wait 1500; key KeyDown; key KeyOk; wait 2000") +
                       c.keys + "; wait 30000");
        ASSERT_EQ(device.OperationMode, ModeScanner);
        EXPECT_GT(ticks, 30u) << "timer expiries in the view";
        if (HasFatalFailure()) break;
    }
}

}  // namespace
