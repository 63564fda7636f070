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
    // Seeding on both sides matters: the first makes the list repeatable, the second lets the code
    // under test receive the same numbers again.
    seedDemoRandom();
    std::vector<int32_t> r;
    for (int i = 0; i < n; ++i) r.push_back(demoRandom());
    seedDemoRandom();
    return r;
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

// A generator state after which draw number `skip` (counting from 0) is r1 and the next r2;
// the instrument's own generator is asked to confirm it.
uint32_t stateDrawing(int skip, int32_t r1, int32_t r2) {
    for (uint32_t free = 0; free < (1u << 17); ++free) {
        const uint32_t s1 = (free >> 16) << 31 | static_cast<uint32_t>(r1) << 16 | (free & 0xFFFFu);
        const uint32_t s2 = s1 * kMultiplier + kIncrement;
        if (static_cast<int32_t>((s2 >> 16) & 0x7FFFu) != r2) continue;
        uint32_t s = s1;
        for (int i = 0; i <= skip; ++i) s = (s - kIncrement) * kInverseMultiplier;

        const uint32_t kept = device.world.randomState;
        device.world.randomState = s;
        for (int i = 0; i < skip; ++i) demoRandom();
        const int32_t d1 = demoRandom();
        const int32_t d2 = demoRandom();
        device.world.randomState = kept;
        EXPECT_EQ(d1, r1) << "draw " << skip;
        EXPECT_EQ(d2, r2) << "draw " << skip + 1;
        return s;
    }
    ADD_FAILURE() << "no state draws " << r1 << " then " << r2;
    return 0;
}

using DemoWorld = DeviceTest;

TEST_F(DemoWorld, RandomDrawsStayIn0To32767AndRepeatAfterTheSeed) {
    // The limits start at the opposite ends, so the first draw replaces them.
    int32_t low = 32767, high = 0;
    for (int i = 0; i < 20000; ++i) {
        const int32_t r = demoRandom();
        low = std::min(low, r);
        high = std::max(high, r);
    }
    // 20000 draws cannot cover 32768 values, so meeting both ends is a property of this
    // generator's sequence. Another generator could stay in range and still fail here.
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
    const std::vector<int32_t> a = drawsFromSeed(10);
    EXPECT_EQ(a, drawsFromSeed(10));
}

TEST_F(DemoWorld, ALeapOfNDrawsLandsWhereNDrawsOneByOneDo) {
    for (const uint32_t start : {kDemoRandomSeed, 0u, 0xFFFFFFFFu, 0x80000001u}) {
        for (const int n : {0, 1, 2, 3, 24, 1000}) {
            device.world.randomState = start;
            for (int i = 0; i < n; ++i) demoRandom();
            const DemoRandomLeap leap = demoRandomLeap(n);
            EXPECT_EQ(start * leap.multiplier + leap.increment, device.world.randomState)
                << "from " << start << ", " << n << " draws";
        }
    }
}

