// The detection engine on hand-made traces and peak pairs: levels, thresholds, delays, the
// floor test, which band each trace feeds, the track log and the alarm codes.
#include "detector/detection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "detector/band_frequencies.h"
#include "detector/band_setup.h"
#include "detector_screen_fixture.h"
#include "device_fixture.h"
#include "measurement/calibration.h"
#include "runtime/device_state.h"

namespace {

// The noise-free simulated peak: samples 2047..2054.
constexpr int32_t kCleanPeak[8] = {6525518,   14682416, 153756258, 268435456,
                                   153756258, 14682416, 6525518,   9609766};

class DetectionTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device.demoMode = 1;
        device.gpsFix = 1;
        device.settings.detectorLevelOffset = 15;
        device.settings.leakLowLevel = 3;
        device.settings.leakHighLevel = 10;
        for (int b = 0; b < 3; ++b) device.detector.qamCalibration[b] = -110.0;
        device.detector.qamResult = clearedDetectorResult();
        device.detector.ofdmResult = clearedDetectorResult();
    }

    static void setBands(uint8_t m0, uint8_t m1, uint8_t m2) { setDetectorBands(m0, m1, m2); }

    static std::vector<int32_t> cleanTrace() {
        std::vector<int32_t> t(kTraceSamples, 0);
        for (int i = 0; i < 8; ++i) t[2047 + i] = kCleanPeak[i];
        return t;
    }

    const DetectorState& det() const { return device.detector; }
};

TEST_F(DetectionTest, NoiseFreeTraceGivesTheLeakAt200Microseconds) {
    const std::vector<int32_t> t = cleanTrace();
    measureQamBand(1, t.data());
    const double level = -110.0 + 10 * std::log10(268435456.0);
    EXPECT_EQ(det().peakIndex[1], 2050);
    EXPECT_EQ(det().qamResult.bandState[1], 2);
    EXPECT_EQ(det().qamResult.levelDb[1], static_cast<int16_t>(std::trunc(level)));  // -25
    EXPECT_EQ(det().qamResult.levelDb[1], -25);
    EXPECT_EQ(det().bandDelay[1], 200000);
    EXPECT_EQ(det().qamResult.delayNs[1], 200000);
    EXPECT_EQ(det().levelField[1],
              static_cast<uint16_t>(std::trunc(std::pow(10.0, level * 0.05) * 10000)));
    // A zero tail: the floor and the threshold are -80 dBmV/m.
    EXPECT_EQ(det().detectionThreshold[1], -80.0);
    EXPECT_EQ(det().noiseField[1],
              static_cast<uint16_t>(std::trunc(std::pow(10.0, -95 * 0.05) * 10000)));
    for (int k = 0; k < kTraceSamples; ++k) ASSERT_EQ(det().bandTrace[1][k], t[k]);
}

TEST_F(DetectionTest, LevelEqualToTheThresholdIsNoLeak) {
    // Peak 100 and a tail of 100: level and floor are both 20 dB above the calibration.
    struct Case {
        int16_t offset;
        uint8_t state;
    };
    for (const Case c : {Case{0, 1}, Case{-1, 2}, Case{1, 1}}) {
        std::vector<int32_t> t(kTraceSamples, 0);
        t[4000] = 100;
        for (int k = 7100; k < 7200; ++k) t[k] = 100;
        device.settings.detectorLevelOffset = c.offset;
        device.detector.qamCalibration[0] = -60.0;
        measureQamBand(0, t.data());
        EXPECT_EQ(det().detectionThreshold[0], -40.0 + c.offset) << c.offset;
        EXPECT_EQ(det().qamResult.bandState[0], c.state) << c.offset;
        if (c.state == 1) {
            EXPECT_EQ(det().qamResult.levelDb[0], -90);
            EXPECT_EQ(det().peakIndex[0], 0);
            EXPECT_EQ(det().levelField[0], 0);
            EXPECT_EQ(det().bandDelay[0], 0);
        } else {
            EXPECT_EQ(det().qamResult.levelDb[0], -40);
            EXPECT_EQ(det().peakIndex[0], 4000);
        }
    }
}

