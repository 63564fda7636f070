// The Level, Signal and Graph screens and the exit question, read back from the index plane
// at the positions and colours the screens are laid out with.
#include "detector/detector_screen.h"
#include "detector/level_history.h"
#include "detector/level_screen.h"
#include "detector/signal_screen.h"
#include "display/lines.h"
#include "display/message_box.h"
#include "display/number.h"
#include "display/softkeys.h"
#include "display/text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "detector_screen_fixture.h"

namespace {

constexpr int kRowBase[3] = {233, 144, 55};

TEST_F(DetectorScreenTest, LevelRowsStandAtFixedHeightsAndABandThatIsOffLeavesItsRowEmpty) {
    setBands(1, 0, 1);
    device.detector.levelField[0] = 48880;  // 4888 uV/m: four large digits from x 83
    device.detector.levelField[2] = 4888;   // 488: three digits from x 112
    drawLevelScreen();
    EXPECT_GT(countIn(83, 233, 111, 272, 0), 0);
    EXPECT_EQ(countIn(74, 233, 82, 272, 0), 0);
    EXPECT_GT(countIn(112, 55, 140, 94, 0), 0);
    EXPECT_EQ(countIn(74, 55, 111, 94, 0), 0);
    // MID is off: nothing between the rows of AERO and LTE.
    EXPECT_EQ(countIn(0, 120, 239, 200, 0), 0);
    // Names and "band" centred on x 56 and underlined.
    const int w = textWidth("AERO");
    EXPECT_EQ(countIn(56 - w / 2, 233 + 23, 56 - w / 2 + w, 233 + 23, 0), w + 1);
    EXPECT_GT(countIn(190, 288, 239, 299, 5), 0);  // GPS-OK in green
    EXPECT_GT(countIn(10, 288, 70, 299, 2), 0);    // ISM-Off in red
    EXPECT_EQ(device.detector.bufferPercent, 23);
    EXPECT_EQ(countIn(8, 52, 20, 104, 8), 0);  // no OFDM band: no buffer gauge
    EXPECT_EQ(region(84, 275, 239, 287),
              regionOf([] { drawText(84, 233 + 42, 4, "QAM ch.  C3"); }, 84, 275, 239, 287));
}

TEST_F(DetectorScreenTest, NoiseAboveNinetyNineShowsNinetyNineAndSmallNoiseGetsABlank) {
    struct Case {
        uint16_t noiseField;
        const char* text;
    };
    for (const Case c : {Case{1000, "Noise:99"}, Case{65535, "Noise:99"}, Case{90, "Noise: 9"},
                         Case{990, "Noise:99"}, Case{120, "Noise:12"}}) {
        device.detector.noiseField[1] = c.noiseField;
        drawLevelScreen();
        const int t = kRowBase[1] - 18;
        EXPECT_EQ(region(114, t, 200, t + 11),
                  regionOf([&] { drawText(114, t, 0, c.text); }, 114, t, 200, t + 11))
            << c.noiseField;
    }
}

TEST_F(DetectorScreenTest, LevelSoftKeysAndGaugeFollowTheBands) {
    setBands(0, 2, 2);
    device.detector.ismOn = 1;
    drawLevelScreen();
    const auto keys = [] { drawSoftKeys("", "ISM Off", "Map", ""); };
    EXPECT_EQ(region(0, 0, 239, 16), regionOf(keys, 0, 0, 239, 16));
    EXPECT_EQ(countIn(9, 53, 19, 104, 8), 11 * 52);  // the buffer gauge's filled part
    EXPECT_EQ(indexAt(8, 282), 0);
    EXPECT_EQ(indexAt(14, 105), 1);
    EXPECT_GT(countIn(10, 288, 70, 299, 5), 0);  // ISM-On in green
}

TEST_F(DetectorScreenTest, SignalPlotsTheTraceThresholdAndTheMarkedPeak) {
    DetectorState& d = device.detector;
    d.selectedBand = 1;
    d.bandTrace[1][2050] = 1 << 28;  // -25.7 dB with the calibration of -110
    d.detectionThreshold[1] = -80;
    d.qamResult.bandState[1] = 2;
    d.qamResult.levelDb[1] = -25;
    d.peakIndex[1] = 2050;
    d.levelField[1] = 999;
    d.bandDelay[1] = 200000;
    drawSignalScreen();
    // Threshold -80: -90 x 170 x 0.01 in single precision is -152.99999..., so y is 118, one
    // above the grid line of 117; dotted in red.
    EXPECT_EQ(indexAt(26, 118), 2);
    EXPECT_EQ(indexAt(27, 118), 1);
    EXPECT_EQ(indexAt(28, 118), 2);
    // The bucket holding sample 2050 is column 56 (2050 / 36 = 56.9, bounds 2015 and 2051).
    const int top = 270 + static_cast<int>(std::trunc((-110 + 10 * std::log10(268435456.0) - 10) *
                                                      170 * double{0.01f}));
    EXPECT_EQ(indexAt(26 + 56, top), 4);
    // The marker stands at x 26 + 2050 / 36 = 82, y 270 + trunc(-35 x 1.7) = 211.
    EXPECT_EQ(indexAt(82, 211 + 3), 2);   // the tip row
    EXPECT_EQ(indexAt(81, 211 + 14), 2);  // the left stroke of the top row
    EXPECT_EQ(indexAt(82, 211 + 14), 1);
    EXPECT_GT(countIn(26, 72, 160, 83, 5), 0);  // "Leakage detected" in green
    EXPECT_EQ(region(124, 272, 239, 299), regionOf(
                                              [] {
                                                  fillRect(154, 271, 194, 303, 1);
                                                  drawText(124, 288, 0, "Mrk:");
                                                  drawNumber(190, 288, AlignRight, 0, 1, 999);
                                                  drawText(196, 288, 0, "\x01V/m");
                                                  drawNumber(206, 272, AlignRight, 0, 3, 200000);
                                                  drawText(212, 272, 0, "\x01s");
                                              },
                                              124, 272, 239, 299));
    EXPECT_EQ(indexAt(4, 52), 8);  // band arrows with more than one QAM band
    EXPECT_EQ(indexAt(236, 52), 8);
}

TEST_F(DetectorScreenTest, ReadoutDropsTheDecimalFromOneThousandAndMarkerStaysInThePlot) {
    DetectorState& d = device.detector;
    d.qamResult.bandState[0] = 2;
    struct Case {
        uint16_t field;
        int32_t decimals;
        int32_t shown;
        int16_t level;
        int markerY;
    };
    for (const Case c : {Case{1000, 0, 100, 10, 270}, Case{12345, 0, 1234, 40, 270},
                         Case{999, 1, 999, -90, 100}}) {
        d.levelField[0] = c.field;
        d.qamResult.levelDb[0] = c.level;
        d.peakIndex[0] = 3600;
        drawSignalScreen();
        EXPECT_EQ(region(126, 288, 195, 299), regionOf(
                                                  [&] {
                                                      fillRect(154, 271, 194, 303, 1);
                                                      drawText(124, 288, 0, "Mrk:");
                                                      drawNumber(190, 288, AlignRight, 0,
                                                                 c.decimals, c.shown);
                                                  },
                                                  126, 288, 195, 299))
            << c.field;
        EXPECT_EQ(indexAt(126, c.markerY + 3), 2) << c.level;  // tip of the marker at x 126
    }
    setBands(1, 0, 0);
    d.qamResult.bandState[0] = 1;
    drawSignalScreen();
    EXPECT_NE(indexAt(4, 52), 8);               // one QAM band: no arrows
    EXPECT_GT(countIn(26, 72, 120, 83, 2), 0);  // "No leakage" in red
}

TEST_F(DetectorScreenTest, GraphDrawsOnlyTheEntriesTheLogHolds) {
    for (int i = 0; i < 10; ++i) device.map.trackLog[i].result.levelDb[0] = -20;
    device.map.trackPos = 10;
    setBands(1, 0, 0);
    drawLevelHistory();
    // -20 dB at 3 pixels per dB below the top line 280; nine segments reach x 190.
    EXPECT_EQ(indexAt(200, 220), 4);
    EXPECT_EQ(indexAt(190, 220), 4);
    EXPECT_EQ(indexAt(186, 220), 10);
    EXPECT_EQ(countIn(27, 101, 185, 279, 4), 0);
    // Once the log has wrapped the curve runs back over the log's end: 50 segments.
    device.map.trackWrapped = 1;
    for (int i = 550; i < 600; ++i) device.map.trackLog[i].result.levelDb[0] = -20;
    drawLevelHistory();
    EXPECT_EQ(indexAt(27, 220), 4);
    EXPECT_EQ(region(2, 58, 239, 69),
              regionOf([] { drawText(2, 58, 4, "AERO~~band:~~~QAM   ch.C3"); }, 2, 58, 239, 69));
}

TEST_F(DetectorScreenTest, GraphTakesOfdmLevelsFromTheirHistory) {
    setBands(0, 2, 0);
    device.detector.ofdmHistory[0][1] = -10;
    device.detector.ofdmHistory[1][1] = -10;
    device.detector.ofdmHistoryPos = 2;
    device.map.trackPos = 0;
    drawLevelHistory();
    EXPECT_EQ(indexAt(224, 250), 7);  // -10 dB: y 250, one segment from x 226 to 222
    EXPECT_EQ(region(2, 40, 239, 51),
              regionOf([] { drawText(2, 40, 7, "MID ~~band:~~~OFDM  ch.C12"); }, 2, 40, 239, 51));
}

// Guards a flat line at 0 dBmV/m drawn from entries never written, before the first second.
TEST_F(DetectorScreenTest, GraphDrawsNothingOfEntriesNotYetWritten) {
    DetectorState& d = device.detector;
    setBands(1, 2, 2);
    for (auto& entry : d.ofdmHistory) entry[1] = entry[2] = 0;  // never written: all 0
    d.ofdmHistoryPos = 0;
    d.ofdmHistoryWrapped = 0;
    device.map.trackPos = 0;
    device.map.trackWrapped = 0;
    drawLevelHistory();
    // Nothing of a band colour inside the frame, nor on its top line where 0 dB lies.
    for (uint8_t c : {uint8_t{4}, uint8_t{7}, uint8_t{5}}) {
        EXPECT_EQ(countIn(27, 101, 225, 280, c), 0) << int(c);
    }
    // The OFDM history wraps on its own: a wrapped track log does not make its unwritten
    // tail levels, and its own wrap brings its whole past back.
    device.map.trackWrapped = 1;
    d.ofdmHistoryPos = 3;
    for (int i = 0; i < 3; ++i) d.ofdmHistory[i][1] = -10;
    drawLevelHistory();
    EXPECT_EQ(indexAt(220, 250), 7);  // entries 2 to 0: two segments, x 226 down to 218
    EXPECT_EQ(countIn(27, 101, 216, 280, 7), 0);
    for (int i = 550; i < 600; ++i) d.ofdmHistory[i][1] = -10;
    d.ofdmHistoryWrapped = 1;
    drawLevelHistory();
    EXPECT_EQ(indexAt(27, 250), 7);
}

TEST_F(DetectorScreenTest, ExitQuestionWarnsOfTheBufferOnceTheLevelScreenWasDrawn) {
    drawLevelHistory();
    device.detector.bufferPercent = 0;
    drawExitQuestion();
    EXPECT_EQ(device.detector.exitQuestionOpen, 1);
    EXPECT_EQ(countIn(0, 180, 239, 240, 2), 0);
    EXPECT_GT(countIn(0, 160, 239, 194, 6), 0);

    drawLevelScreen();
    drawExitQuestion();
    const char* const wait[] = {"Please wait!", "~Buffer is active at 23~%~~"};
    const char* const question[] = {"Exit from detector mode?"};
    EXPECT_EQ(region(0, 16, 239, 240), regionOf(
                                           [&] {
                                               drawLevelScreen();
                                               drawMessageBox(230, 2, 2, wait, "");
                                               drawMessageBox(180, 6, 1, question, "");
                                               drawSoftKeys("Yes", "", "", "No");
                                           },
                                           0, 16, 239, 240));
    EXPECT_GT(countIn(0, 190, 239, 229, 2), 0);
}

}  // namespace
