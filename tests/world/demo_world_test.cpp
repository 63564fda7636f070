#include "world/demo_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "device_fixture.h"
#include "instrument/events.h"
#include "instrument/mode_entry.h"
#include "instrument/startup_load.h"
#include "menus/mode_menu.h"
#include "world/demo_random.h"
#include "world/simulated_download.h"
#include "world/simulation.h"

namespace {

// The next n draws of a generator started from the fixed seed, then the seed again.
std::vector<int32_t> drawsFromSeed(int n) {
    seedDemoRandom();
    std::vector<int32_t> r;
    for (int i = 0; i < n; ++i) r.push_back(demoRandom());
    seedDemoRandom();
    return r;
}

using DemoWorld = DeviceTest;

TEST_F(DemoWorld, RandomDrawsStayIn0To32767AndRepeatAfterTheSeed) {
    int32_t low = 32767, high = 0;
    for (int i = 0; i < 20000; ++i) {
        const int32_t r = demoRandom();
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
    const std::vector<int32_t> a = drawsFromSeed(10);
    EXPECT_EQ(a, drawsFromSeed(10));
}

TEST_F(DemoWorld, RouteLeaksAndPositionAroundTheReferencePoint) {
    initDemoWorld();
    const WorldState& w = device.world;
    EXPECT_EQ(device.detector.fix.x, -10025769);
    EXPECT_EQ(device.detector.fix.y, 3474570);
    EXPECT_EQ(w.leakSource.x, -10025769 - 982);
    EXPECT_EQ(w.leakSource.y, 3474570 - 290);
    const RoutePoint p0{-10025769 - 962, 3474570 - 430};
    EXPECT_EQ(w.demoRoute[0].x, p0.x);
    EXPECT_EQ(w.demoRoute[0].y, p0.y);
    EXPECT_EQ(w.demoRoute[13].x, p0.x + 39);
    EXPECT_EQ(w.demoRoute[13].y, p0.y + 143);
    EXPECT_EQ(w.demoRoute[14].x, p0.x + 42 - 2);  // the corner, moved (-2, -2)
    EXPECT_EQ(w.demoRoute[14].y, p0.y + 154 - 2);
    EXPECT_EQ(w.demoRoute[15].x, p0.x + 40 - 11);
    EXPECT_EQ(w.demoRoute[30].x, p0.x + 40 - 176);
    EXPECT_EQ(w.demoRoute[30].y, p0.y + 152 + 48);
    EXPECT_EQ(w.routeLength, 31);

    const struct {
        int32_t id, x, y;
        int16_t level0, level2;
        int32_t valid1, valid2;
    } leaks[] = {{5, w.leakSource.x, w.leakSource.y, -3, -5, 10, 10},
                 {11, p0.x - 500, p0.y - 470, -9, -7, 10, 10},
                 {12, p0.x + 500, p0.y - 500, -11, -9, 10, 0},
                 {40, p0.x + 500, p0.y + 500, -13, -11, 0, 10},
                 {56, p0.x + 300, p0.y - 500, -15, -13, 10, 10}};
    for (int i = 0; i < 5; ++i) {
        const LeakRecord& r = w.serverLeakList[i];
        EXPECT_EQ(r.leakId, leaks[i].id);
        EXPECT_EQ(r.x, leaks[i].x);
        EXPECT_EQ(r.y, leaks[i].y);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.bandLevel[0], leaks[i].level0);
        EXPECT_EQ(r.bandLevel[2], leaks[i].level2);
        EXPECT_EQ(r.bandValid[0], 10);
        EXPECT_EQ(r.bandValid[1], leaks[i].valid1);
        EXPECT_EQ(r.bandValid[2], leaks[i].valid2);
        EXPECT_EQ(r.bandFreq[1], 435000000);
    }
    EXPECT_EQ(w.currentLeak.x, w.leakSource.x);
    EXPECT_EQ(w.currentLeak.bandFreq[0], 435000000);
    EXPECT_EQ(w.currentLeak.bandFreq[1], 795000000);
    EXPECT_EQ(w.currentLeak.bandFreq[2], 0);
    EXPECT_EQ(device.files.workOrderCount, 5);
}

TEST_F(DemoWorld, ChannelTablesTakeTheirDrawsInOrder) {
    const std::vector<int32_t> r = drawsFromSeed(150 + 40 + 1);
    initDemoWorld();
    const WorldState& w = device.world;
    for (int i = 0; i < 150; ++i) ASSERT_EQ(w.noiseFloor[i], 150 + r[i] / 1000) << i;
    int32_t expected[150] = {};
    size_t next = 150;
    for (int a = 0; a < 20; ++a) {
        const int32_t c = r[next++] / 200;
        if (c < 150) expected[c] = r[next++] / 10 + 700;  // a repeat keeps the later one
    }
    for (int i = 0; i < 150; ++i) EXPECT_EQ(w.carrier[i], expected[i]) << i;
    // The world drew exactly these, nothing more.
    EXPECT_EQ(demoRandom(), r[next]);
}

class Simulation : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device.demoMode = 1;
        initDemoWorld();
    }
};