TEST_F(DetectionTest, FirstOfEqualMaximaWinsAndAFlatTraceIsNoLeak) {
    std::vector<int32_t> t(kTraceSamples, 50);
    t[3000] = 900000;
    t[500] = 900000;
    measureQamBand(2, t.data());
    EXPECT_EQ(det().peakIndex[2], 500);

    std::vector<int32_t> empty(kTraceSamples, 0);
    measureQamBand(2, empty.data());
    EXPECT_EQ(det().qamResult.bandState[2], 1);
    EXPECT_EQ(det().qamResult.levelDb[2], -90);
    EXPECT_EQ(det().detectionThreshold[2], -80.0);
}

TEST_F(DetectionTest, FieldStrengthsKeepTheirLow16Bits) {
    // +30.1 dBmV/m is about 32 mV/m: 319,999 in 0.1 uV/m does not fit 16 bits.
    const double level = 30.103;
    const auto full = static_cast<int64_t>(std::trunc(std::pow(10.0, level * 0.05) * 10000));
    ASSERT_GT(full, 65535);
    EXPECT_EQ(fieldStrength16(level), static_cast<uint16_t>(full & 0xFFFF));
    EXPECT_EQ(fieldStrength16(-60.0), 10);  // 1 uV/m
    EXPECT_EQ(fieldStrength16(0.0), 10000);
    EXPECT_EQ(fieldStrength16(std::nan("")), 0);
}

TEST_F(DetectionTest, FloorTestSkipsBlocksWhollyBesideThePeak) {
    device.demoMode = 0;
    std::vector<int32_t> t(kTraceSamples, 10);
    for (int k = 0; k < 200; ++k) t[k] = 1000;
    // Block 0 lies wholly within 100 samples of a peak at 100: it is skipped and the floor
    // is flat; a peak elsewhere counts it, and 1000 / 10 fails the test.
    t[100] = 1 << 28;
    EXPECT_TRUE(isFloorFlat(100, t.data()));
    EXPECT_FALSE(isFloorFlat(3000, t.data()));
    measureQamBand(0, t.data());
    EXPECT_EQ(det().qamResult.bandState[0], 2);
    t[100] = 1000;
    t[3000] = 1 << 28;
    measureQamBand(0, t.data());
    EXPECT_EQ(det().qamResult.bandState[0], 1);
    // With demoMode 1 the floor is not examined.
    device.demoMode = 1;
    measureQamBand(0, t.data());
    EXPECT_EQ(det().qamResult.bandState[0], 2);

    // Ratio exactly 10 passes; all averages zero passes too.
    std::vector<int32_t> ratio(kTraceSamples, 10);
    for (int k = 7000; k < 7200; ++k) ratio[k] = 100;
    EXPECT_TRUE(isFloorFlat(3500, ratio.data()));
    ratio[7100] = 101;  // block average 100.005: above ten times the floor
    EXPECT_FALSE(isFloorFlat(3500, ratio.data()));
    std::vector<int32_t> zero(kTraceSamples, 0);
    EXPECT_TRUE(isFloorFlat(3500, zero.data()));
}

