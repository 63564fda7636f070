// A scenario's model through the whole instrument: the default store powered on with a
// scenario in the record, the detector measuring, and what its engine makes of the receiver
// the model writes: the level the Level screen shows, the noise and the delay, for one leak
// at several distances, two leaks in one band, a leak out of range, and the fading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <vector>

#include "device_fixture.h"
#include "instrument/events.h"
#include "map/map_projection.h"
#include "measurement/channel_measurement.h"
#include "runtime/device_state.h"
#include "runtime/timer_numbers.h"
#include "world/scenario.h"

namespace {

constexpr double kLatitude = 29.94;
constexpr double kLongitude = -90.063;
// Metres per degree of latitude on the model's sphere (the earth's mean radius).
constexpr double kMetresPerDegree = 6371008.8 * std::numbers::pi / 180.0;

double northOf(double metres) {
    return kLatitude + metres / kMetresPerDegree;
}

class ScenarioModel : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(copyDefaultStore());
        scenario = Scenario{};
        scenario.active = true;
        scenario.driveEnd = DriveEndStop;
    }
    void TearDown() override {
        scenario = Scenario{};
        DeviceTest::TearDown();
    }

    // A program restart on a fresh copy of the store, the scenario kept.
    void restartOnFreshStore() {
        restartDevice();
        for (const auto& e : std::filesystem::directory_iterator(scratch)) {
            std::filesystem::remove_all(e.path());
        }
        copyDefaultStore();
    }

    // A leak at kLatitude, `metresNorth` north of it, radiating `field` uV/m at 3 m in
    // every band.
    static void addLeak(double metresNorth, double field, double cableDelayUs) {
        ScenarioLeak& l = scenario.leaks[scenario.leakCount++];
        l = ScenarioLeak{};
        l.latitude = northOf(metresNorth);
        l.longitude = kLongitude;
        for (double& f : l.fieldAt3m) f = field;
        l.cableDelayUs = cableDelayUs;
    }
    static void addDrivePoint(double metresNorth, double time) {
        scenario.drive[scenario.driveCount++] = {northOf(metresNorth), kLongitude, time};
    }

    // Power-on, the detector entered with the bands of `modes`, the server answered and the
    // connection made: the measurement runs.
    void startMeasuring(uint8_t m0 = 1, uint8_t m1 = 1, uint8_t m2 = 1) {
        hostKey(KeyPower);
        onTimer(TimerStartup);
        device.settings.bandMode[0] = m0;
        device.settings.bandMode[1] = m1;
        device.settings.bandMode[2] = m2;
        hostKey(KeyOk);  // "1.Leakage detector"
        hostKey(KeyF1);  // "Yes" to the server
        for (int32_t timer : {5, 6, 7, 5}) onTimer(timer);
        ASSERT_EQ(device.ModeScreen, 3);
    }
    // n seconds of measuring.
    static void seconds(int n) {
        for (int i = 0; i < n; ++i) onTimer(TimerTick);
    }

    static int shownMicrovolts(int b) { return device.detector.levelField[b] / 10; }
    static int32_t delayNs(int b) {
        const DetectorState& d = device.detector;
        return d.activeBandMode[b] == 1 ? d.qamResult.delayNs[b] : d.ofdmResult.delayNs[b];
    }
    static uint8_t state(int b) {
        const DetectorState& d = device.detector;
        return d.activeBandMode[b] == 1 ? d.qamResult.bandState[b] : d.ofdmResult.bandState[b];
    }
};

