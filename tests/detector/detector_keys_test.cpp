// The measurement screens' keys and events: each screen's key map, the exit and save
// questions over them, the error screens and the connection screen's events.
#include "detector/detector_keys.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "detector/connection_keys.h"
#include "detector/detection.h"
#include "detector/detector_screen.h"
#include "detector/level_screen.h"
#include "detector/server_events.h"
#include "detector_screen_fixture.h"
#include "instrument/dispatch.h"
#include "menus/mode_menu.h"

namespace {

// Sends key and event codes to the measurement and connection screens, then checks return codes,
// shared device state and pixels. Measurement screens are chosen by device.displayType: 0 is
// Level, 1 Signal and 2 Graph. Most cases call measurementKeys() directly, while
// dispatchInternal() first picks the handler from the device's screen state, where ModeScreen 2 is
// the connection and 3 the measurement. Open questions and error screens are flags in device, and
// they decide which handler gets the next key, so the order of calls within a test matters. A
// return of 4 means the mode was left, with OperationMode back at 0.
class DetectorKeysTest : public DetectorScreenTest {
protected:
    void SetUp() override {
        // The base set-up puts the device on a measurement screen with three QAM bands, detection
        // thresholds of -60 and calibrations of -110. The values below build on those.
        DetectorScreenTest::SetUp();
        device.displayType = 0;
        // A trace value of 2^28 is about 84.3 dB, and with the calibration of -110 that gives
        // -25.7 dB. This lies above the threshold of -60, so a tick detects a leak on band 0.
        device.detector.trace1[2050] = 1 << 28;
        device.detector.trace2[2050] = 1 << 28;
        device.settings.leakLowLevel = 0;  // -60: the simulated -25 dBmV/m raises code 9
        device.settings.leakHighLevel = 10;
    }