TEST_F(DetectionTest, ThreeQamBandsAlternateOnTheSecondTrace) {
    setBands(1, 1, 1);
    DetectorState& d = device.detector;
    std::vector<int32_t> a = cleanTrace();
    std::vector<int32_t> b(kTraceSamples, 0);
    b[1000] = 1 << 28;
    std::copy(a.begin(), a.end(), d.trace1);
    std::copy(b.begin(), b.end(), d.trace2);
    d.alternationFlag = 0;
    runQamDetection();
    EXPECT_EQ(d.peakIndex[0], 2050);
    EXPECT_EQ(d.peakIndex[1], 1000);
    EXPECT_EQ(d.qamResult.bandState[2], 0);  // not measured yet

    d.trace2[1000] = 0;
    d.trace2[1500] = 1 << 28;
    d.alternationFlag = 1;
    runQamDetection();
    EXPECT_EQ(d.peakIndex[1], 1000);  // kept from the second before
    EXPECT_EQ(d.peakIndex[2], 1500);
    d.alternationFlag = 0;
    d.trace2[1500] = 0;
    d.trace2[1700] = 1 << 28;
    runQamDetection();
    EXPECT_EQ(d.peakIndex[1], 1700);
    EXPECT_EQ(d.peakIndex[2], 1500);
}

TEST_F(DetectionTest, TwoQamBandsTakeTheTracesInBandOrderAndOneTakesTraceOne) {
    DetectorState& d = device.detector;
    d.trace1[1000] = 1 << 28;
    d.trace2[2000] = 1 << 28;
    setBands(1, 0, 1);
    runQamDetection();
    EXPECT_EQ(d.peakIndex[0], 1000);
    EXPECT_EQ(d.peakIndex[2], 2000);
    setBands(2, 0, 1);
    d.peakIndex[2] = 0;
    runQamDetection();
    EXPECT_EQ(d.peakIndex[2], 1000);
    setBands(0, 0, 0);
    d.peakIndex[2] = 0;
    runQamDetection();
    EXPECT_EQ(d.peakIndex[2], 0);
}

TEST_F(DetectionTest, OfdmPeakPairsDecideByNoiseAndSpacing) {
    device.detector.ofdmCalibration[2] = -120.0;
    struct Case {
        int32_t power[2];
        int32_t noise[2];
        int32_t position[2];
        uint8_t state;
        int32_t delayNs;
    };
    const Case cases[] = {
        // The third simulated band: 2100 - 2063 = 37, |37 - 42| = 5 is within the tolerance.
        {{1000000, 800000}, {1000, 1000}, {2100, 2063}, 2, (7152 + 19073) / 2},
        {{1000000, 800000}, {1000, 1000}, {2097, 2055}, 2, 0},
        {{1000000, 800000}, {1000, 1000}, {2110, 2063}, 2, (30994 + 19073) / 2},  // 47: 5 off
        {{1000000, 800000}, {1000, 1000}, {2100, 2052}, 1, 0},    // spacing 48: 6 off
        {{1000000, 800000}, {1000, 1000}, {2100, 2064}, 1, 0},    // spacing 36: 6 off
        {{1000000, 800000}, {100001, 1000}, {2100, 2063}, 1, 0},  // noise above a tenth
        {{1000000, 800000}, {100000, 80000}, {2100, 2063}, 2, (7152 + 19073) / 2},
        // No power at all is no leak, even with no noise and a well-spaced pair.
        {{0, 0}, {0, 0}, {2100, 2058}, 1, 0},
        {{-5, -5}, {-1, -1}, {2100, 2058}, 1, 0},
    };
    for (const Case& c : cases) {
        measureOfdmBand(2, c.power, c.noise, c.position);
        const bool detected = c.state == 2;
        EXPECT_EQ(device.detector.ofdmResult.bandState[2], c.state)
            << c.position[0] << "/" << c.position[1];
        EXPECT_EQ(device.detector.ofdmResult.delayNs[2], c.delayNs);
        const double level = (c.power[0] > 0 ? 10 * std::log10(c.power[0]) : -100.0) - 120.0;
        EXPECT_EQ(device.detector.ofdmResult.levelDb[2],
                  detected ? static_cast<int16_t>(std::trunc(level)) : -90);
        EXPECT_EQ(device.detector.levelField[2], detected ? fieldStrength16(level) : 0);
    }
}