TEST_F(DemoWorld, RouteLeaksAndPositionAroundTheReferencePoint) {
    initDemoWorld();
    const WorldState& w = device.world;
    EXPECT_EQ(device.detector.fix.x, -10025769);
    EXPECT_EQ(device.detector.fix.y, 3474570);
    EXPECT_EQ(w.leakSource.x, -10025769 - 982);
    EXPECT_EQ(w.leakSource.y, 3474570 - 290);
    // The route's start is the base for the other route points and for four of the five leaks.
    const RoutePoint p0{-10025769 - 962, 3474570 - 430};
    EXPECT_EQ(w.demoRoute[0].x, p0.x);
    EXPECT_EQ(w.demoRoute[0].y, p0.y);
    // The first leg goes 3 across and 11 up per point: 13 steps give 39 and 143.
    EXPECT_EQ(w.demoRoute[13].x, p0.x + 39);
    EXPECT_EQ(w.demoRoute[13].y, p0.y + 143);
    EXPECT_EQ(w.demoRoute[14].x, p0.x + 42 - 2);  // the corner, moved (-2, -2)
    EXPECT_EQ(w.demoRoute[14].y, p0.y + 154 - 2);
    // The second leg starts from the moved corner at (40, 152) and turns by a right angle: 11 back
    // and 3 up per point. Point 30 is 16 steps on, which gives -176 and +48.
    EXPECT_EQ(w.demoRoute[15].x, p0.x + 40 - 11);
    EXPECT_EQ(w.demoRoute[30].x, p0.x + 40 - 176);
    EXPECT_EQ(w.demoRoute[30].y, p0.y + 152 + 48);
    EXPECT_EQ(w.routeLength, 31);

    // Holds only what differs between the leaks; the status, the first band's validity and the
    // middle frequency are the same for all five and are checked as constants below.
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
    // The current leak orders its bands differently from the server's list: 435 MHz stands in slot
    // 0 here and in slot 1 there, and the last slot is empty.
    EXPECT_EQ(w.currentLeak.bandFreq[0], 435000000);
    EXPECT_EQ(w.currentLeak.bandFreq[1], 795000000);
    EXPECT_EQ(w.currentLeak.bandFreq[2], 0);
    // Building the world already sets the count, before any download has filled the list.
    EXPECT_EQ(device.files.workOrderCount, 5);
}

TEST_F(DemoWorld, ChannelTablesTakeTheirDrawsInOrder) {
    // Allows for the longest case: 150 noise draws, 20 carriers with two draws each, and one more
    // to compare the generator's position with.
    const std::vector<int32_t> r = drawsFromSeed(150 + 40 + 1);
    initDemoWorld();
    const WorldState& w = device.world;
    // The integer division gives 0 to 32, so a noise floor lies between 150 and 182.
    for (int i = 0; i < 150; ++i) ASSERT_EQ(w.noiseFloor[i], 150 + r[i] / 1000) << i;
    int32_t expected[150] = {};
    size_t next = 150;
    for (int a = 0; a < 20; ++a) {
        // The channel comes out between 0 and 163. One of 150 or more is dropped without drawing a
        // level, so the number of draws depends on the values: a first draw of 32767 gives 163 and
        // uses up just one.
        const int32_t c = r[next++] / 200;
        if (c < 150) expected[c] = r[next++] / 10 + 700;  // a repeat keeps the later one
    }
    for (int i = 0; i < 150; ++i) EXPECT_EQ(w.carrier[i], expected[i]) << i;
    // The world drew exactly these, nothing more.
    EXPECT_EQ(demoRandom(), r[next]);
}

TEST_F(DemoWorld, ChannelTablesFromChosenDraws) {
    // Draws 0..149: noise 150 + trunc(r / 1000). From draw 150: a carrier attempt draws r1 for
    // the channel trunc(r1 / 200) and, when that is below 150, r2 for the amplitude
    // trunc(r2 / 10) + 700.
    const WorldState& w = device.world;
    const struct {
        const char* why;
        int draw;
        int32_t r1, r2;
        const int32_t* value;
        int32_t expected;
    } cases[] = {
        {"channel 0: 150 + 32", 0, 32767, 999, &w.noiseFloor[0], 182},
        {"channel 1: 999 adds nothing", 0, 32767, 999, &w.noiseFloor[1], 150},
        {"channel 148: 150 + 1", 148, 1000, 12999, &w.noiseFloor[148], 151},
        {"channel 149: 150 + 12", 148, 1000, 12999, &w.noiseFloor[149], 162},
        {"the first attempt: 1599 / 200 is channel 7, 555 + 700", 150, 1599, 5555, &w.carrier[7],
         1255},
        {"29999 / 200 is the last channel, 3276 + 700", 150, 29999, 32767, &w.carrier[149], 3976},
    };
    for (const auto& c : cases) {
        device.world.randomState = stateDrawing(c.draw, c.r1, c.r2);
        initDemoWorld();
        EXPECT_EQ(*c.value, c.expected) << c.why;
    }

    // 30000 / 200 is channel 150, beyond the plan: the attempt draws no amplitude, and the
    // next draw, 1999, is the next attempt's channel, 9.
    device.world.randomState = stateDrawing(150, 30000, 1999);
    initDemoWorld();
    EXPECT_GE(w.carrier[9], 700);
    EXPECT_LE(w.carrier[9], 3976);
}

