// The session the window and the browser page share: a recording started afresh restarts the
// instrument with its clock going on, and the controls chosen go into it.
#include "host/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/device_state.h"
#include "runtime/platform.h"

namespace fs = std::filesystem;

namespace {

// Has to name the same second as the "clock" text looked for in the recording below, so change the
// two together.
constexpr int64_t kClock = 1772438709;  // 2026-03-02T08:05:09Z

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id keep tests run in parallel out of each other's folder.
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("Session-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        home = fs::current_path();
        fs::current_path(dir);
        setPlatform(&session);
    }
    void TearDown() override {
        // The session is a member and dies with the fixture, so the global platform pointer is
        // cleared first.
        setPlatform(nullptr);
        fs::current_path(home);
        std::error_code ec;
        // A failed test keeps its folder for inspection.
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    static std::string readText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
    fs::path home;
    int frames = 0;
    std::vector<std::string> said;
    // Declared last because its callbacks write to `frames` and `said`, which must outlive it. It
    // starts 100 seconds before kClock, so a restart that fell back to the starting clock would
    // show.
    Session session{[] { return kClock - 100; },
                    {[this](const uint32_t*) { ++frames; },
                     {},
                     [this](const std::string& line) { said.push_back(line); }}};
};

TEST_F(SessionTest, ARecordingStartedAfreshStopsTheTimersAndGoesOnFromTheClock) {
    session.controls().setClock(kClock);
    session.startTimer(7, 1000);
    ASSERT_TRUE(session.recordAfresh([](std::string&) { return std::string("rec.txt"); }));
    EXPECT_FALSE(session.timers().running(7));
    EXPECT_EQ(frames, 1) << "the black screen of a restarted instrument";
    EXPECT_EQ(device.deviceOn, 0);
    EXPECT_EQ(session.controls().clockSeconds(), kClock);
    EXPECT_TRUE(session.recording());
    // Set after the recording began, so it must appear as an entry; the search below includes both
    // newlines to match a whole line.
    session.controls().setBattery(20);
    EXPECT_TRUE(session.stopRecording());
    EXPECT_FALSE(session.recording());
    EXPECT_EQ(said,
              (std::vector<std::string>{"recording into rec.txt", "recording saved to rec.txt"}));
    // The relative name lands in `dir` because SetUp made that the current folder.
    const std::string text = readText(dir / "rec.txt");
    EXPECT_NE(text.find("clock 2026-03-02T08:05:09Z"), std::string::npos) << text;
    EXPECT_NE(text.find("\nbattery 20\n"), std::string::npos) << text;
}

TEST_F(SessionTest, ARecordingWithoutAFileSaysWhyAndRecordsNothing) {
    // An empty name means there is no file; the reason left in `error` ends the message.
    EXPECT_FALSE(session.recordAfresh([](std::string& error) {
        error = "no room";
        return std::string();
    }));
    EXPECT_FALSE(session.recording());
    EXPECT_EQ(said, (std::vector<std::string>{"cannot start a recording: no room"}));
}

}  // namespace
