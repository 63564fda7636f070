/*
 * Tests the path from the channel plan and band settings to the calibration offsets that turn raw
 * power into a level. Tests write into the shared device state, then call setUpBands,
 * computeBandFrequencies and computeCalibration in that order, because each step builds on what
 * the earlier ones left in device.detector. The rounding of plan frequencies is tested apart from
 * that chain, first as a plain function and later over a whole plan.
 */
#include "detector/band_frequencies.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "detector/band_setup.h"
#include "device_fixture.h"
#include "measurement/calibration.h"
#include "measurement/level_correction.h"

namespace {

// The distance to the nearest multiple of 10 MHz picks the case. 131500 is 1.5 MHz above 130000
// and snaps to it, while 131501 is just past that limit and goes to 133000, three above.
TEST(RoundChannelFrequency, SnapsToTenMegahertzThreeAsideOrWholeMegahertz) {
    const struct {
        int32_t kHz;
        int32_t rounded;
    } cases[] = {
        {133250, 133000},  // 3.25 MHz off the multiple of 10: whole MHz
        {131000, 130000},  // within 1.5 MHz
        {142000, 143000},  // 2 MHz above: 3 MHz above the multiple
        {138000, 137000},  // 2 MHz below: 3 MHz below
        {135000, 135000},  // 13.5 just missed through the single-precision 0.0001
        {140000, 140000}, {435000, 435000}, {795000, 795000},
        {131500, 130000},  // 1.5 MHz is still the multiple itself
        {131501, 133000}, {137000, 137000}, {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundChannelFrequency(c.kHz), c.rounded) << c.kHz;
    }
}

class Calibration : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // A coefficient of 1 adds log10(1) = 0, which is the 0.0 term in the expected sums below.
        for (float& n : device.settings.calibrationN) n = 1.0f;
        device.files.channelCount = 5;
        const int32_t freqs[] = {55000, 100000, 133000, 435000, 795000};
        for (int i = 0; i < 5; ++i) device.files.channelFreq[i] = freqs[i];
    }
};

TEST_F(Calibration, QamOffsetOfTheWorkedExample) {
    // Channel 3 has no correction; its frequency is put at 100 MHz.
    device.files.channelFreq[3] = 100000;
    // The channel is set by hand and setUpBands is not called, so the band settings play no part
    // here.
    device.detector.activeBandChannel[0] = 3;
    computeBandFrequencies();
    computeCalibration();
    EXPECT_EQ(device.detector.bandFreqKhz[0], 100000);
    // 20*log10(100 MHz) gives the 40, and 2^30 is 90.309 dB, so 40 + 13.3 - 38 - 90.309 - 32 =
    // -107.009.
    EXPECT_NEAR(device.detector.qamCalibration[0], -107.009, 0.0005);
    EXPECT_DOUBLE_EQ(device.detector.qamCalibration[0],
                     40.0 + 13.3 - 38.0 - 10.0 * std::log10(1073741824.0) - 32.0);
}

TEST_F(Calibration, OfdmAndPilotOffsetsAndTheScannerOffset) {
    DetectorState& d = device.detector;
    device.settings.bandMode[0] = 3;  // pilot on AERO
    device.settings.bandMode[1] = 2;  // OFDM on MID
    device.settings.pilotChannel[0] = 2;
    device.settings.pilotCode[0] = 1;
    device.settings.pilotLevelDb[0] = -30;
    device.settings.ofdmChannel[1] = 3;
    device.settings.ofdmHarmonic1Hz[1] = 432555555;
    setUpBands();
    // The pilot's carrier lies 3005 kHz below its channel's 133000 kHz, at 129995 kHz.
    EXPECT_EQ(d.bandFreqHz[0], (133000 - 3000 - 5) * 1000);
    EXPECT_EQ(d.bandFreqHz[1], 432555555);
    EXPECT_EQ(d.bandFreqHz[2], 0);
    computeBandFrequencies();
    computeCalibration();
    // The pilot level is subtracted: -30 enters as +30, which with the fixed -20 raises the offset
    // by 10 dB.
    const double pilot = 20.0 * (0.0 + std::log10(129995 * 0.001)) + levelCorrection[2] + 13.3 -
                         63.0 - 80.0 - 20.0 + 30.0;
    EXPECT_DOUBLE_EQ(d.ofdmCalibration[0], pilot);
    // The carrier of 432555555 Hz counts as 432555 kHz, its fraction cut off rather than rounded
    // up.
    const double ofdm =
        20.0 * (0.0 + std::log10(432555 * 0.001)) + levelCorrection[3] - 1.6 - 63.0 - 80.0;
    EXPECT_DOUBLE_EQ(d.ofdmCalibration[1], ofdm);
    // A band without a carrier counts as 1 kHz.
    EXPECT_DOUBLE_EQ(d.ofdmCalibration[2],
                     20.0 * std::log10(0.001) + levelCorrection[0] + 13.3 - 63.0 - 80.0);
    EXPECT_NEAR(device.scanner.levelOffsetDb, -80.288, 0.0005);
}