// Starts each test with the world built and demo mode on; the tests then choose the operating
// mode, which decides what a step simulates.
class Simulation : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device.demoMode = 1;
        initDemoWorld();
    }
};

TEST_F(Simulation, DetectorStepSetsThePeakPairsAndThePositionAndTakesItsDraws) {
    device.OperationMode = 1;
    device.map.trackPos = 5;
    const uint32_t start = device.world.randomState;
    // Six peak noises, the signal bars, then three draws for each of the 7200 trace samples.
    for (int i = 0; i < 6 + 1 + 3 * 7200; ++i) demoRandom();
    const uint32_t after = device.world.randomState;
    device.world.randomState = start;

    simulationStep();
    const DetectorState& d = device.detector;
    EXPECT_EQ(device.world.randomState, after);
    EXPECT_EQ(d.fix.x, device.world.demoRoute[5].x);
    EXPECT_EQ(d.fix.y, device.world.demoRoute[5].y);
    const int32_t positions[3][2] = {{2197, 2155}, {2197, 2155}, {2100, 2063}};
    for (int b = 0; b < 3; ++b) {
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(d.peakPower[b][j], 1000000) << b << j;
            EXPECT_EQ(d.peakPosition[b][j], positions[b][j]) << b << j;
        }
    }
    EXPECT_EQ(device.map.trackPos, 5);  // the track logging advances it, not the step
}

TEST_F(Simulation, DetectorStepValuesFromChosenDraws) {
    // Draws 0..5: the peaks' noise trunc(r * 0.1 + 2000), band by band, first peak first.
    // Draw 6: 5 signal bars above 16000, else 4. Draws 7 + 3k and 8 + 3k: traces 1 and 2 at
    // sample k, trunc((r / 10^6 + h)^2 * 2^30), h = |sinc(4 pi (k / 10 - 205))| / 2, h = 1/2 at
    // the peak and about 0 at sample 0.
    DetectorState& d = device.detector;
    const struct {
        const char* why;
        int draw;
        int32_t r1, r2;
        const int32_t* first;
        const int32_t* second;
        int32_t expectFirst, expectSecond;
    } cases[] = {
        {"first band: 1234.5 + 2000, 3276.7 + 2000", 0, 12345, 32767, &d.peakNoise[0][0],
         &d.peakNoise[0][1], 3234, 5276},
        {"second band: 500 + 2000, 2000 + 2000", 2, 5000, 20000, &d.peakNoise[1][0],
         &d.peakNoise[1][1], 2500, 4000},
        {"third band: 0.9 + 2000 is cut, 1 + 2000", 4, 9, 10, &d.peakNoise[2][0],
         &d.peakNoise[2][1], 2000, 2001},
        {"sample 0: 0.005^2 * 2^30 = 26843.5, 0.001^2 * 2^30 = 1073.7", 7, 5000, 1000,
         &d.trace1[0], &d.trace2[0], 26843, 1073},
        {"the peak: 0.25 * 2^30, 0.532767^2 * 2^30 = 304771605.6", 7 + 3 * 2050, 0, 32767,
         &d.trace1[2050], &d.trace2[2050], 268435456, 304771605},
        {"beside it, sin(0.4 pi) / (0.4 pi) = 0.756827: h^2 = 0.143197, (h + 0.01)^2 = 0.150866",
         7 + 3 * 2049, 0, 10000, &d.trace1[2049], &d.trace2[2049], 153756258, 161989997},
        {"the lobe is even: sample 2051 as 2049", 7 + 3 * 2051, 0, 0, &d.trace1[2051],
         &d.trace2[2051], 153756258, 153756258},
        {"two off, sin(0.8 pi) / (0.8 pi) = 0.233872: h^2 = 0.013674", 7 + 3 * 2048, 0, 0,
         &d.trace1[2048], &d.trace2[2048], 14682416, 14682416},
        {"five off, sin(2 pi) = 0: the lobe has ended", 7 + 3 * 2055, 0, 1000, &d.trace1[2055],
         &d.trace2[2055], 0, 1073},
    };
    device.OperationMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        device.map.trackPos = 5;
        device.world.randomState = stateDrawing(c.draw, c.r1, c.r2);
        simulationStep();
        EXPECT_EQ(*c.first, c.expectFirst);
        EXPECT_EQ(*c.second, c.expectSecond);
    }

    const struct {
        int32_t r;
        uint8_t bars;
    } bars[] = {{16000, 4}, {16001, 5}, {0, 4}, {32767, 5}};
    for (const auto& c : bars) {
        device.map.trackPos = 5;
        device.world.randomState = stateDrawing(6, c.r, 0);
        simulationStep();
        EXPECT_EQ(device.world.signalBars, c.bars) << c.r;
    }
}

