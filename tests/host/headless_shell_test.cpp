/*
 * Drives a `HeadlessShell` inside the test process, with no PC and no child process, and checks
 * what comes out of it. Clicks and timer expiries arrive in two lists that the fixture's callbacks
 * fill, so a test sees both the values and their order. Shell time moves only when a test calls
 * `wait` or `serve`, and the UTC clock follows it from the start given to `makeShell`. The device
 * state is global, so it is reset before each test; a framebuffer written by one test would
 * otherwise show in the next.
 */
#include "host/headless/headless_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/utc_clock.h"
#include "runtime/device_state.h"
#include "runtime/display_state.h"

namespace {

// A shell whose clicks and expiries are recorded instead of reaching the firmware.
class HeadlessShellTest : public ::testing::Test {
protected:
    void SetUp() override { resetDeviceState(); }

    // The callbacks capture the fixture, not the shell, so they keep pointing at the same lists
    // wherever the returned shell ends up.
    HeadlessShell makeShell(int64_t clockStart = 0) {
        return HeadlessShell(clockStart, {[this](KeyCode k) { keys.push_back(k); },
                                          [this](int32_t n) { expiries.push_back(n); }});
    }

    std::vector<int> keys;
    std::vector<int32_t> expiries;
};

bool sameTime(const UtcTime& a, const UtcTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

// 229 lies 38 pixels from both neighbours' centres (191 and 267), so neither takes the click.
// `pressKey` goes by code and needs no point on the face.
TEST_F(HeadlessShellTest, ClickOnAKeyDeliversItsCodeAndOffKeysNothing) {
    HeadlessShell shell = makeShell();
    shell.click(125, 687);  // KeyPower
    shell.click(303, 593);  // KeyOk
    shell.click(229, 463);  // between KeyF1 and KeyF2
    shell.click(125, 707);  // 20 pixels below KeyPower
    shell.click(417, 444);  // 19 pixels above KeyF4
    shell.pressKey(KeyExit);
    EXPECT_EQ(keys, (std::vector<int>{KeyPower, KeyOk, KeyF4, KeyExit}));
}

// Timers repeat until stopped: timer 1 expires at 100 and 200, is stopped at 250, and timer 2
// expires at 1000, the very end of the second wait.
TEST_F(HeadlessShellTest, WaitFiresTimersStartedThroughThePlatform) {
    HeadlessShell shell = makeShell();
    Platform& p = shell;
    p.startTimer(2, 1000);
    p.startTimer(1, 100);
    shell.wait(250);
    p.stopTimer(1);
    shell.wait(750);
    EXPECT_EQ(expiries, (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ(shell.timers().now(), 1000);
}

// Timer 3 is due at 20, 40 and 60, timer 1 at 30 and 60; at 60 both are due and 1 is expected
// first.
TEST_F(HeadlessShellTest, ServeFiresTheSameExpiriesAsWait) {
    HeadlessShell shell = makeShell();
    shell.startTimer(3, 20);
    shell.startTimer(1, 30);
    shell.serve(65);
    EXPECT_EQ(expiries, (std::vector<int32_t>{3, 1, 3, 1, 3}));
    EXPECT_EQ(shell.timers().now(), 65);
}

TEST_F(HeadlessShellTest, HostClockMovesWithShellTimeAcrossDateChanges) {
    int64_t start = 0;
    ASSERT_TRUE(parseUtcTimestamp("2024-12-31T23:59:58Z", start));
    HeadlessShell shell = makeShell(start);
    EXPECT_TRUE(sameTime(shell.utcNow(), {2024, 12, 31, 23, 59, 58}));
    // At 1999 ms the clock stands at 59.999 seconds, which is cut to 59, not rounded; one more
    // millisecond changes the year.
    shell.wait(1999);
    EXPECT_TRUE(sameTime(shell.utcNow(), {2024, 12, 31, 23, 59, 59}));
    shell.wait(1);
    EXPECT_TRUE(sameTime(shell.utcNow(), {2025, 1, 1, 0, 0, 0}));
    // 31 days of January and 28 of February 2025 make 59. The product, 5097600000, does not fit 32
    // bits, hence the `LL`.
    shell.wait(59 * 86400 * 1000LL);
    EXPECT_TRUE(sameTime(shell.utcNow(), {2025, 3, 1, 0, 0, 0}));
    shell.serve(5);
    EXPECT_TRUE(sameTime(shell.utcNow(), {2025, 3, 1, 0, 0, 0}));
}

TEST_F(HeadlessShellTest, ShownFrameIsTheFramebufferUntilSomethingIsPresented) {
    HeadlessShell shell = makeShell();
    EXPECT_EQ(shell.shownFrame(), device.display.framebuffer);
    EXPECT_TRUE(std::all_of(shell.shownFrame(), shell.shownFrame() + kScreenPixels,
                            [](uint32_t p) { return p == 0; }));

    std::vector<uint32_t> frame(kScreenPixels);
    // The product wraps at 32 bits and is then masked to 24; the multiplier is odd, so
    // neighbouring pixels differ and a shifted frame would be noticed.
    for (int i = 0; i < kScreenPixels; ++i) frame[i] = uint32_t(i) * 2654435761u & 0xffffff;
    shell.present(frame.data());
    // The shown frame is read where it was presented, without a copy: the firmware presents
    // after all its drawing (FrameHashes.TheFirmwarePresentsAfterAllItsDrawing).
    std::memset(device.display.framebuffer, 0x7f, sizeof device.display.framebuffer);
    EXPECT_EQ(shell.shownFrame(), frame.data());
    for (int i = 0; i < kScreenPixels; ++i) {
        ASSERT_EQ(shell.shownFrame()[i], uint32_t(i) * 2654435761u & 0xffffff) << i;
    }
}

}  // namespace