TEST_F(Simulation, DetectorStepDrawsPeaksThenBarsThenTraces) {
    device.OperationMode = 1;
    device.map.trackPos = 5;
    const uint32_t state = device.world.randomState;
    std::vector<int32_t> r;
    for (int i = 0; i < 7 + 3 * kTraceSamples + 1; ++i) r.push_back(demoRandom());
    device.world.randomState = state;

    simulationStep();
    const DetectorState& d = device.detector;
    EXPECT_EQ(d.fix.x, device.world.demoRoute[5].x);
    EXPECT_EQ(d.fix.y, device.world.demoRoute[5].y);
    EXPECT_EQ(d.peakNoise[0][0], static_cast<int32_t>(r[0] * 0.1 + 2000));
    EXPECT_EQ(d.peakNoise[0][1], static_cast<int32_t>(r[1] * 0.1 + 2000));
    EXPECT_EQ(d.peakNoise[2][1], static_cast<int32_t>(r[5] * 0.1 + 2000));
    EXPECT_EQ(d.peakPower[1][0], 1000000);
    EXPECT_EQ(d.peakPosition[0][0], 2197);
    EXPECT_EQ(d.peakPosition[1][1], 2155);
    EXPECT_EQ(d.peakPosition[2][0], 2100);
    EXPECT_EQ(d.peakPosition[2][1], 2063);
    EXPECT_EQ(device.world.signalBars, r[6] > 16000 ? 5 : 4);
    // Sample 0 of trace 1 takes the first of its three draws, trace 2 the second.
    const double h0 =
        std::fabs(std::sin(4 * std::numbers::pi * -205.0) / (4 * std::numbers::pi * -205.0) * 0.5);
    const double n1 = r[7] * 0.000001 + h0;
    EXPECT_EQ(d.trace1[0], static_cast<int32_t>(n1 * n1 * 1073741824.0));
    const double n2 = r[8] * 0.000001 + h0;
    EXPECT_EQ(d.trace2[0], static_cast<int32_t>(n2 * n2 * 1073741824.0));
    EXPECT_EQ(demoRandom(), r.back());
    EXPECT_EQ(device.map.trackPos, 5);  // the track logging advances it, not the step
}

TEST_F(Simulation, TracePeakStandsAt2050AboveAQuarterOfFullScale) {
    device.OperationMode = 1;
    simulationStep();
    for (const int32_t* t : {device.detector.trace1, device.detector.trace2}) {
        int best = 0;
        for (int k = 1; k < kTraceSamples; ++k) {
            if (t[k] > t[best]) best = k;
        }
        EXPECT_EQ(best, kSimulatedPeakSample);
        EXPECT_GE(t[2050], 268435456);
        // The main lobe is five samples wide, its three inner samples far above the rest.
        for (int k = 0; k < kTraceSamples; ++k) {
            if (k >= 2049 && k <= 2051) {
                EXPECT_GT(t[k], 100000000) << k;
            } else {
                ASSERT_LT(t[k], 100000000) << k;
            }
        }
    }
}

