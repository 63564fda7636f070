/*
 * Checks how keys, internal events and timer expiries become state changes, timer requests and
 * presented frames. Each test sets the mode and screen fields it depends on, calls an entry point
 * such as `hostKey`, `processEvent` or `onTimer`, and reads the outcome from `device` and from
 * what `shell` recorded. A timer's expiry is played by calling `onTimer` with its number, so no
 * test waits. Recorded calls pile up, so tests clear them after arming timers to compare only what
 * follows.
 */
#include "instrument/events.h"

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "display/framebuffer.h"
#include "display/present_frame.h"
#include "runtime/device_state.h"

namespace {

using Call = RecordingPlatform::TimerCall;

// Order and length both count: an extra request, or a start before its stop, makes the lists
// differ. A stop is recorded with period 0.
bool sameCalls(const std::vector<Call>& a, const std::vector<Call>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].start != b[i].start || a[i].n != b[i].n || a[i].periodMs != b[i].periodMs) {
            return false;
        }
    }
    return true;
}

class EventsTest : public DeviceTest {
protected:
    // The base set-up runs first so that these values stand. The instrument must be on, or keys
    // would be dropped and the tick would stop itself; the colours expected below hold at full
    // brightness.
    void SetUp() override {
        DeviceTest::SetUp();
        device.deviceOn = 1;
        device.brightnessFactor = 1.0;
        device.fkeyMenuEnabled = 1;
        device.menuCursor = 1;
        device.demoMode = 1;
        initPalette();
        initDrawingState();
    }
};

TEST_F(EventsTest, ResultsBecomeTimerRequests) {
    struct Case {
        HandlerResult result;
        std::vector<Call> calls;
    };
    // An empty list is a check too: that result must request no timer at all.
    const Case cases[] = {
        {0, {}},
        {1, {{true, 2, 1000}, {true, 5, 1000}}},
        {2, {{true, 2, 1000}, {true, 5, 1000}}},
        {3, {}},
        {4, {{false, 2, 0}, {false, 5, 0}, {false, 6, 0}, {false, 7, 0}}},  // a mode left
        {5, {{true, 6, 1000}}},
        {8, {{true, 5, 1000}}},
        {9, {}},
        {20, {{true, 6, 1000}}},
        {27, {}},
        {64, {}},
    };
    for (const auto& c : cases) {
        shell.timerCalls.clear();
        applyResult(c.result);
        EXPECT_TRUE(sameCalls(shell.timerCalls, c.calls)) << "result " << c.result;
    }
    // Result 14 is kept out of the table because it shows in the power state, and it comes last
    // because it switches the instrument off.
    applyResult(14);
    EXPECT_EQ(device.deviceOn, 0);
}

TEST_F(EventsTest, GpsRefreshIsDroppedOnMeasurementScreensWithoutAFix) {
    // Measurement screens receive 150 only once a position has arrived.
    device.ScreenGroup = 1;  // the Trace group: the GPS step runs, no screen changes
    device.ModeScreen = 0;
    device.gpsFix = 0;
    shell.presentCount = 0;
    EXPECT_EQ(processEvent(EventGpsRefresh), 0);
    EXPECT_EQ(processEvent(EventTick), 0);
    EXPECT_EQ(device.gpsFix, 0);
    EXPECT_EQ(shell.presentCount, 2);  // every event presents the frame once
}

TEST_F(EventsTest, InternalEventsAreIgnoredWhileTheShutDownQuestionIsOpen) {
    device.shutdownPromptActive = 1;
    device.OperationMode = 1;
    device.ModeScreen = 1;
    // With the fix present, the open question is the only reason left for dropping the refresh.
    device.gpsFix = 1;
    EXPECT_EQ(processEvent(EventGpsRefresh), 0);
    EXPECT_EQ(device.ModeScreen, 1);
}