    // Pilot on AERO, OFDM on MID and LTE, each with a peak pair the engine detects.
    static void setDetectedOfdmBands() {
        // None of these modes is 1, so setBands() leaves qamBandCount at 0 and the levels come
        // from the OFDM side.
        setBands(3, 2, 2);
        for (int b = 0; b < 3; ++b) {
            // Both peaks of a pair get the same power and differ only in position, 2100 against
            // 2058.
            device.detector.peakPower[b][0] = device.detector.peakPower[b][1] = 100000;
            device.detector.peakPosition[b][0] = 2100;
            device.detector.peakPosition[b][1] = 2058;
        }
    }
};

TEST_F(DetectorKeysTest, LevelScreenKeysNeedAQamBandForSignalAndGraph) {
    struct Case {
        uint8_t qamMode;  // mode of every band
        KeyCode key;
        int32_t displayType;
    };
    const Case cases[] = {{1, KeyF1, 1}, {1, KeyF4, 2}, {2, KeyF1, 0},
                          {2, KeyF4, 0}, {1, KeyOk, 0}, {1, EventTickSecond, 0}};
    for (const Case& c : cases) {
        // Mode 1 puts QAM on all three bands. Mode 2 gives 0, 2, 2, so the QAM count is 0 and F1
        // and F4 must leave the Level screen in place.
        setBands(c.qamMode == 1 ? 1 : 0, c.qamMode, c.qamMode == 1 ? 1 : 2);
        device.displayType = 0;
        EXPECT_EQ(measurementKeys(c.key), 0);
        EXPECT_EQ(device.displayType, c.displayType) << int(c.key);
    }
    // F2 switches ISM on and stays on the Level screen. Starting from 0 makes the expected 1 a
    // real change.
    device.detector.ismOn = 0;
    measurementKeys(KeyF2);
    EXPECT_EQ(device.detector.ismOn, 1);
    EXPECT_EQ(device.displayType, 0);
}

TEST_F(DetectorKeysTest, SignalArrowsMoveToTheNextQamBandCyclically) {
    struct Case {
        uint8_t modes[3];
        uint8_t from;
        KeyCode key;
        uint8_t to;
    };
    // The search steps past bands whose mode is not 1 and wraps at both ends. With modes 1, 1, 0,
    // Left from band 0 wraps to band 2, which is off, and goes on to band 1. With 1, 3, 2 band 0
    // is the sole QAM band, so both arrows come back to it.
    const Case cases[] = {
        {{1, 1, 1}, 0, KeyLeft, 2},  {{1, 1, 1}, 2, KeyLeft, 1},  {{1, 1, 1}, 1, KeyLeft, 0},
        {{1, 1, 1}, 0, KeyRight, 1}, {{1, 1, 1}, 1, KeyRight, 2}, {{1, 1, 1}, 2, KeyRight, 0},
        {{1, 1, 0}, 0, KeyLeft, 1},  {{0, 1, 1}, 1, KeyRight, 2}, {{1, 0, 1}, 2, KeyRight, 0},
        {{1, 3, 2}, 0, KeyLeft, 0},  {{1, 3, 2}, 0, KeyRight, 0}, {{0, 2, 1}, 2, KeyLeft, 2},
    };
    device.displayType = 1;
    for (const Case& c : cases) {
        setBands(c.modes[0], c.modes[1], c.modes[2]);
        device.detector.selectedBand = c.from;
        measurementKeys(c.key);
        EXPECT_EQ(device.detector.selectedBand, c.to)
            << int(c.modes[0]) << int(c.modes[1]) << int(c.modes[2]) << " from " << int(c.from);
    }
    EXPECT_EQ(device.displayType, 1);
}

TEST_F(DetectorKeysTest, SignalAndGraphSwitchScreensAndSave) {
    struct Case {
        int32_t from;
        KeyCode key;
        int32_t to;
    };
    // The same key means different things on the two screens: F2 goes from Graph to Signal but
    // does nothing on Signal, where F3 leads to Graph.
    const Case cases[] = {{1, KeyF1, 0}, {1, KeyF3, 2}, {1, KeyF2, 1}, {1, KeyUp, 1},
                          {2, KeyF1, 0}, {2, KeyF2, 1}, {2, KeyOk, 2}};
    for (const Case& c : cases) {
        device.displayType = c.from;
        measurementKeys(c.key);
        EXPECT_EQ(device.displayType, c.to) << c.from << " key " << int(c.key);
    }
    for (int32_t screen : {1, 2}) {
        device.displayType = screen;
        measurementKeys(KeyF4);
        // indexPlaneFrozen doubles as the sign that the save question is open. The first F4 sets
        // it, and the second is then taken as the answer "No" instead of a new save.
        EXPECT_EQ(device.display.indexPlaneFrozen, 1);
        measurementKeys(KeyF4);  // "No"
        EXPECT_EQ(device.display.indexPlaneFrozen, 0);
        EXPECT_EQ(device.displayType, screen);
    }
}

TEST_F(DetectorKeysTest, TicksMeasureUnderTheExitQuestionWhichStays) {
    // The Level screen must be drawn first so that the snapshot below holds the question over a
    // complete picture.
    drawLevelScreen();
    EXPECT_EQ(measurementKeys(KeyExit), 0);
    EXPECT_EQ(device.detector.exitQuestionOpen, 1);
    const std::vector<uint8_t> asked = indices();
    // The question blocks keys but not measurement: the tick still adds one track entry and finds
    // the leak on band 0. The alarm code must get through to the caller even while nothing is
    // redrawn.
    EXPECT_EQ(measurementKeys(EventTick), 9);  // measured, logged and the alarm returned
    EXPECT_EQ(device.map.trackPos, 1);
    EXPECT_EQ(device.detector.qamResult.bandState[0], 2);
    EXPECT_EQ(detectorSecondStep(), 0);
    EXPECT_EQ(measurementKeys(KeyF2), 0);
    EXPECT_EQ(device.detector.ismOn, 0);   // keys other than the answers do nothing
    EXPECT_EQ(indices(), asked);           // and nothing redraws: the question stays
    EXPECT_EQ(measurementKeys(KeyF4), 0);  // "No"
    EXPECT_EQ(device.detector.exitQuestionOpen, 0);
    // "No" has to redraw the screen, or the question's box would remain visible after its flag is
    // cleared.
    EXPECT_NE(indices(), asked);
    EXPECT_EQ(device.displayType, 0);

    measurementKeys(KeyExit);
    EXPECT_EQ(measurementKeys(KeyF1), 4);  // "Yes" leaves the mode
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.ModeScreen, 0);
    EXPECT_EQ(device.detector.exitQuestionOpen, 0);
}