// Guards out-of-range conversions: a settings file that the PC link's reload took in unchecked
// can make a calibration far beyond any level, or no number at all. A level that its stored
// forms would hold at an end (the 16 bits of the whole dBmV/m, a field strength beyond any
// integer) or that is no number is no signal: no leak, the level of no signal.
TEST_F(DetectionTest, LevelsStayInTheirTypeAndOneHeldAtAnEndIsNoSignal) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double calibration;
        int16_t qamLevel;  // of a trace peaking at 2^28 (84.3 dB) with a zero tail
        uint8_t qamState;
        int16_t ofdmLevel;  // of a pair of power 10^6 (60 dB) that the peaks call detected
        uint8_t ofdmState;
    };
    const Case cases[] = {
        {1.0e6, -90, 1, -90, 1},      {-1.0e6, -90, 1, -90, 1}, {std::nan(""), -90, 1, -90, 1},
        {-inf, -90, 1, -90, 1},       {inf, -90, 1, -90, 1},    {32700.0, -90, 1, -90, 1},
        {-110.0, -25, 2, -50, 2},     {190.0, 274, 2, 250, 2},  {-32000.0, -90, 1, -31940, 2},
    };
    const std::vector<int32_t> t = cleanTrace();
    const int32_t power[2] = {1000000, 800000};
    const int32_t noise[2] = {1000, 1000};
    const int32_t position[2] = {2097, 2055};
    for (const Case& c : cases) {
        device.detector.qamCalibration[0] = c.calibration;
        measureQamBand(0, t.data());
        EXPECT_EQ(det().qamResult.levelDb[0], c.qamLevel) << c.calibration;
        EXPECT_EQ(det().qamResult.bandState[0], c.qamState) << c.calibration;
        EXPECT_TRUE(std::isfinite(det().detectionThreshold[0])) << c.calibration;
        EXPECT_GE(det().detectionThreshold[0], -80.0) << c.calibration;

        if (c.qamState == 1) {
            EXPECT_EQ(det().levelField[0], 0) << c.calibration;
        }

        device.detector.ofdmCalibration[1] = c.calibration;
        measureOfdmBand(1, power, noise, position);
        EXPECT_EQ(det().ofdmResult.bandState[1], c.ofdmState) << c.calibration;
        EXPECT_EQ(det().ofdmResult.levelDb[1], c.ofdmLevel) << c.calibration;
        if (c.ofdmState == 1) {
            EXPECT_EQ(det().levelField[1], 0) << c.calibration;
        }
    }
}

TEST_F(DetectionTest, UncheckedCalibrationSettingsGiveLevelsInRange) {
    // As a reload leaves them: a pilot level of -32768 adds 32748 dB, coefficients of 0, NaN
    // and +-3e38 give -inf, NaN, NaN and +769 dB.
    device.files.channelCount = 60;
    for (int i = 0; i < 60; ++i) device.files.channelFreq[i] = 100000 + 10000 * i;
    SettingsBlock& s = device.settings;
    s.bandMode[0] = 1;
    s.bandMode[1] = 3;
    s.bandMode[2] = 2;
    s.qamChannel[0] = 2;
    s.pilotChannel[1] = 40;
    s.ofdmChannel[2] = 50;
    s.ofdmHarmonic1Hz[2] = 597555555;
    s.pilotLevelDb[1] = -32768;
    const float coefficients[] = {0.0f, std::nanf(""), 3e38f, -3e38f};
    for (float n : coefficients) {
        for (float& c : s.calibrationN) c = n;
        setUpBands();
        computeBandFrequencies();
        computeCalibration();
        const std::vector<int32_t> t = cleanTrace();
        measureQamBand(0, t.data());
        const int32_t power[2] = {INT32_MAX, INT32_MAX};
        const int32_t noise[2] = {1, 1};
        const int32_t position[2] = {2097, 2055};
        for (int b = 1; b < 3; ++b) measureOfdmBand(b, power, noise, position);
        const int16_t levels[3] = {det().qamResult.levelDb[0], det().ofdmResult.levelDb[1],
                                   det().ofdmResult.levelDb[2]};
        // +769 dB is beyond any field strength, and on top of the pilot's 32748 dB beyond the
        // 16 bits too: as much no signal as no number at all. No band reports a leak.
        const uint8_t states[3] = {det().qamResult.bandState[0], det().ofdmResult.bandState[1],
                                   det().ofdmResult.bandState[2]};
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(levels[b], -90) << n << " band " << b;
            EXPECT_EQ(states[b], 1) << n << " band " << b;
            EXPECT_EQ(det().levelField[b], 0) << n << " band " << b;
        }
        EXPECT_EQ(det().detectionThreshold[0], -80.0) << n << ": the noise of no signal";
    }
}