TEST_F(Calibration, AnEmptyPlanStillGivesNumbers) {
    device.files.channelCount = 0;
    // With every frequency at zero, a plain logarithm would give minus infinity, which the checks
    // below would catch.
    for (int32_t& f : device.files.channelFreq) f = 0;
    setUpBands();
    computeBandFrequencies();
    computeCalibration();
    for (int b = 0; b < 3; ++b) {
        EXPECT_TRUE(std::isfinite(device.detector.qamCalibration[b]));
        EXPECT_TRUE(std::isfinite(device.detector.ofdmCalibration[b]));
    }
}

TEST_F(Calibration, BandSetUpTakesEachModesChannelAndCounts) {
    DetectorState& d = device.detector;
    SettingsBlock& s = device.settings;
    s.bandMode[0] = 0;
    s.bandMode[1] = 1;
    s.bandMode[2] = 2;
    s.qamChannel[1] = 3;
    s.ofdmChannel[2] = 4;
    s.ofdmHarmonic1Hz[2] = 792555555;
    // Band 0 is off, so the selection has to move to band 1, the first band in use.
    d.selectedBand = 0;
    // A level left from earlier must be cleared to -90, the value for no signal.
    d.qamResult.levelDb[1] = 12;
    setUpBands();
    EXPECT_EQ(d.activeBandMode[1], 1);
    EXPECT_EQ(d.activeBandChannel[1], 3);
    EXPECT_EQ(d.activeBandChannel[2], 4);
    EXPECT_EQ(d.qamBandCount, 1);
    EXPECT_EQ(d.ofdmBandCount, 1);
    EXPECT_EQ(d.selectedBand, 1);
    EXPECT_EQ(d.qamResult.levelDb[1], -90);
    EXPECT_EQ(d.detectionThreshold[2], -60.0);

    // All bands off: the selection stays as it was.
    s.bandMode[1] = s.bandMode[2] = 0;
    d.selectedBand = 2;
    setUpBands();
    EXPECT_EQ(d.selectedBand, 2);
    EXPECT_EQ(d.qamBandCount, 0);
}

TEST_F(Calibration, AChannelAtTheInt32EndNeitherWrapsNorOverflows) {
    // A plan file's channel can be saturated to the int32 end by the loader.
    device.files.channelFreq[3] = 2147483000;
    // The next whole MHz, 2147484000, is 353 above INT32_MAX, so rounding up must stop at the end
    // of the type.
    device.files.channelFreq[4] = INT32_MAX;
    roundPlanFrequencies();
    EXPECT_EQ(device.detector.roundedFreqKhz[3], 2147483000);
    EXPECT_EQ(device.detector.roundedFreqKhz[4], INT32_MAX);
    // A pilot 2.2 GHz up has no int32 carrier in Hz: it is held at the end.
    device.files.channelFreq[4] = 2200000;
    device.settings.bandMode[0] = 3;
    device.settings.pilotChannel[0] = 4;
    setUpBands();
    // In 32 bits, 2200000 * 1000 would wrap to a negative frequency, whose logarithm is not a
    // number.
    EXPECT_EQ(device.detector.bandFreqHz[0], INT32_MAX);
    computeBandFrequencies();
    computeCalibration();
    EXPECT_TRUE(std::isfinite(device.detector.ofdmCalibration[0]));
}

TEST_F(Calibration, PlanFrequenciesAreRoundedForEveryChannel) {
    // 142000 is 2 MHz above 140000, so a rounded 143000 shows that the snapping rule, not just
    // whole MHz, applies to the plan.
    device.files.channelFreq[2] = 142000;
    roundPlanFrequencies();
    EXPECT_EQ(device.detector.roundedFreqKhz[0], 55000);
    EXPECT_EQ(device.detector.roundedFreqKhz[2], 143000);
    EXPECT_EQ(device.detector.roundedFreqKhz[4], 795000);
    EXPECT_EQ(device.detector.roundedFreqKhz[5], 0);  // past the plan: untouched
}

}  // namespace