TEST_F(DetectorKeysTest, ExitQuestionOverTheSaveQuestionLeavesItPending) {
    // The directory must exist for the iterator below, which throws on a missing path. The count
    // takes in any .bmp there, so the expected 1 also needs a directory that starts without one.
    std::filesystem::create_directories("trace/Leakage detector");
    device.displayType = 1;
    measurementKeys(KeyF4);
    ASSERT_EQ(device.display.indexPlaneFrozen, 1);
    measurementKeys(KeyExit);
    EXPECT_EQ(device.detector.exitQuestionOpen, 1);
    // With both questions open, F4 answers the exit question alone. If the save question took it
    // too, indexPlaneFrozen would drop to 0 and the F1 below would switch to Level instead of
    // saving.
    measurementKeys(KeyF4);  // "No" to the exit question
    EXPECT_EQ(device.display.indexPlaneFrozen, 1);
    measurementKeys(KeyF1);  // "Yes" to the save question
    EXPECT_EQ(device.display.indexPlaneFrozen, 0);
    EXPECT_EQ(device.displayType, 1);
    int traces = 0;
    for (const auto& e : std::filesystem::directory_iterator("trace/Leakage detector")) {
        traces += e.path().extension() == ".bmp";
    }
    EXPECT_EQ(traces, 1);
}

// Guards a save question left pending but no longer shown: the screen stopped, "Graph" did
// nothing and "Level" wrote a trace the user never saw a question for.
TEST_F(DetectorKeysTest, NoToTheExitQuestionShowsThePendingSaveQuestionAgain) {
    for (int32_t screen : {1, 2}) {
        device.displayType = screen;
        drawDetectorScreen();
        measurementKeys(KeyF4);  // "Save"
        ASSERT_EQ(device.display.indexPlaneFrozen, 1);
        // The comparison uses the framebuffer, since the index plane is marked frozen while the
        // save question is pending.
        const std::vector<uint32_t> asked = frame();
        measurementKeys(KeyExit);
        EXPECT_NE(frame(), asked);
        measurementKeys(KeyF4);  // "No" to the exit question
        EXPECT_EQ(device.detector.exitQuestionOpen, 0);
        EXPECT_EQ(device.display.indexPlaneFrozen, 1);
        EXPECT_EQ(frame(), asked) << screen;  // the save question over the screen, as before
        measurementKeys(KeyF4);               // "No" to the save question
        EXPECT_EQ(device.display.indexPlaneFrozen, 0);
        EXPECT_EQ(device.displayType, screen);
    }
}

TEST_F(DetectorKeysTest, LeavingUnderAPendingSaveQuestionDropsIt) {
    device.displayType = 2;
    measurementKeys(KeyF4);
    ASSERT_EQ(device.display.indexPlaneFrozen, 1);
    measurementKeys(KeyExit);
    EXPECT_EQ(measurementKeys(KeyF1), 4);
    // The pending save must be dropped before the mode menu is drawn, otherwise the menu would not
    // reach the frozen index plane.
    EXPECT_EQ(device.display.indexPlaneFrozen, 0);
    // The mode menu reached the index plane, so a trace saved from it shows the menu.
    const std::vector<uint8_t> menu = indices();
    // A mode menu drawn alone on a cleared screen is the reference. The snapshot has to be taken
    // before this, as clearing wipes the picture under test.
    clearScreen();
    drawModeMenu();
    EXPECT_EQ(indices(), menu);
}

TEST_F(DetectorKeysTest, AfterAnErrorScreenOnlyExitAndF4DoAnythingAndBothLeave) {
    for (KeyCode error : {KeyCode{105}, KeyCode{108}, KeyCode{109}}) {
        // Each round ends by leaving the mode, so the measuring state and the error flag are set
        // up afresh for the next code.
        device.OperationMode = 1;
        device.ModeScreen = 3;
        device.workOrders.connectionErrorShown = 0;
        EXPECT_EQ(measurementKeys(error), 0);
        EXPECT_EQ(device.workOrders.connectionErrorShown, 1);
        const int32_t pos = device.map.trackPos;
        const std::vector<uint8_t> shown = indices();
        // Unlike the exit question, an error screen also stops measurement: the tick returns 0 and
        // trackPos does not move.
        EXPECT_EQ(measurementKeys(EventTick), 0);
        EXPECT_EQ(measurementKeys(KeyF1), 0);
        EXPECT_EQ(device.map.trackPos, pos);
        EXPECT_EQ(indices(), shown);
        // Code 108 is left with Exit and the other two with F4, so both ways out are covered.
        EXPECT_EQ(measurementKeys(error == 108 ? KeyExit : KeyF4), 4);
        EXPECT_EQ(device.OperationMode, 0);
    }
}

