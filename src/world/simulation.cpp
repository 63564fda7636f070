// The simulated receiver. Every random draw is one call of the demonstration generator, in
// a fixed order, so a run of the instrument always shows the same numbers.
//
// Detector: the correlation peak of a leak 205 us away, a sinc main lobe five samples wide,
// squared to a power with 2^30 full scale, plus a little noise per trace. The scanner's
// channels: a noise floor everywhere and twenty carriers, scaled down as the reference
// level rises so the graph keeps its shape.

#include "world/simulation.h"

#include <cmath>
#include <numbers>

#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "world/demo_random.h"
#include "world/scenario.h"
#include "world/scenario_simulation.h"

namespace {

constexpr int32_t kPeakPower = 1000000;
constexpr int32_t kPeakPositions[3][2] = {{2197, 2155}, {2197, 2155}, {2100, 2063}};
constexpr double kFullScale = 1073741824.0;  // 2^30
constexpr int32_t kTrackPointsShown = 19;

void (*routeOverAction)() = nullptr;

// |sinc| * 0.5 of sample k, the noise-free amplitude; fixed, so computed once.
const double* traceShape() {
    static double shape[kTraceSamples];
    static bool built = false;
    if (!built) {
        for (int k = 0; k < kTraceSamples; ++k) {
            const double t = k * 0.1;
            double s = 1.0;
            if (t != 205.0) {
                const double u = 4.0 * std::numbers::pi * (t - 205.0);
                s = std::sin(u) / u;
            }
            shape[k] = std::fabs(s * 0.5);
        }
        built = true;
    }
    return shape;
}

// A trace sample: the amplitude `h` with the draw `r` of noise added, as a power.
int32_t noisySample(int32_t r, double h) {
    const double n = std::fabs(r * 0.000001) + h;
    return static_cast<int32_t>(n * n * kFullScale);
}

// The drive starts over once the route has been run to its end.
void startRouteOver() {
    WorldState& w = device.world;
    w.currentLeak.leakId = -1;
    w.currentLeak.status = 0;
    if (routeOverAction != nullptr) routeOverAction();
    device.map.trackPos = 0;
    device.map.trackWrapped = 0;
    w.sentCount = 0;
    device.map.autoFollow = 1;
}

void writePeakPairs() {
    DetectorState& d = device.detector;
    for (int b = 0; b < 3; ++b) {
        for (int j = 0; j < 2; ++j) {
            d.peakPower[b][j] = kPeakPower;
            d.peakNoise[b][j] = static_cast<int32_t>(demoRandom() * 0.1 + 2000);
            d.peakPosition[b][j] = kPeakPositions[b][j];
        }
    }
}

int16_t engineLevel(int b) {
    const DetectorState& d = device.detector;
    const int16_t q = d.qamResult.levelDb[b];
    const int16_t o = d.ofdmResult.levelDb[b];
    return q > o ? q : o;
}

void trackBandMaxima(int32_t pos) {
    WorldState& w = device.world;
    if (pos >= 1) {
        for (int b = 0; b < 3; ++b) {
            const int16_t l = engineLevel(b);
            if (l > w.bandMaxLevel[b]) w.bandMaxLevel[b] = l;
        }
    } else {
        for (int16_t& m : w.bandMaxLevel) m = -90;
        w.currentWorkOrder = -1;
    }
    if (pos == 8) w.currentWorkOrder = 0;
}

// Every eighth point of the drive the leak found so far is weighed again.
void weighCurrentLeak(int32_t pos) {
    if (pos < 8 || pos % 8 != 0) return;
    WorldState& w = device.world;
    bool heard = false;
    for (int16_t m : w.bandMaxLevel) heard = heard || m > -80;
    w.currentLeak.leakId = heard ? 0 : -1;
    const int16_t level[3] = {0, -8, -90};
    const int32_t valid[3] = {10, 10, 0};
    for (int b = 0; b < 3; ++b) {
        w.currentLeak.bandLevel[b] = level[b];
        w.currentLeak.bandValid[b] = valid[b];
    }
}

// Three draws a sample, in the generator's order: draws 3k, 3k + 1 and 3k + 2 make sample k
// of the first trace and the two choices for the second. A block of eight samples takes 24
// draws, each from its own lane of the generator, the lanes leaping 24 draws a block: the
// draws are the generator's sequence, without one draw waiting for the one before.
constexpr int kBlockSamples = 8;
constexpr int kBlockDraws = 3 * kBlockSamples;
static_assert(kTraceSamples % kBlockSamples == 0);

void writeTraces() {
    DetectorState& d = device.detector;
    const SettingsBlock& s = device.settings;
    const bool allQam = s.bandMode[0] == 1 && s.bandMode[1] == 1 && s.bandMode[2] == 1;
    const int second = allQam && d.alternationFlag == 1 ? 2 : 1;
    const double* shape = traceShape();
    constexpr DemoRandomLeap leap = demoRandomLeap(kBlockDraws);
    uint32_t lanes[kBlockDraws];
    uint32_t state = device.world.randomState;
    for (uint32_t& lane : lanes) lane = state = demoRandomStep(state);
    for (int k = 0; k < kTraceSamples; k += kBlockSamples) {
        int32_t draws[kBlockDraws];
        for (int j = 0; j < kBlockDraws; ++j) draws[j] = demoRandomDraw(lanes[j]);
        state = lanes[kBlockDraws - 1];
        for (uint32_t& lane : lanes) lane = lane * leap.multiplier + leap.increment;
        for (int i = 0; i < kBlockSamples; ++i) {
            d.trace1[k + i] = noisySample(draws[3 * i], shape[k + i]);
            d.trace2[k + i] = noisySample(draws[3 * i + second], shape[k + i]);
        }
    }
    device.world.randomState = state;
}

void detectorStep() {
    WorldState& w = device.world;
    if (device.map.trackPos >= w.routeLength) startRouteOver();
    const int32_t pos = device.map.trackPos;
    const RoutePoint p = w.demoRoute[pos >= 0 && pos < kRoutePoints ? pos : 0];
    device.detector.fix.x = p.x;
    device.detector.fix.y = p.y;
    writePeakPairs();
    w.signalBars = demoRandom() > 16000 ? 5 : 4;
    trackBandMaxima(pos);
    weighCurrentLeak(pos);
    device.detector.alternationFlag ^= 1;
    writeTraces();
}

void scannerStep() {
    const WorldState& w = device.world;
    int32_t* rawPower = device.detector.trace1;
    const double g = simulatedCarrierGain(device.settings.scanRefLevel);
    int count = device.files.channelCount;
    if (count > kMaxChannels) count = kMaxChannels;
    for (int i = 0; i < count; ++i) {
        const int32_t r1 = demoRandom();
        const int32_t r2 = demoRandom();
        const double amplitude = (g + r1 * 0.00001) * w.carrier[i] + w.noiseFloor[i] + r2 / 1000;
        const int64_t a = static_cast<int64_t>(amplitude * 0.3);
        rawPower[i] = static_cast<int32_t>(static_cast<double>(a * a) * 0.1);
    }
}

// The work order shows the drive up to the corner of the route.
void workOrderStep() {
    const WorldState& w = device.world;
    device.detector.fix.x = w.demoRoute[kTrackPointsShown].x;
    device.detector.fix.y = w.demoRoute[kTrackPointsShown].y;
    for (int i = 0; i <= kTrackPointsShown; ++i) {
        device.map.trackLog[i].x = w.demoRoute[i].x;
        device.map.trackLog[i].y = w.demoRoute[i].y;
    }
    device.map.trackPos = kTrackPointsShown;
}

}  // namespace

double simulatedCarrierGain(int refLevel) {
    constexpr double kGain[4] = {3.0, 1.0, 0.3, 0.01};
    return refLevel >= 0 && refLevel < 4 ? kGain[refLevel] : kGain[3];
}

void setRouteOverAction(void (*action)()) {
    routeOverAction = action;
}

void runRouteOverAction() {
    if (routeOverAction != nullptr) routeOverAction();
}

void simulationStep() {
    // A chosen scenario runs its own model; the demonstration's step below never sees it.
    if (scenario.active && scenarioSimulationStep()) return;
    switch (device.OperationMode) {
        case ModeDetector:
            detectorStep();
            break;
        case ModeScanner:
            scannerStep();
            break;
        case ModeWorkOrders:
            workOrderStep();
            break;
        default:
            break;
    }
}