TEST_F(Simulation, ThreeQamBandsAlternateTheSecondTraceWithTheThirdDraw) {
    device.OperationMode = 1;
    device.settings.bandMode[0] = device.settings.bandMode[1] = device.settings.bandMode[2] = 1;
    device.detector.alternationFlag = 0;
    const uint32_t state = device.world.randomState;
    std::vector<int32_t> r;
    for (int i = 0; i < 10; ++i) r.push_back(demoRandom());
    device.world.randomState = state;
    simulationStep();  // the flag turns 1: the third draw feeds trace 2
    EXPECT_EQ(device.detector.alternationFlag, 1);
    const double h0 =
        std::fabs(std::sin(4 * std::numbers::pi * -205.0) / (4 * std::numbers::pi * -205.0) * 0.5);
    const double n3 = r[9] * 0.000001 + h0;
    EXPECT_EQ(device.detector.trace2[0], static_cast<int32_t>(n3 * n3 * 1073741824.0));
    simulationStep();
    EXPECT_EQ(device.detector.alternationFlag, 0);
}

TEST_F(Simulation, RouteStartsOverAtItsEndAndWeighsTheLeakEveryEighthPoint) {
    device.OperationMode = 1;
    WorldState& w = device.world;
    device.detector.qamResult = clearedDetectorResult();
    device.detector.ofdmResult = clearedDetectorResult();
    device.map.trackPos = 31;
    device.map.trackWrapped = 1;
    device.map.autoFollow = 0;
    device.dropDownOpen = 1;
    w.sentCount = 3;
    w.currentLeak.leakId = 0;
    w.currentLeak.status = 2;
    simulationStep();
    EXPECT_EQ(device.map.trackPos, 0);
    EXPECT_EQ(device.map.trackWrapped, 0);
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.map.autoFollow, 1);
    EXPECT_EQ(w.sentCount, 0);
    EXPECT_EQ(w.currentLeak.leakId, -1);
    EXPECT_EQ(w.currentLeak.status, 0);
    EXPECT_EQ(w.currentWorkOrder, -1);
    EXPECT_EQ(w.bandMaxLevel[0], -90);
    EXPECT_EQ(device.detector.fix.x, w.demoRoute[0].x);

    // Maxima follow the engine's levels from point 1 on.
    device.detector.qamResult.levelDb[1] = -70;
    device.detector.ofdmResult.levelDb[1] = -90;
    device.map.trackPos = 1;
    simulationStep();
    EXPECT_EQ(w.bandMaxLevel[1], -70);
    device.detector.qamResult.levelDb[1] = -85;
    device.map.trackPos = 8;
    simulationStep();
    EXPECT_EQ(w.bandMaxLevel[1], -70);
    EXPECT_EQ(w.currentWorkOrder, 0);
    EXPECT_EQ(w.currentLeak.leakId, 0);  // -70 is above -80: a new leak
    EXPECT_EQ(w.currentLeak.bandLevel[1], -8);
    EXPECT_EQ(w.currentLeak.bandLevel[2], -90);
    EXPECT_EQ(w.currentLeak.bandValid[2], 0);

    // All maxima at -80 or below: no leak at the next weighing.
    w.bandMaxLevel[0] = w.bandMaxLevel[1] = w.bandMaxLevel[2] = -80;
    device.detector.qamResult.levelDb[1] = -90;
    device.map.trackPos = 16;
    simulationStep();
    EXPECT_EQ(w.currentLeak.leakId, -1);
}

// The demonstration generator: state' = 1664525 * state + 1013904223 (mod 2^32), each draw
// bits 16..30 of the new state. Run backwards, it gives a state that leads to chosen draws.
constexpr uint32_t kMultiplier = 1664525u;
constexpr uint32_t kIncrement = 1013904223u;
constexpr uint32_t inverseModulo2To32(uint32_t a) {
    uint32_t x = a;  // right in the low 3 bits for odd a; each step doubles that
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}
constexpr uint32_t kInverseMultiplier = inverseModulo2To32(kMultiplier);
static_assert(kMultiplier * kInverseMultiplier == 1u);