TEST_F(DetectorKeysTest, TheSecondStepNeitherMeasuresNorRedrawsOverAnErrorScreen) {
    setDetectedOfdmBands();
    device.displayType = 0;
    EXPECT_EQ(measurementKeys(108), 0);
    const std::vector<uint8_t> shown = indices();
    const int32_t historyPos = device.detector.ofdmHistoryPos;
    // The same bands without an error screen reach bandState 2 on this event, as the last test
    // shows. A state of 0 and an unmoved history position therefore mean that the engine was not
    // run.
    EXPECT_EQ(dispatchInternal(EventTickSecond), 0);
    EXPECT_EQ(device.detector.ofdmResult.bandState[1], 0);
    EXPECT_EQ(device.detector.ofdmHistoryPos, historyPos);
    EXPECT_EQ(indices(), shown);  // the error screen stays
}

TEST_F(DetectorKeysTest, LeavingFromAnErrorScreenUnderTheExitQuestionClosesIt) {
    // Guards a question left open for the next entry, where it swallowed every key.
    measurementKeys(KeyExit);
    ASSERT_EQ(device.detector.exitQuestionOpen, 1);
    // The error screen now lies over the open exit question, so the Exit below leaves at once
    // instead of being held back by the question.
    measurementKeys(105);
    EXPECT_EQ(measurementKeys(KeyExit), 4);
    EXPECT_EQ(device.detector.exitQuestionOpen, 0);

    // Enters the mode again by hand, without touching exitQuestionOpen. F2 switching ISM on then
    // proves that no old question is holding back the keys.
    device.OperationMode = 1;
    device.ModeScreen = 3;
    device.workOrders.connectionErrorShown = 0;
    device.displayType = 0;
    EXPECT_EQ(measurementKeys(KeyF2), 0);
    EXPECT_EQ(device.detector.ismOn, 1);
}

TEST_F(DetectorKeysTest, PositionEventRedrawsOnlyTheGraph) {
    for (int32_t screen : {0, 1, 2}) {
        device.displayType = screen;
        drawDetectorScreen();
        mark();
        const int32_t pos = device.map.trackPos;
        EXPECT_EQ(measurementKeys(EventGpsRefresh), 0);
        // The position event logs an entry on each of the three screens, even where it does not
        // redraw. The mark disappears only on Graph, whose curve is drawn from that log.
        EXPECT_EQ(device.map.trackPos, pos + 1);
        EXPECT_EQ(marked(), screen != 2) << screen;
    }
}

TEST_F(DetectorKeysTest, ServerEventsSetThePendingNoticeAndRedraw) {
    struct Case {
        KeyCode code;
        uint8_t notice;
    };
    // The order matters for the two flags checked after the loop. 121 sets lookingForSignal and
    // 122 leaves it at 1, while 122 clears serverNoResponse.
    for (const Case c :
         {Case{120, 2}, Case{121, 1}, Case{123, 3}, Case{110, 4}, Case{111, 5}, Case{122, 0}}) {
        mark();
        EXPECT_EQ(serverEvent(c.code), 0);
        EXPECT_EQ(device.workOrders.connectionNotice, c.notice) << int(c.code);
        EXPECT_FALSE(marked());
    }
    EXPECT_EQ(device.workOrders.lookingForSignal, 1);
    EXPECT_EQ(device.workOrders.serverNoResponse, 0);
    serverEvent(124);
    EXPECT_EQ(device.workOrders.noWifiNotice, 1);
    serverEvent(125);
    EXPECT_EQ(device.workOrders.noWifiNotice, 0);
    // A return of 1 tells the caller that the code is not a server event and is still to be
    // handled.
    EXPECT_EQ(serverEvent(EventTick), 1);
    EXPECT_EQ(serverEvent(KeyOk), 1);
}

