/*
 * Checks how raw detector powers become levels in dB, how a level is written as text, and how the
 * weakest level of a channel span is found. The measuring tests set the raw powers, offset and
 * reference index, call measureLevels and read the levels back; the others pass levels straight to
 * formatLevelText and spanMinimum.
 */
#include "scanner/scanner_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "measurement/level_correction.h"
#include "scanner_fixture.h"

namespace {

using ScannerLevels = ScannerTest;

TEST_F(ScannerLevels, NoSignalReadsMinus90AndTheCorrectionStartsAboveMinus40) {
    device.scanner.levelOffsetDb = -80.0;
    device.settings.scanRefLevel = 0;
    device.detector.trace1[0] = 0;
    device.detector.trace1[1] = 10000;  // 40 dB - 80 dB: exactly -40
    // Just above -40, so levelCorrection for channel 2 is added, while channel 1 at exactly -40
    // gets none.
    device.detector.trace1[2] = 10001;
    device.detector.trace1[3] = 1000000;
    measureLevels();
    // Points at the live levels, so it also shows the result of the second measureLevels below.
    const float* l = device.scanner.level;
    EXPECT_EQ(l[0], -90.0f);
    EXPECT_EQ(l[1], -40.0f);
    EXPECT_EQ(l[2], static_cast<float>(10.0 * std::log10(10001.0) - 80.0 + levelCorrection[2]));
    EXPECT_EQ(l[3], static_cast<float>(60.0 - 80.0 + levelCorrection[3]));

    // A negative power (only a PC could write one) is no signal, not a NaN.
    device.detector.trace1[4] = -5;
    measureLevels();
    EXPECT_EQ(l[4], -90.0f);
}

TEST_F(ScannerLevels, ReferenceIndexAddsTenDecibelsPerStep) {
    device.scanner.levelOffsetDb = -80.288;
    device.detector.trace1[5] = 500000;
    device.settings.scanRefLevel = 0;
    measureLevels();
    const float low = device.scanner.level[5];
    device.settings.scanRefLevel = 3;
    measureLevels();
    // Raw power and offset are the same in both measurements, so only the three reference steps of
    // 10 dB remain.
    EXPECT_NEAR(device.scanner.level[5] - low, 30.0f, 1e-4);
    // Zero power stays at -90 whatever the reference.
    device.detector.trace1[6] = 0;
    measureLevels();
    EXPECT_EQ(device.scanner.level[6], -90.0f);
}

TEST_F(ScannerLevels, LevelTexts) {
    // Digits past the first decimal are cut, not rounded: -7.89 gives -7.8. Levels below -45 are
    // shown as -45.0.
    const struct {
        float level;
        const char* text;
    } cases[] = {
        {12.34f, " 12.3 dBmV"},  {-7.89f, " -7.8 dBmV"},   {-0.5f, " -0.5 dBmV"},
        {-45.0f, " -45.0 dBmV"}, {-45.01f, " -45.0 dBmV"}, {-90.0f, " -45.0 dBmV"},
        {0.0f, " 0.0 dBmV"},     {3.25f, " 3.2 dBmV"},     {-12.5f, " -12.5 dBmV"},
    };
    for (const auto& c : cases) {
        char text[16];
        formatLevelText(c.level, text, sizeof text);
        EXPECT_EQ(std::string(text), c.text) << c.level;
    }
}

TEST_F(ScannerLevels, ThresholdIsTheSpansWeakestChannelPlusTen) {
    device.settings.scanMinChannel = 2;
    device.settings.scanMaxChannel = 5;
    float levels[kMaxChannels] = {};
    levels[1] = -80.0f;  // outside the span
    levels[2] = -20.0f;
    levels[3] = -35.5f;
    levels[5] = -30.0f;
    levels[6] = -85.0f;  // outside the span
    // Channels 1 and 6 are weaker but lie outside 2..5; channel 4 stays at 0, so channel 3
    // decides.
    EXPECT_DOUBLE_EQ(spanMinimum(levels), -35.5);
    // An empty plan has no span: the minimum is the no-signal level.
    device.files.channelCount = 0;
    EXPECT_DOUBLE_EQ(spanMinimum(levels), -90.0);
}

}  // namespace