TEST_F(DetectionTest, OfdmStepMeasuresTheOfferedBandsAndFillsTheHistoryWithAFix) {
    DetectorState& d = device.detector;
    setBands(3, 2, 2);
    for (int b = 0; b < 3; ++b) {
        d.peakPower[b][0] = d.peakPower[b][1] = 1000000;
        d.peakNoise[b][0] = d.peakNoise[b][1] = 10;
        d.peakPosition[b][0] = 2097;
        d.peakPosition[b][1] = 2055;
        d.ofdmCalibration[b] = -100.0;
    }
    d.ofdmHistoryPos = 599;
    runOfdmDetection();
    for (int b = 0; b < 3; ++b) EXPECT_EQ(d.ofdmResult.bandState[b], 2) << b;
    EXPECT_EQ(d.ofdmHistory[599][0], -40);
    EXPECT_EQ(d.ofdmHistoryPos, 0);
    EXPECT_EQ(d.ofdmHistoryWrapped, 1);

    setBands(2, 3, 3);  // OFDM on AERO and Pilot on LTE are not offered: not measured
    d.ofdmResult = clearedDetectorResult();
    device.gpsFix = 0;
    runOfdmDetection();
    EXPECT_EQ(d.ofdmResult.bandState[0], 0);
    EXPECT_EQ(d.ofdmResult.bandState[1], 2);
    EXPECT_EQ(d.ofdmResult.bandState[2], 0);
    EXPECT_EQ(d.ofdmHistoryPos, 0);  // no fix: no history
}

TEST_F(DetectionTest, AlarmCodesCompareStrictlyAboveTheThresholds) {
    struct Case {
        uint8_t low;
        uint8_t high;
        int16_t level;
        uint8_t state;
        HandlerResult result;
    };
    const Case cases[] = {
        {3, 10, -40, 2, 100},                        // equal to the low threshold (-40): no alarm
        {3, 10, -39, 2, 109}, {3, 9, 0, 2, 109},     // equal to the high threshold (0)
        {3, 9, 1, 2, 110},    {3, 10, 500, 2, 109},  // the high threshold "off" never gives +10
        {3, 10, 500, 1, 100},                        // nothing detected: best is -90
        {0, 0, -59, 2, 110},
    };
    for (const Case& c : cases) {
        device.settings.leakLowLevel = c.low;
        device.settings.leakHighLevel = c.high;
        DetectorResult r = clearedDetectorResult();
        r.bandState[1] = c.state;
        r.levelDb[2] = c.level;
        EXPECT_EQ(alarmResult(100, r), c.result) << c.level;
    }
}