TEST_F(DetectorKeysTest, ConnectionScreenTakesTheStepsAndTheDownload) {
    device.ModeScreen = 2;
    EXPECT_EQ(dispatchInternal(120), 0);
    EXPECT_EQ(device.workOrders.connectionNotice, 2);
    struct Step {
        KeyCode code;
        uint8_t notice;
        uint8_t looking;
        uint8_t noResponse;
    };
    // The flags carry over from step to step. 121 sets looking, 123 adds noResponse, 120 clears
    // only looking, and 122 clears noResponse along with the notice.
    for (const Step s : {Step{121, 1, 1, 0}, Step{123, 3, 1, 1}, Step{110, 4, 1, 1},
                         Step{111, 5, 1, 1}, Step{120, 2, 0, 1}, Step{122, 0, 0, 0}}) {
        EXPECT_EQ(dispatchInternal(s.code), 0);
        EXPECT_EQ(device.workOrders.connectionNotice, s.notice) << int(s.code);
        EXPECT_EQ(device.workOrders.lookingForSignal, s.looking) << int(s.code);
        EXPECT_EQ(device.workOrders.serverNoResponse, s.noResponse) << int(s.code);
    }
    EXPECT_EQ(device.ModeScreen, 2);
    EXPECT_EQ(dispatchInternal(EventTick), 0);
    EXPECT_EQ(device.map.trackPos, 0);  // no measurement before the download
    // This event performs the download, fills the lists and moves on to ModeScreen 3.
    // bufferPercent becomes 23 when the Level screen is drawn, so it serves as evidence of that
    // draw.
    EXPECT_EQ(dispatchInternal(EventModeSecond), 0);
    EXPECT_EQ(device.ModeScreen, 3);
    EXPECT_EQ(device.world.downloadCount, 5);
    EXPECT_EQ(device.files.commentCount, 21);
    EXPECT_EQ(device.detector.bufferPercent, 23);  // the Level screen is drawn

    device.ModeScreen = 2;
    device.OperationMode = 1;
    EXPECT_EQ(connectionKeys(KeyF4), 4);
    EXPECT_EQ(device.OperationMode, 0);
}

// Guards a first Level frame after the download that was the connection screen's head with a
// pending notice's box: the screen was drawn before the screen state said it measured.
TEST_F(DetectorKeysTest, TheDownloadDrawsTheLevelScreenAsAMeasurementScreen) {
    device.ModeScreen = 2;
    device.workOrders.noWifiNotice = 1;
    EXPECT_EQ(connectionKeys(EventModeSecond), 0);
    ASSERT_EQ(device.ModeScreen, 3);
    // The frame is kept before clearing so that it can be compared with a plain drawLevelScreen()
    // made while ModeScreen is already 3.
    const std::vector<uint32_t> drawn = frame();
    EXPECT_EQ(indexAt(120, 178), 2) << "the pending notice's red box";
    clearScreen();
    drawLevelScreen();
    EXPECT_TRUE(frame() == drawn) << "the Level screen with the notice over it, as every redraw";
}

TEST_F(DetectorKeysTest, TheConnectionTakesTheServerListAlsoWithoutTheDemonstration) {
    // The fixture turns demoMode on, so it is switched off here. The list counts start at 0, which
    // means the 5 and 21 below can come only from the download.
    device.demoMode = 0;
    device.ModeScreen = 2;
    device.files.workOrderCount = 0;
    device.files.commentCount = 0;
    EXPECT_EQ(connectionKeys(EventModeSecond), 0);
    EXPECT_EQ(device.world.downloadCount, 5);
    EXPECT_EQ(device.files.workOrderCount, 5);
    EXPECT_EQ(device.files.commentCount, 21);
    EXPECT_EQ(device.ModeScreen, 3);
}

TEST_F(DetectorKeysTest, SecondStepGoesToTheEngineAndRedrawsOnlyTheLevelScreen) {
    setDetectedOfdmBands();
    for (int32_t screen : {0, 2}) {
        device.displayType = screen;
        mark();
        dispatchInternal(EventTickSecond);
        EXPECT_EQ(device.detector.ofdmResult.bandState[1], 2);
        // The mark goes only when the whole screen is redrawn, so Graph keeps it although the
        // engine has run.
        EXPECT_EQ(marked(), screen != 0);
    }
}

}  // namespace