TEST_F(ScenarioModel, LevelAndDelayAtThreeDistances) {
    // 120 uV/m at 3 m: the 3 m value nearer, then 1/d. The delay is the cable's 12 us plus
    // the air path at 299.79 m/us. QAM measures the delay to a few nanoseconds; the OFDM pair
    // stands at whole samples of 2.384 us.
    const struct {
        double metres;
        double field;  // uV/m
    } cases[] = {{2, 120}, {12, 30}, {45, 8}};
    const struct {
        const char* why;
        uint8_t modes[3];
        int32_t delayToleranceNs;
    } setups[] = {{"three QAM bands", {1, 1, 1}, 5}, {"pilot, OFDM, OFDM", {3, 2, 2}, 1200}};
    for (const auto& setup : setups) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << setup.why << ", " << c.metres << " m");
            ASSERT_NO_FATAL_FAILURE(restartOnFreshStore());
            scenario.leakCount = scenario.driveCount = 0;
            addLeak(0, 120, 12);
            addDrivePoint(c.metres, 0);
            startMeasuring(setup.modes[0], setup.modes[1], setup.modes[2]);
            seconds(3);
            const double delayUs = 12 + c.metres / 299.79;
            for (int b = 0; b < 3; ++b) {
                SCOPED_TRACE(b);
                ASSERT_EQ(state(b), 2);
                // The readout is the field truncated to whole uV/m; the raw value is the
                // smallest that reaches the field, so it never shows less.
                EXPECT_EQ(shownMicrovolts(b), static_cast<int>(c.field));
                EXPECT_NEAR(delayNs(b), delayUs * 1000, setup.delayToleranceNs);
                // The receiver's noise, 1 uV/m.
                EXPECT_EQ(device.detector.noiseField[b] / 10, 1);
            }
        }
    }
}

TEST_F(ScenarioModel, TheStrongestLeakOfABandWinsThenTheOtherAsTheDrivePasses) {
    // A strong leak at 0 m (cable 10 us) and a weak one at 60 m (cable 40 us); the drive goes
    // north from -20 m to 80 m at a metre a second.
    addLeak(0, 100, 10);
    addLeak(60, 30, 40);
    addDrivePoint(-20, 0);
    addDrivePoint(80, 100);
    startMeasuring();
    const struct {
        int second;  // of the drive, where the instrument is (second - 20) m north
        double delayUs;
        double field;
    } passes[] = {
        // At -10 m: 30 uV/m from the first, 30 x 3 / 70 = 1.3 from the second.
        {10, 10 + 10 / 299.79, 30},
        // At 24 m: 100 x 3 / 24 = 12.5 from the first wins over 30 x 3 / 36 = 2.5, the nearer
        // one being the weaker.
        {44, 10 + 24 / 299.79, 12.5},
        // At 50 m: 100 x 3 / 50 = 6 against 30 x 3 / 10 = 9: the second now.
        {70, 40 + 10 / 299.79, 9},
        // At 62 m: 30 x 3 / 3 (the 3 m value within 3 m).
        {82, 40 + 2 / 299.79, 30},
    };
    int done = 0;
    for (const auto& p : passes) {
        SCOPED_TRACE(p.second);
        seconds(p.second - done);
        done = p.second;
        EXPECT_EQ(device.world.scenarioRun.driveSecond, p.second);
        ASSERT_EQ(state(0), 2);
        EXPECT_EQ(shownMicrovolts(0), static_cast<int>(p.field));
        EXPECT_NEAR(delayNs(0), p.delayUs * 1000, 5);
    }
}