TEST_F(EventsTest, ServedPcConnectionTakesEventsAndKeepsKeysWaiting) {
    device.linkState = 160;
    EXPECT_EQ(processEvent(EventRedraw), 0);
    // While a PC is served, an event's code is left in `linkState` instead of being acted on.
    EXPECT_EQ(device.linkState, EventRedraw);
    hostKey(KeyDown);
    EXPECT_EQ(device.linkState, 23);
    // The key sits in slot 0 of the ring with nothing read yet, and the unmoved menu cursor shows
    // that it was not handled.
    EXPECT_EQ(device.keyRing.writePos, 0);
    EXPECT_EQ(device.keyRing.readPos, -1);
    EXPECT_EQ(device.menuCursor, 1);
}

TEST_F(EventsTest, KeysWhileOffDoNothingButPowerOn) {
    device.deviceOn = 0;
    for (KeyCode k : {KeyOk, KeyF1, KeyExit, Key5}) hostKey(k);
    // An untouched ring has its write position at -1, so no key was even stored for later.
    EXPECT_EQ(device.keyRing.writePos, -1);
    EXPECT_EQ(shell.presentCount, 0);
    EXPECT_TRUE(shell.timerCalls.empty());
}

TEST_F(EventsTest, TimerFiveInMeasurementScreensOnlySetsTheFix) {
    device.OperationMode = 1;
    device.ModeScreen = 3;
    device.gpsFix = 0;
    shell.presentCount = 0;
    onTimer(5);
    EXPECT_EQ(device.gpsFix, 1);
    // Every event presents a frame, so a count of 0 proves that the expiry set the fix directly.
    EXPECT_EQ(shell.presentCount, 0);  // no event was raised
    EXPECT_FALSE(shell.running(5));
}

TEST_F(EventsTest, ConnectionStepsChainTimersSixSevenAndFive) {
    device.OperationMode = 1;
    device.ModeScreen = 2;
    shell.startTimer(6, 1000);
    shell.timerCalls.clear();
    onTimer(6);
    // Each step stops its own timer before starting the next: 6 starts 7, and 7 starts 5.
    EXPECT_TRUE(sameCalls(shell.timerCalls, {{false, 6, 0}, {true, 7, 1000}}));
    shell.timerCalls.clear();
    onTimer(7);
    EXPECT_TRUE(sameCalls(shell.timerCalls, {{false, 7, 0}, {true, 5, 1000}}));
}

TEST_F(EventsTest, StepsDueWhileTheShutDownQuestionIsOpenComeOnceItCloses) {
    // The scanner's start screen waits for its one-second step and takes no key, not even
    // KeyExit: a step lost to the question would leave it there for good.
    device.fkeyMenuEnabled = 0;
    device.OperationMode = 2;
    device.ModeScreen = 0;
    shell.startTimer(2, 1000);
    shell.startTimer(5, 1000);
    hostKey(KeyPower);
    ASSERT_EQ(device.shutdownPromptActive, 1);
    onTimer(5);
    // The expiry is put off, not used up: the timer keeps running and the screen stays at 0 until
    // a later expiry finds the question closed.
    EXPECT_TRUE(shell.running(5));
    EXPECT_EQ(device.ModeScreen, 0);
    hostKey(KeyF4);
    onTimer(5);
    EXPECT_FALSE(shell.running(5));
    EXPECT_EQ(device.ModeScreen, 3);

    // The connection steps' chain waits the same way.
    device.OperationMode = 1;
    device.ModeScreen = 2;
    shell.startTimer(6, 1000);
    hostKey(KeyPower);
    shell.timerCalls.clear();
    // Two expiries under the question leave no trace, and the single one after it makes the step
    // happen once.
    onTimer(6);
    onTimer(6);
    EXPECT_TRUE(shell.timerCalls.empty());
    EXPECT_TRUE(shell.running(6));
    hostKey(KeyF4);
    onTimer(6);
    // The list was last cleared before the question closed, so this also shows that answering it
    // requests no timer.
    EXPECT_TRUE(sameCalls(shell.timerCalls, {{false, 6, 0}, {true, 7, 1000}}));
}

