// The Leakage detector as a user works it in the headless shell from the default store: the
// server question, the GPS wait, the connection steps one second apart, the measurement
// screens on the simulated drive and the way back to the mode menu.
#include <gtest/gtest.h>

#include <vector>

#include "device_fixture.h"
#include "host/headless/headless_shell.h"
#include "instrument/events.h"
#include "runtime/device_state.h"

namespace {

struct Expiry {
    int32_t timer;
    int64_t atMs;
};

class DetectorSessionTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(copyDefaultStore());
        setPlatform(&headless);
    }

    // Palette index of a logical pixel of the last presented frame.
    uint8_t shownIndex(int x, int y) const { return indexAt(x, y); }
    int countIn(int x0, int y0, int x1, int y1, uint8_t c) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += indexAt(x, y) == c;
        }
        return n;
    }

    // Powers on, waits for the mode menu and answers the server question with "Yes".
    void enterDetector() {
        headless.pressKey(KeyPower);
        headless.wait(1500);
        ASSERT_EQ(device.OperationMode, 0);
        headless.pressKey(KeyOk);  // "1.Leakage detector"
        ASSERT_EQ(device.OperationMode, 1);
        ASSERT_EQ(device.ModeScreen, 0);
        headless.pressKey(KeyF1);  // "Yes"
        ASSERT_EQ(device.ModeScreen, 1);
    }

    std::vector<Expiry> expiries;
    HeadlessShell headless{1772438709,  // 2026-03-02 08:05:09 UTC
                           {hostKey, [this](int32_t n) {
                                expiries.push_back({n, headless.timers().now()});
                                onTimer(n);
                            }}};
};

TEST_F(DetectorSessionTest, ConnectionStepsFollowOneSecondApart) {
    enterDetector();
    const int64_t t0 = headless.timers().now();
    headless.wait(1000);  // timer 5: the fix, the wait ends, the connecting notice
    EXPECT_EQ(device.gpsFix, 1);
    EXPECT_EQ(device.ModeScreen, 2);
    headless.wait(1000);  // event 120
    EXPECT_EQ(device.workOrders.connectionNotice, 2);
    headless.wait(1000);  // event 122: "Connection - OK" in green
    EXPECT_EQ(device.workOrders.connectionNotice, 0);
    EXPECT_GT(countIn(0, 150, 239, 210, 3), 0);
    EXPECT_EQ(device.ModeScreen, 2);
    headless.wait(1000);  // event 104, then 150: the download and the Level screen
    EXPECT_EQ(device.ModeScreen, 3);
    EXPECT_EQ(device.displayType, 0);
    EXPECT_EQ(device.files.workOrderCount, 5);
    EXPECT_EQ(device.map.trackPos, 1);  // event 150 followed at once and logged a point

    std::vector<int32_t> steps;
    std::vector<int64_t> at;
    for (const Expiry& e : expiries) {
        if (e.timer == 6 || e.timer == 7 || e.timer == 5) {
            steps.push_back(e.timer);
            at.push_back(e.atMs - t0);
        }
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{5, 6, 7, 5}));
    EXPECT_EQ(at, (std::vector<int64_t>{1000, 2000, 3000, 4000}));
}

TEST_F(DetectorSessionTest, FiveSecondsLaterTheDriveShowsTheLeakOnEveryScreen) {
    enterDetector();
    headless.wait(5000);
    ASSERT_EQ(device.ModeScreen, 3);
    // Level screen: GPS-OK in green and the three configured bands with level and noise.
    EXPECT_GT(countIn(190, 288, 239, 299, 5), 0);
    const DetectorState& d = device.detector;
    for (int b = 0; b < 3; ++b) EXPECT_EQ(d.activeBandMode[b], 1) << b;
    EXPECT_GT(d.levelField[0], 0);
    EXPECT_GT(d.noiseField[0], 0);
    EXPECT_GT(countIn(84, 233, 199, 272, 0), 0);  // AERO's level in large digits

    headless.pressKey(KeyF1);  // Signal
    EXPECT_EQ(device.displayType, 1);
    EXPECT_EQ(d.qamResult.bandState[d.selectedBand], 2);
    EXPECT_NEAR(d.bandDelay[d.selectedBand], 200000, 10);  // 200.000 give or take
    EXPECT_GT(countIn(26, 72, 160, 83, 5), 0);             // "Leakage detected"
    headless.wait(3000);
    EXPECT_NEAR(d.bandDelay[d.selectedBand], 200000, 10);

    headless.pressKey(KeyF3);  // Graph
    EXPECT_EQ(device.displayType, 2);
    EXPECT_EQ(indexAt(226, 190), 0);  // the frame's right edge
    headless.pressKey(KeyF3);         // Map display
    EXPECT_EQ(device.displayType, 3);
    headless.wait(2000);

    headless.pressKey(KeyExit);
    EXPECT_EQ(device.detector.exitQuestionOpen, 1);
    headless.pressKey(KeyF1);  // "Yes"
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.menuCursor, 1);
    EXPECT_FALSE(headless.timers().running(2));
}