TEST_F(ScenarioModel, ALeakOutOfRangeLeavesTheReceiversNoise) {
    // 100 uV/m at 3 m is 0.15 uV/m 2 km away, below the receiver's noise: no leak in any
    // band, the readout 0 and the noise figure 1 uV/m; the engine's own threshold also
    // refuses a field just above the noise (2 uV/m, with the detector's 15 dB offset).
    const struct {
        double metres;
        double field;
    } cases[] = {{2000, 100}, {150, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        ASSERT_NO_FATAL_FAILURE(restartOnFreshStore());
        scenario.leakCount = scenario.driveCount = 0;
        addLeak(0, c.field, 12);
        addDrivePoint(c.metres, 0);
        startMeasuring(1, 2, 1);
        seconds(3);
        for (int b = 0; b < 3; ++b) {
            SCOPED_TRACE(b);
            EXPECT_EQ(state(b), 1);
            EXPECT_EQ(device.detector.levelField[b], 0);
            EXPECT_EQ(device.detector.noiseField[b] / 10, 1);
        }
    }
}

TEST_F(ScenarioModel, ALeakRadiatesOnlyInTheBandsOfItsFrequencies) {
    // Listed at 435 MHz only, the leak is heard in the MID band (435 MHz) alone; a band whose
    // field is 0 is silent too.
    addLeak(0, 100, 12);
    scenario.leaks[0].frequencyCount = 1;
    scenario.leaks[0].frequencyMhz[0] = 435;
    addLeak(0, 100, 30);
    scenario.leaks[1].fieldAt3m[1] = 0;
    scenario.leaks[1].fieldAt3m[2] = 0;
    addDrivePoint(10, 0);
    startMeasuring();
    seconds(3);
    EXPECT_EQ(state(0), 2);  // the second leak, in its one band
    EXPECT_NEAR(delayNs(0), (30 + 10 / 299.79) * 1000, 5);
    EXPECT_EQ(state(1), 2);
    EXPECT_NEAR(delayNs(1), (12 + 10 / 299.79) * 1000, 5);
    EXPECT_EQ(state(2), 1);
}

TEST_F(ScenarioModel, FadingMovesTheLevelWithinItsBoundsAndRepeats) {
    // 3 dB of fading either way around 30 uV/m: between 21.2 and 42.4 uV/m, not always the
    // same, and the same again on the next run from the same seed.
    addLeak(0, 120, 12);
    addDrivePoint(12, 0);
    scenario.fadingDb = 3;
    auto drive = [this] {
        std::vector<int> shown;
        startMeasuring(1, 3, 2);
        for (int i = 0; i < 60; ++i) {
            seconds(1);
            shown.push_back(shownMicrovolts(1));
        }
        return shown;
    };
    const std::vector<int> first = drive();
    int low = 1000, high = 0;
    for (int v : first) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_GE(low, 21);
    EXPECT_LE(high, 42);
    EXPECT_GT(high - low, 2);
    ASSERT_NO_FATAL_FAILURE(restartOnFreshStore());
    EXPECT_EQ(drive(), first);
}

TEST_F(ScenarioModel, AtItsEndTheDriveStopsOrStartsOver) {
    // 10 m north in 10 s. Stopping, the position stays at the end; starting over, the drive
    // is at its first point a second after its end and the leak in hand is forgotten.
    addLeak(10, 60, 10);
    addDrivePoint(0, 0);
    addDrivePoint(10, 10);
    const MapPoint start = mercatorProject(northOf(0), kLongitude);
    const MapPoint end = mercatorProject(northOf(10), kLongitude);
    startMeasuring();
    seconds(15);
    EXPECT_EQ(device.detector.fix.y, end.y);
    EXPECT_EQ(device.world.scenarioRun.driveSecond, 10);

    ASSERT_NO_FATAL_FAILURE(restartOnFreshStore());
    scenario.driveEnd = DriveEndStartOver;
    startMeasuring();
    EXPECT_EQ(device.detector.fix.y, start.y);  // a mode entry starts at the first point
    seconds(10);
    EXPECT_EQ(device.detector.fix.y, end.y);
    ASSERT_EQ(device.world.currentLeak.leakId, 0);  // found on the way
    device.dropDownOpen = 1;                        // a close-leak drop-down left open
    seconds(1);
    EXPECT_EQ(device.world.scenarioRun.driveSecond, 0);
    EXPECT_EQ(device.dropDownOpen, 0);  // closed with the leak it belonged to
    EXPECT_EQ(device.detector.fix.y, start.y);
    EXPECT_EQ(device.world.currentLeak.leakId, -1);
    seconds(5);
    EXPECT_EQ(device.detector.fix.y, mercatorProject(northOf(5), kLongitude).y);
}

TEST_F(ScenarioModel, TheHubServersDownloadIsTheScenariosList) {
    addDrivePoint(0, 0);
    scenario.serverLeakCount = 2;
    for (int i = 0; i < 2; ++i) {
        LeakRecord& r = scenario.serverLeaks[i];
        r = LeakRecord{};
        r.leakId = 300 + i;
        r.x = 1000 + i;
        r.y = 2000 + i;
    }
    scenario.commentCount = 2;
    std::snprintf(scenario.comments[0], 32, "%s", "00.Nothing found");
    std::snprintf(scenario.comments[1], 32, "%s", "01.Loose connector");
    startMeasuring();  // the connection downloads the work orders
    const FileState& f = device.files;
    ASSERT_EQ(f.workOrderCount, 2);
    EXPECT_EQ(f.workOrderList[0].leakId, 300);
    EXPECT_EQ(f.workOrderList[1].leakId, 301);
    EXPECT_EQ(f.workOrderList[1].x, 1001);
    EXPECT_EQ(f.workOrderList[1].y, 2001);
    ASSERT_EQ(f.commentCount, 2);
    EXPECT_STREQ(f.commentList[1], "01.Loose connector");
}

TEST_F(ScenarioModel, AWorkOrderHeardBecomesTheCurrentOneAndAnUnknownLeakIsFound) {
    // The drive goes north at a metre a second past a leak the hub knows (at 40 m, within
    // 25 m of its work order) and one it does not (at 140 m).
    addLeak(40, 60, 10);
    addLeak(140, 60, 20);
    addDrivePoint(0, 0);
    addDrivePoint(200, 200);
    scenario.serverLeakCount = 1;
    LeakRecord& known = scenario.serverLeaks[0];
    known = LeakRecord{};
    known.leakId = 77;
    const MapPoint at = mercatorProject(northOf(50), kLongitude);  // 10 m off
    known.x = at.x;
    known.y = at.y;
    startMeasuring();
    ASSERT_EQ(device.files.workOrderCount, 1);
    const WorldState& w = device.world;
    EXPECT_EQ(w.currentWorkOrder, -1);
    seconds(40);  // at the known leak
    EXPECT_EQ(w.currentWorkOrder, 0);
    EXPECT_EQ(w.currentLeak.leakId, -1);
    seconds(100);  // at the other one
    EXPECT_EQ(w.currentWorkOrder, -1);
    ASSERT_EQ(w.currentLeak.leakId, 0);
    seconds(60);  // past it, out of its reach
    ASSERT_EQ(w.currentLeak.leakId, 0);
    // The flag stands where the leak was heard strongest: within the 3 m of its own value,
    // as the drive passed at a metre a second.
    const MapPoint leak = mercatorProject(northOf(140), kLongitude);
    EXPECT_EQ(w.currentLeak.x, leak.x);
    EXPECT_LE(std::abs(w.currentLeak.y - leak.y), 5);
    // Heard in every band at the strongest level: 60 uV/m is -24.4 dBmV/m.
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(w.currentLeak.bandValid[b], 10) << b;
        EXPECT_EQ(w.currentLeak.bandLevel[b], -24) << b;
        EXPECT_EQ(w.currentLeak.bandFreq[b], device.detector.bandFreqKhz[b] * 1000) << b;
    }
}