TEST_F(Simulation, TracePeakStandsAt2050AboveAQuarterOfFullScale) {
    device.OperationMode = 1;
    simulationStep();
    for (const int32_t* t : {device.detector.trace1, device.detector.trace2}) {
        int best = 0;
        for (int k = 1; k < kTraceSamples; ++k) {
            // A strict comparison keeps the first of equal samples, so a flat top would be
            // reported at its left end.
            if (t[k] > t[best]) best = k;
        }
        EXPECT_EQ(best, kSimulatedPeakSample);
        // The pulse is 0.5 at its centre, and 0.25 * 2^30 is this limit. Noise is never negative,
        // so it can only raise the peak.
        EXPECT_GE(t[2050], 268435456);
        // The main lobe is five samples wide, its three inner samples far above the rest.
        for (int k = 0; k < kTraceSamples; ++k) {
            // One sample from the centre the pulse is about 0.378, which gives some 154 million.
            // Two samples away it is about 0.117, and even with the largest noise the result stays
            // near 24 million, so the limit of 100 million separates them clearly.
            if (k >= 2049 && k <= 2051) {
                EXPECT_GT(t[k], 100000000) << k;
            } else {
                ASSERT_LT(t[k], 100000000) << k;
            }
        }
    }
}

TEST_F(Simulation, ThreeQamBandsAlternateTheSecondTraceWithTheThirdDraw) {
    // Sample 0 takes draws 7, 8 and 9; with 1000 and 32767 as the last two, trace 2 shows
    // 0.001^2 * 2^30 = 1073 from the second draw or 0.032767^2 * 2^30 = 1152851 from the third.
    const struct {
        const char* why;
        uint8_t bandMode2;
        uint8_t flagBefore, flagAfter;
        int32_t trace2;
    } cases[] = {
        {"all QAM, the flag turning 1: the third draw", 1, 0, 1, 1152851},
        {"all QAM, the flag turning 0: the second draw", 1, 1, 0, 1073},
        {"one band OFDM: the second draw whatever the flag", 0, 0, 1, 1073},
    };
    device.OperationMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        device.settings.bandMode[0] = device.settings.bandMode[1] = 1;
        device.settings.bandMode[2] = c.bandMode2;
        device.detector.alternationFlag = c.flagBefore;
        device.world.randomState = stateDrawing(8, 1000, 32767);
        simulationStep();
        EXPECT_EQ(device.detector.alternationFlag, c.flagAfter);
        EXPECT_EQ(device.detector.trace2[0], c.trace2);
    }
}