// A generator state after which draw number `skip` (counting from 0) is r1 and the next r2.
uint32_t stateDrawing(int skip, int32_t r1, int32_t r2) {
    for (uint32_t free = 0; free < (1u << 17); ++free) {
        const uint32_t s1 = (free >> 16) << 31 | static_cast<uint32_t>(r1) << 16 | (free & 0xFFFFu);
        const uint32_t s2 = s1 * kMultiplier + kIncrement;
        if (static_cast<int32_t>((s2 >> 16) & 0x7FFFu) != r2) continue;
        uint32_t s = s1;
        for (int i = 0; i <= skip; ++i) s = (s - kIncrement) * kInverseMultiplier;
        return s;
    }
    ADD_FAILURE() << "no state draws " << r1 << " then " << r2;
    return 0;
}

TEST_F(Simulation, ScannerPowerOfAChannelFromItsTablesTheGainAndItsTwoDraws) {
    // power = trunc(trunc(((g + r1 / 100000) * carrier + noise + trunc(r2 / 1000)) * 0.3)^2 * 0.1),
    // channel i taking draws 2i (r1) and 2i + 1 (r2); g 3.0, 1.0, 0.3, 0.01 by reference index.
    const struct {
        const char* why;
        uint8_t ref;
        int channel;
        int32_t carrier, noise, r1, r2, power;
    } cases[] = {
        {"g 3.0: 3000 + 150 = 3150, 945^2 = 893025", 0, 0, 1000, 150, 0, 0, 89302},
        {"g 1.0: 1000 + 150 = 1150, 345^2 = 119025", 1, 0, 1000, 150, 0, 0, 11902},
        {"g 0.3: 300 + 150 = 450, 135^2 = 18225", 2, 0, 1000, 150, 0, 0, 1822},
        {"g 0.01: 10 + 150 = 160, 48^2 = 2304", 3, 0, 1000, 150, 0, 0, 230},
        {"r1 20000 adds 0.2 to g: 1200 + 150 = 1350, 405^2 = 164025", 1, 0, 1000, 150, 20000, 0,
         16402},
        {"r2 9999 adds 9, not 9.999: 163 * 0.3 = 48.9, 48^2 = 2304", 1, 0, 0, 154, 0, 9999, 230},
        {"the amplitude is cut before squaring: 1151 * 0.3 = 345.3, 345^2 = 119025", 1, 0, 1000,
         151, 0, 0, 11902},
        {"r1 scales, r2 adds: 1200 + 150 + 7 = 1357, 407^2 = 165649", 1, 0, 1000, 150, 20000, 7000,
         16564},
        {"channel 75, draws 150 and 151: 6400 + 170 + 7 = 6577, 1973^2 = 3892729", 0, 75, 2000,
         170, 20000, 7000, 389272},
        {"the last channel, draws 298 and 299: 1357 as above", 1, 149, 1000, 150, 20000, 7000,
         16564},
    };
    device.OperationMode = 2;
    device.files.channelCount = 150;
    WorldState& w = device.world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        initDemoWorld();
        device.settings.scanRefLevel = c.ref;
        w.carrier[c.channel] = c.carrier;
        w.noiseFloor[c.channel] = c.noise;
        // Neighbours that would give other powers if a channel read the wrong tables' entry.
        for (const int n : {c.channel - 1, c.channel + 1}) {
            if (n < 0 || n >= 150) continue;
            w.carrier[n] = 3000;
            w.noiseFloor[n] = 180;
        }
        w.randomState = stateDrawing(2 * c.channel, c.r1, c.r2);
        simulationStep();
        EXPECT_EQ(device.detector.trace1[c.channel], c.power);

        // The state really drew r1 and r2 there.
        w.randomState = stateDrawing(2 * c.channel, c.r1, c.r2);
        for (int i = 0; i < 2 * c.channel; ++i) demoRandom();
        ASSERT_EQ(demoRandom(), c.r1);
        ASSERT_EQ(demoRandom(), c.r2);
    }
}

TEST_F(Simulation, ScannerStepWritesTheChannelPlanOnlyAndTakesTwoDrawsPerChannel) {
    device.OperationMode = 2;
    device.files.channelCount = 40;
    int32_t* rawPower = device.detector.trace1;
    for (int i = 0; i <= 40; ++i) rawPower[i] = -1;
    const uint32_t start = device.world.randomState;
    for (int i = 0; i < 80; ++i) demoRandom();
    const uint32_t after80 = device.world.randomState;
    device.world.randomState = start;
    simulationStep();
    EXPECT_EQ(device.world.randomState, after80);
    // A power is a square times 0.1: never negative, so -1 marks a channel left alone.
    for (int i = 0; i < 40; ++i) EXPECT_GE(rawPower[i], 0) << i;
    EXPECT_EQ(rawPower[40], -1);
}