TEST_F(EventsTest, TickStopsItselfOnceTheInstrumentIsOff) {
    shell.startTimer(2, 1000);
    onTimer(2);
    // While the instrument is on, an expiry leaves the tick running; it repeats without being
    // started again.
    EXPECT_TRUE(shell.running(2));
    device.deviceOn = 0;
    onTimer(2);
    EXPECT_FALSE(shell.running(2));
}

TEST_F(EventsTest, LinkPollStopsWhileAConnectionIsServed) {
    shell.startTimer(1, 100);
    onTimer(1);
    EXPECT_TRUE(shell.running(1));
    device.linkState = 160;
    onTimer(1);
    EXPECT_FALSE(shell.running(1));
}

TEST_F(EventsTest, ExpiriesWhileAPcIsServedWaitAndComeInTheirOrder) {
    device.linkState = 162;
    shell.startTimer(6, 1000);
    shell.startTimer(4, 1000);
    shell.timerCalls.clear();
    // Timers 6 and 4 expire twice and timer 2 once. Repeats merge, and the order of first expiry
    // is kept: 6, 4, 2.
    for (int32_t n : {6, 4, 6, 2, 4}) onTimer(n);
    EXPECT_TRUE(shell.timerCalls.empty());  // nothing happened, nothing stopped
    EXPECT_EQ(device.linkState, 162);       // the PC's transfer goes on
    EXPECT_EQ(device.menuCursor, 1);
    releaseHeldTimers();  // still serving: they keep waiting
    EXPECT_TRUE(shell.timerCalls.empty());

    device.linkState = 0;
    releaseHeldTimers();
    // Timer 6 first (stops itself, starts 7), then timer 4 (stops itself, draws the menu);
    // each once, and the tick once.
    EXPECT_TRUE(sameCalls(shell.timerCalls, {{false, 6, 0}, {true, 7, 1000}, {false, 4, 0}}));
    EXPECT_EQ(pixel(1, 280), 0x8B2B2Bu);
    shell.timerCalls.clear();
    // A second release finds nothing: the first one emptied the list of waiting expiries.
    releaseHeldTimers();
    EXPECT_TRUE(shell.timerCalls.empty());
}

TEST_F(EventsTest, StartupScreenEndsWithTheModeMenu) {
    shell.startTimer(4, 1000);
    device.menuCursor = 1;
    onTimer(4);
    EXPECT_FALSE(shell.running(4));
    EXPECT_GT(shell.presentCount, 0);
    // The mode menu's first row is selected: ink background, white text.
    EXPECT_EQ(pixel(1, 280), 0x8B2B2Bu);
}

TEST_F(EventsTest, LowBatteryNoticeIsLaidOverPresentedFrames) {
    clearScreen();
    // 24 is the highest level that brings the notice; 25, tried below, does not.
    device.batteryLevel = 24;
    presentFrame();
    ASSERT_EQ(shell.lastFrame.size(), static_cast<size_t>(kScreenPixels));
    // The red box spans y 127..155, the yellow one y 99..127, both x 21..218.
    EXPECT_EQ(shell.lastFrame[(319 - 140) * 240 + 25], 0xFB0000u);
    // Frame rows run from the top while y counts from the bottom, so y 110 is row 209, and x 25
    // there is element 50185.
    EXPECT_EQ(shell.lastFrame[(319 - 110) * 240 + 25], 0xFBFB00u);
    // Column 21 is the box's first, so column 20 still holds index 1, the cleared background, as
    // does y 160 above the red box.
    EXPECT_EQ(indexAt(21, 110), 0);
    EXPECT_EQ(indexAt(20, 110), 1);
    EXPECT_EQ(indexAt(25, 160), 1);

    clearScreen();
    device.batteryLevel = 25;
    presentFrame();
    // This point lies inside the red box at level 24; background here means that no box was drawn.
    EXPECT_EQ(indexAt(25, 140), 1);
}

}  // namespace