TEST_F(Simulation, RouteStartsOverAtItsEndAndWeighsTheLeakEveryEighthPoint) {
    device.OperationMode = 1;
    WorldState& w = device.world;
    device.detector.qamResult = clearedDetectorResult();
    device.detector.ofdmResult = clearedDetectorResult();
    device.map.trackPos = 31;
    device.map.trackWrapped = 1;
    device.map.autoFollow = 0;
    // The action stands for what the instrument closes over the screens: it runs once, with
    // the leak already let go and the drive not yet back at the start.
    static int routeOverCalls;
    static int32_t leakAtAction;
    static int32_t trackPosAtAction;
    routeOverCalls = 0;
    setRouteOverAction([] {
        ++routeOverCalls;
        leakAtAction = device.world.currentLeak.leakId;
        trackPosAtAction = device.map.trackPos;
    });
    w.sentCount = 3;
    w.currentLeak.leakId = 0;
    w.currentLeak.status = 2;
    simulationStep();
    EXPECT_EQ(device.map.trackPos, 0);
    EXPECT_EQ(device.map.trackWrapped, 0);
    EXPECT_EQ(routeOverCalls, 1);
    EXPECT_EQ(leakAtAction, -1);
    EXPECT_EQ(trackPosAtAction, 31);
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
    EXPECT_EQ(routeOverCalls, 1);  // only the step at the route's end starts it over
    setRouteOverAction(nullptr);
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
    // Put into the track beforehand to show that the step writes positions and leaves the
    // measurement beside them alone.
    device.map.trackLog[3].result.levelDb[0] = 7;
    simulationStep();
    EXPECT_EQ(device.map.trackPos, 19);
    EXPECT_EQ(device.detector.fix.x, device.world.demoRoute[19].x);
    for (int i = 0; i <= 19; ++i) {
        EXPECT_EQ(device.map.trackLog[i].x, device.world.demoRoute[i].x);
        EXPECT_EQ(device.map.trackLog[i].y, device.world.demoRoute[i].y);
    }
    // The first entry after point 19 stays untouched, which fixes the end of the laid track.
    EXPECT_EQ(device.map.trackLog[20].x, 0);
    EXPECT_EQ(device.map.trackLog[3].result.levelDb[0], 7);  // position only
}

TEST_F(Simulation, DownloadBringsTheFiveLeaksAndTwentyOneComments) {
    // Building the world has already set this to 5, so without the reset the check below would
    // pass even if the download did nothing.
    device.files.workOrderCount = 0;
    simulateDownload();
    EXPECT_EQ(device.world.downloadCount, 5);
    EXPECT_EQ(device.files.workOrderCount, 5);
    EXPECT_EQ(device.world.downloadBuffer[3].leakId, 40);
    EXPECT_EQ(device.files.commentCount, 21);
    EXPECT_STREQ(device.files.commentList[0], "00.No comment");
    EXPECT_STREQ(device.files.commentList[18], "18.Tag door /Filter Installed");
    EXPECT_STREQ(device.files.commentList[20], "20.Illegal hook-up");

    // Outside demo mode the simulated download leaves the comments alone.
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
    // Builds no world by itself: whatever the tests below find in it came from the start-up load.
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

// Timer 4 brings the route back to its start. Timer 2 writes a test signal while the calibration
// page is open, but only with a channel plan loaded.
TEST_F(WorldHookUps, TimerFourStartsTheRouteOverAndTimerTwoFeedsTheCalibrationPage) {
    device.map.trackPos = 12;
    onTimer(4);
    EXPECT_EQ(device.map.trackPos, 0);

    device.ScreenGroup = 2;
    device.settingsPage = 5;
    device.settings.scanMinChannel = 3;
    // A value the simulation would not leave here makes an untouched trace easy to tell from a
    // written one.
    device.detector.trace1[3] = 7;
    onTimer(2);
    EXPECT_EQ(device.detector.trace1[3], 7);  // no plan: no test signal
    device.files.channelCount = 10;
    onTimer(2);
    // The signal starts at the scan's lowest channel, 3, which lies inside the plan of 10.
    EXPECT_EQ(device.detector.trace1[3], 200000);
}

TEST_F(WorldHookUps, EnteringAModeStartsTheDriveOverAndTheWorkOrderLaysItsTrack) {
    // Leaves traces of an earlier drive: a position, a wrapped track, a current leak and two sent
    // leaks. Entering the mode has to clear them before its first step runs.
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