TEST_F(Simulation, WorkOrderStepLaysTheTrackUpToPoint19) {
    device.OperationMode = 3;
    device.map.trackLog[3].result.levelDb[0] = 7;
    simulationStep();
    EXPECT_EQ(device.map.trackPos, 19);
    EXPECT_EQ(device.detector.fix.x, device.world.demoRoute[19].x);
    for (int i = 0; i <= 19; ++i) {
        EXPECT_EQ(device.map.trackLog[i].x, device.world.demoRoute[i].x);
        EXPECT_EQ(device.map.trackLog[i].y, device.world.demoRoute[i].y);
    }
    EXPECT_EQ(device.map.trackLog[20].x, 0);
    EXPECT_EQ(device.map.trackLog[3].result.levelDb[0], 7);  // position only
}

TEST_F(Simulation, DownloadBringsTheFiveLeaksAndTwentyOneComments) {
    device.files.workOrderCount = 0;
    simulateDownload();
    EXPECT_EQ(device.world.downloadCount, 5);
    EXPECT_EQ(device.files.workOrderCount, 5);
    EXPECT_EQ(device.world.downloadBuffer[3].leakId, 40);
    EXPECT_EQ(device.files.commentCount, 21);
    EXPECT_STREQ(device.files.commentList[0], "00.No comment");
    EXPECT_STREQ(device.files.commentList[18], "18.Tag door /Filter Installed");
    EXPECT_STREQ(device.files.commentList[20], "20.Illegal hook-up");

    device.demoMode = 0;
    device.files.commentCount = 0;
    simulateDownload();
    EXPECT_EQ(device.files.commentCount, 0);
}

}  // namespace

namespace {

// Where the world meets the rest of the instrument: start-up, the timers and mode entry.
class WorldHookUps : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        startupLoad();  // an empty store: default settings, no plan
        device.deviceOn = 1;
    }
};

TEST_F(WorldHookUps, StartUpBuildsTheWorldAndGivesTheScannerItsPowerOnValues) {
    EXPECT_EQ(device.world.routeLength, 31);
    EXPECT_EQ(device.world.serverLeakList[4].leakId, 56);
    EXPECT_EQ(device.detector.fix.x, kReferenceX);
    EXPECT_EQ(device.scanner.scanMarker, 1);
    EXPECT_EQ(device.scanner.scanView, 0);
    EXPECT_EQ(device.scanner.scanMaxHold, 0);
}

TEST_F(WorldHookUps, TimerFourStartsTheRouteOverAndTimerTwoFeedsTheCalibrationPage) {
    device.map.trackPos = 12;
    onTimer(4);
    EXPECT_EQ(device.map.trackPos, 0);

    device.ScreenGroup = 2;
    device.settingsPage = 5;
    device.settings.scanMinChannel = 3;
    device.detector.trace1[3] = 7;
    onTimer(2);
    EXPECT_EQ(device.detector.trace1[3], 7);  // no plan: no test signal
    device.files.channelCount = 10;
    onTimer(2);
    EXPECT_EQ(device.detector.trace1[3], 200000);
}

TEST_F(WorldHookUps, EnteringAModeStartsTheDriveOverAndTheWorkOrderLaysItsTrack) {
    device.map.trackPos = 9;
    device.map.trackWrapped = 1;
    device.world.currentLeak.leakId = 0;
    device.world.sentCount = 2;
    device.menuCursor = 3;
    modeMenuKeys(KeyOk);
    EXPECT_EQ(device.map.trackWrapped, 0);
    EXPECT_EQ(device.world.currentLeak.leakId, -1);
    EXPECT_EQ(device.world.sentCount, 0);
    // The work order's own step has laid the drive up to point 19.
    EXPECT_EQ(device.map.trackPos, 19);
    EXPECT_EQ(device.map.trackLog[19].x, device.world.demoRoute[19].x);
}

}  // namespace
