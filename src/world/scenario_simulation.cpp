// The scenario's second in the detector: first what the engine made of the last second is
// weighed (the leak it heard, found or known), then the drive moves on a second, and the
// receiver is written for the leaks' fields at the new position.
//
// The leak the receiver hears is the scenario's leak that a band locked on while the engine
// detected a leak in that band; of several bands, the one with the highest level. A heard
// leak within 25 m of a work order is that work order, which becomes the drive's current one
// (the one "Close leak" closes); one within 25 m of a leak already reported is left alone;
// any other is a leak the instrument found itself: the current leak, numbered 0, flagged
// where it was heard strongest, with each band's strongest level. It stays the current leak
// until another is heard or the drive starts over.
#include "world/scenario_simulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "map/map_projection.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "world/demo_random.h"
#include "world/leak_field.h"
#include "world/scenario.h"
#include "world/scenario_drive.h"
#include "world/scenario_receiver.h"
#include "world/simulation.h"

namespace {

constexpr int32_t kFadeStretchSeconds = 8;
constexpr double kSameLeakMetres = 25.0;
constexpr int32_t kTrackPointsShown = 19;
constexpr int16_t kNoLevel = -90;
constexpr int32_t kLevelValid = 10;
constexpr double kDegreesToRadians = 0.017453292519943295;

ScenarioProgress& run() {
    return device.world.scenarioRun;
}

MapPoint mercatorOf(const DrivePosition& p) {
    return mercatorProject(p.latitude, p.longitude);
}

void placeFix(const DrivePosition& p) {
    GpsFix& fix = device.detector.fix;
    const MapPoint m = mercatorOf(p);
    fix.x = m.x;
    fix.y = m.y;
    fix.latitude = static_cast<int32_t>(std::lround(p.latitude * 1e6));
    fix.longitude = static_cast<int32_t>(std::lround(p.longitude * 1e6));
}

void forgetLocks() {
    ScenarioProgress& r = run();
    for (int32_t& l : r.lockedLeak) l = -1;
    r.foundLeak = -1;
    r.foundLevel = kNoLevel;
}

// The drive starts over at its end when the scenario says so: a new pass, nothing in hand.
void startDriveOver() {
    WorldState& w = device.world;
    run().driveSecond = 0;
    w.currentLeak.leakId = -1;
    w.currentLeak.status = 0;
    // What lay over the map display for the leak let go closes, as at the route's start-over.
    runRouteOverAction();
    forgetLocks();
    device.map.autoFollow = 1;
}

// The fading's offset at this second, in dB: a straight line over each stretch of the
// drive between two ends drawn from the instrument's generator, so every run fades alike.
double fadeNow() {
    ScenarioProgress& r = run();
    if (!(scenario.fadingDb > 0)) return 0;
    const int32_t into = r.driveSecond % kFadeStretchSeconds;
    if (into == 0) {
        r.fadeFromDb = r.fadeToDb;
        r.fadeToDb = scenario.fadingDb * (2.0 * demoRandom() / 32767.0 - 1.0);
    }
    return r.fadeFromDb + (r.fadeToDb - r.fadeFromDb) * into / kFadeStretchSeconds;
}

// Ground metres between two Mercator points near a latitude.
double mercatorGroundMetres(const MapPoint& a, int32_t x, int32_t y, double latitude) {
    const double dx = static_cast<double>(x) - a.x;
    const double dy = static_cast<double>(y) - a.y;
    return std::hypot(dx, dy) * std::cos(latitude * kDegreesToRadians);
}

// The nearest record of `list` within reach of `at`, or -1.
int32_t recordNear(const LeakRecord* list, int32_t count, const MapPoint& at, double latitude) {
    count = std::clamp(count, int32_t{0}, int32_t{kMaxWorkOrders});
    int32_t nearest = -1;
    double best = kSameLeakMetres;
    for (int32_t i = 0; i < count; ++i) {
        const double d = mercatorGroundMetres(at, list[i].x, list[i].y, latitude);
        if (d <= best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

bool bandDetected(int b, int16_t& level) {
    const DetectorState& d = device.detector;
    const uint8_t mode = d.activeBandMode[b];
    const DetectorResult& r = mode == 1 ? d.qamResult : d.ofdmResult;
    if (mode == 0 || r.bandState[b] != 2) return false;
    level = r.levelDb[b];
    return true;
}

void takeFoundLeak(int32_t leak, const int16_t (&level)[3], const bool (&heard)[3],
                   int16_t strongest) {
    WorldState& w = device.world;
    ScenarioProgress& r = run();
    LeakRecord& c = w.currentLeak;
    if (leak != r.foundLeak) {
        w.currentWorkOrder = -1;
        c.leakId = 0;
        c.status = 0;
        for (int b = 0; b < 3; ++b) {
            c.bandFreq[b] = 0;
            c.bandLevel[b] = kNoLevel;
            c.bandValid[b] = 0;
        }
        r.foundLeak = leak;
        r.foundLevel = kNoLevel;
    }
    // Each band keeps the strongest level it heard the leak with.
    for (int b = 0; b < 3; ++b) {
        if (!heard[b] || (c.bandValid[b] != 0 && level[b] <= c.bandLevel[b])) continue;
        c.bandFreq[b] = device.detector.bandFreqKhz[b] * 1000;
        c.bandLevel[b] = level[b];
        c.bandValid[b] = kLevelValid;
    }
    // The engine measured at the position the last step placed, which the fix still holds:
    // the flag moves there while the leak grows stronger.
    if (strongest > r.foundLevel) {
        c.x = device.detector.fix.x;
        c.y = device.detector.fix.y;
        r.foundLevel = strongest;
    }
}

void weighHeardLeak() {
    const ScenarioProgress& r = run();
    int16_t level[3] = {kNoLevel, kNoLevel, kNoLevel};
    bool detected[3] = {};
    int32_t heard = -1;
    int16_t strongest = kNoLevel;
    for (int b = 0; b < 3; ++b) {
        detected[b] = r.lockedLeak[b] >= 0 && bandDetected(b, level[b]);
        if (detected[b] && (heard < 0 || level[b] > strongest)) {
            heard = r.lockedLeak[b];
            strongest = level[b];
        }
    }
    if (heard < 0 || heard >= kScenarioMaxLeaks) return;
    bool same[3];
    for (int b = 0; b < 3; ++b) same[b] = detected[b] && r.lockedLeak[b] == heard;

    const ScenarioLeak& leak = scenario.leaks[heard];
    const MapPoint at = mercatorProject(leak.latitude, leak.longitude);
    WorldState& w = device.world;
    const int32_t order =
        recordNear(device.files.workOrderList, device.files.workOrderCount, at, leak.latitude);
    if (order >= 0) {
        w.currentWorkOrder = order;
        return;
    }
    if (recordNear(w.sentLeakList, w.sentCount, at, leak.latitude) >= 0) return;
    takeFoundLeak(heard, level, same, strongest);
}

void detectorStep() {
    weighHeardLeak();
    ScenarioProgress& r = run();
    const double end = driveDuration(scenario);
    if (++r.driveSecond > end) {
        if (scenario.driveEnd == DriveEndStartOver) {
            startDriveOver();
        } else {
            r.driveSecond = static_cast<int32_t>(std::ceil(end));
        }
    }
    const DrivePosition p = drivePositionAt(scenario, r.driveSecond);
    placeFix(p);
    const double fade = fadeNow();

    DetectorState& d = device.detector;
    BandLock locks[3];
    for (int b = 0; b < 3; ++b) {
        locks[b] = d.activeBandMode[b] == 0
                       ? BandLock{-1, kReceiverNoiseUvPerM, 0}
                       : lockBand(scenario, b, d.bandFreqKhz[b], p.latitude, p.longitude, fade);
    }
    d.alternationFlag ^= 1;
    writeScenarioReceiver(locks);
    // A QAM band the traces do not feed this second keeps its lock, as the engine keeps its
    // result.
    int fed[2];
    qamBandsOfTraces(fed);
    for (int b = 0; b < 3; ++b) {
        if (d.activeBandMode[b] != 1 || fed[0] == b || fed[1] == b) r.lockedLeak[b] = locks[b].leak;
    }
    device.world.signalBars = 5;
}

// The work order's map shows the drive's first seconds, as far as the twentieth.
void workOrderStep() {
    for (int32_t i = 0; i <= kTrackPointsShown; ++i) {
        const MapPoint m = mercatorOf(drivePositionAt(scenario, i));
        device.map.trackLog[i].x = m.x;
        device.map.trackLog[i].y = m.y;
    }
    placeFix(drivePositionAt(scenario, kTrackPointsShown));
    device.map.trackPos = kTrackPointsShown;
}

}  // namespace

void initScenarioWorld() {
    if (!scenario.active) return;
    WorldState& w = device.world;
    w.scenarioRun = ScenarioProgress{};
    forgetLocks();
    std::memset(&w.currentLeak, 0, sizeof w.currentLeak);
    w.currentLeak.leakId = -1;
    placeFix(drivePositionAt(scenario, 0));
    device.files.workOrderCount =
        std::clamp(scenario.serverLeakCount, int32_t{0}, int32_t{kMaxWorkOrders});
}

void restartScenarioDrive() {
    if (!scenario.active) return;
    run().driveSecond = 0;
    forgetLocks();
    placeFix(drivePositionAt(scenario, 0));
}

bool scenarioSimulationStep() {
    switch (device.OperationMode) {
        case ModeDetector:
            detectorStep();
            return true;
        case ModeScanner:
            if (!scenario.hasScanner) return false;
            writeScenarioScannerPowers(scenario.scanner);
            return true;
        case ModeWorkOrders:
            workOrderStep();
            return true;
        default:
            return true;
    }
}