// Guards a confirmed report dropped while the screen said "Uploading report": the route
// started over between the question and its answer.
TEST_F(DetectorSessionTest, AReportConfirmedAfterTheRouteStartsOverIsSent) {
    enterDetector();
    headless.wait(5000);
    headless.pressKey(KeyF3);  // Map display
    headless.wait(26500);
    ASSERT_GE(device.world.currentWorkOrder, 0);
    const int32_t asked = device.files.workOrderList[device.world.currentWorkOrder].leakId;
    for (KeyCode k : {Key1, KeyDown, KeyOk, KeyOk}) headless.pressKey(k);
    ASSERT_EQ(device.workOrders.reportQuestionOpen, 1);
    headless.wait(5000);
    ASSERT_EQ(device.world.currentWorkOrder, -1);  // the route has started over
    headless.pressKey(KeyF1);                      // "Send report"
    EXPECT_EQ(device.workOrders.reportCount, 1);
    EXPECT_EQ(device.workOrders.report[0].leakId, asked);
    EXPECT_EQ(device.world.sentCount, 1);
    EXPECT_EQ(device.world.sentLeakList[0].leakId, asked);
    EXPECT_EQ(device.files.workOrderCount, 4);
    headless.wait(10000);  // the next round brings the next work order, not the sent one
    ASSERT_GE(device.world.currentWorkOrder, 0);
    EXPECT_NE(device.files.workOrderList[device.world.currentWorkOrder].leakId, asked);
}

// The drive starting its route over closes the close-leak drop-down of the leak it was at,
// through the detector's table of overlays: the map display's own keys work again.
TEST_F(DetectorSessionTest, TheRouteStartingOverClosesTheCloseLeakDropDown) {
    enterDetector();
    headless.wait(5000);
    headless.pressKey(KeyF3);  // Map display
    headless.wait(26500);
    ASSERT_GE(device.world.currentWorkOrder, 0);
    headless.pressKey(Key1);  // "1.Close leak"
    ASSERT_EQ(device.dropDownOpen, 1);
    headless.wait(5000);
    ASSERT_EQ(device.world.currentWorkOrder, -1);  // the route has started over
    EXPECT_EQ(device.dropDownOpen, 0);
    headless.pressKey(KeyF1);  // the map's "Level", not a move in the drop-down
    EXPECT_EQ(device.displayType, 0);
}

// Guards a flat line at 0 dBmV/m on the Graph screen opened before the first measured
// second, drawn from OFDM history entries never written.
TEST_F(DetectorSessionTest, GraphOpenedBeforeTheFirstSecondDrawsNoUnmeasuredLevel) {
    headless.pressKey(KeyPower);
    headless.wait(1500);
    SettingsBlock& s = device.settings;
    s.bandMode[0] = 1;
    s.bandMode[1] = 2;
    s.bandMode[2] = 2;
    headless.pressKey(KeyOk);
    headless.pressKey(KeyF1);
    headless.wait(4200);
    ASSERT_EQ(device.ModeScreen, 3);
    headless.pressKey(KeyF4);  // Graph
    ASSERT_EQ(device.displayType, 2);
    // 0 dBmV/m lies on the frame's top line: it stays black, without MID's or LTE's colour.
    EXPECT_EQ(countIn(27, 280, 225, 280, 7), 0);
    EXPECT_EQ(countIn(27, 280, 225, 280, 5), 0);
    EXPECT_EQ(countIn(27, 280, 225, 280, 0), 199);
}

}  // namespace