TEST_F(ScenarioModel, TheScannerShowsTheScenariosChannels) {
    // The level shown is the carrier where it rises above the channel's noise floor, else the
    // floor, in dBmV (dBuV - 60), whatever the front end's correction of the channel and the
    // reference level; within the 0.05 dB a whole raw power of about 200 (a level near the
    // scanner's floor) can be off.
    addDrivePoint(0, 0);
    scenario.hasScanner = true;
    for (int i = 0; i < kMaxChannels; ++i) {
        scenario.scanner.noiseFloorDbuv[i] = 10;
        scenario.scanner.carrierDbuv[i] = -1000;
    }
    const struct {
        int channel;
        double carrier;
        double noise;
        uint8_t reference;
        double shown;  // dBmV
    } cases[] = {
        {3, 50, 10, 0, -10},      // no correction on channel 3
        {52, 50, 10, 0, -10},     // 8.9 dB of correction on channel 52
        {52, 55.5, 10, 2, -4.5},  // 20 dB of reference level
        {20, 5, 12, 0, -48},      // a carrier below the floor: the floor, uncorrected
        {100, -1000, 3, 0, -57},  // no carrier
        {40, 72, 10, 3, 12},      // strong, at the top reference
    };
    hostKey(KeyPower);
    onTimer(TimerStartup);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        scenario.scanner.carrierDbuv[c.channel] = c.carrier;
        scenario.scanner.noiseFloorDbuv[c.channel] = c.noise;
        device.settings.scanRefLevel = c.reference;
        enterScannerState();
        EXPECT_NEAR(measureChannel(static_cast<uint8_t>(c.channel)), c.shown, 0.05);
    }
}

}  // namespace