TEST_F(DetectionTest, TickLogsTheQamResultWithTheHostClockAndWraps) {
    setBands(1, 0, 0);
    device.detector.trace1[2050] = 1 << 28;
    device.detector.fix.x = 1234;
    device.detector.fix.y = -5678;
    device.detector.fix.latitude = 48117300;
    device.detector.fix.clock.lteLevel = 0xA6;
    device.map.trackPos = 599;
    shell.clock = {2026, 12, 18, 23, 59, 58};
    device.settings.leakLowLevel = 0;
    EXPECT_EQ(detectorTick(), 9);
    EXPECT_EQ(device.map.trackPos, 0);
    EXPECT_EQ(device.map.trackWrapped, 1);
    const TrackEntry& e = device.map.trackLog[599];
    EXPECT_EQ(e.result.bandState[0], 2);
    EXPECT_EQ(e.result.levelDb[0], -25);
    EXPECT_EQ(e.x, 1234);
    EXPECT_EQ(e.y, -5678);
    EXPECT_EQ(e.latitude, 48117300);
    EXPECT_EQ(e.clock.year, 2026);
    EXPECT_EQ(e.clock.day, 18);
    EXPECT_EQ(e.clock.second, 58);
    EXPECT_EQ(e.clock.lteLevel, 0xA6);
    EXPECT_EQ(device.detector.displayClock.hour, 23);
    EXPECT_EQ(device.detector.displayClock.month, 12);
}

TEST_F(DetectionTest, PositionTickLogsAClearedResultAndTheStillFlag) {
    setBands(0, 2, 0);
    device.detector.fix.clock = {2026, 3, 2, 8, 5, 9, 0};
    device.detector.fix.x = 1000;  // away from the older entries: moving
    device.detector.displayClock = {};
    device.map.trackPos = 10;
    device.map.trackLog[10].result.bandState[0] = 2;
    EXPECT_EQ(detectorPositionTick(), 0);
    EXPECT_EQ(device.map.trackPos, 11);
    const TrackEntry& e = device.map.trackLog[10];
    EXPECT_EQ(e.result.bandState[0], 0);
    EXPECT_EQ(e.result.levelDb[0], -90);
    EXPECT_EQ(e.clock.minute, 5);
    EXPECT_EQ(device.detector.displayClock.hour, 8);  // no QAM band: the fix's clock is shown
    EXPECT_EQ(device.settings.reserved77, 1);

    setBands(1, 0, 0);
    device.detector.displayClock = {};
    device.detector.fix.x = 0;  // entries 1..9 lie here, logged 8 hours earlier: still
    device.map.trackLog[10].x = 0;
    detectorPositionTick();
    EXPECT_EQ(device.detector.displayClock.hour, 0);
    EXPECT_EQ(device.settings.reserved77, 5);
}

TEST_F(DetectionTest, StandingStillNeedsThirtySecondsWithinFifteenMetres) {
    auto put = [](int i, int32_t x, int32_t y, uint8_t minute, uint8_t second) {
        TrackEntry& e = device.map.trackLog[i];
        e.x = x;
        e.y = y;
        e.clock.hour = 10;
        e.clock.minute = minute;
        e.clock.second = second;
    };
    // Entries 0..31, one a second from 10:00:00, all within 15 m of the newest.
    for (int i = 0; i < 32; ++i)
        put(i, 100 + (i % 2) * 15, 200 - (i % 3) * 5, 0, static_cast<uint8_t>(i));
    device.map.trackPos = 32;  // newest 31 at 10:00:31; entry 1 is exactly 30 s older
    EXPECT_TRUE(isStandingStill());
    device.map.trackPos = 31;  // newest 30: entry 1 is only 29 s older, entry 0 is never examined
    EXPECT_FALSE(isStandingStill());
    device.map.trackPos = 32;
    put(0, 100 + 15 + 16, 200, 0, 0);  // 16 m away, but older than the 30 s: not reached
    EXPECT_TRUE(isStandingStill());
    put(20, 100 + 15 + 16, 200, 0, 20);  // 16 m within the last 30 s
    EXPECT_FALSE(isStandingStill());
    device.map.trackPos = 0;
    device.map.trackWrapped = 1;
    EXPECT_FALSE(isStandingStill());
    device.map.trackPos = 1;
    EXPECT_FALSE(isStandingStill());
}

}  // namespace
