// The demonstration world: route, receiver data the simulation writes, the server's leaks.
// The route position is the track log's position (MapState::trackPos): the detector's
// track logging advances it, the simulation starts it over at the route's end.
#pragma once

#include <cstdint>

#include "runtime/file_state.h"
#include "runtime/leak_record.h"

inline constexpr int kRoutePoints = 31;
inline constexpr int kServerLeaks = 5;
// The demonstration's random generator starts every run from this seed.
inline constexpr uint32_t kDemoRandomSeed = 0x4C554D45u;  // "LUME"

struct RoutePoint {
    int32_t x;  // Mercator metres
    int32_t y;
};

// A chosen scenario's drive as far as it has gone; the demonstration never reads it.
struct ScenarioProgress {
    int32_t driveSecond;  // seconds since the drive began at the detector's entry
    // The slow fading: the offset in dB runs from `fadeFromDb` to `fadeToDb` over each
    // stretch of the drive, a fresh end drawn at the start of the next.
    double fadeFromDb;
    double fadeToDb;
    // Which of the scenario's leaks each band's receiver locked on in the last step (-1: only
    // noise), so that the engine's results of that step are known to come from it.
    int32_t lockedLeak[3];
    // The leak the instrument found itself and holds as the current leak (-1: none), and the
    // strongest level it was heard with, where the flag stands.
    int32_t foundLeak;
    int16_t foundLevel;
};

struct WorldState {
    uint32_t randomState;  // the demonstration's random generator

    RoutePoint reference;   // the world's origin
    RoutePoint leakSource;  // where the leak the drive finds lies
    RoutePoint demoRoute[kRoutePoints];
    int32_t routeLength;

    // The hub server's own leaks, and what a download brings from it.
    LeakRecord serverLeakList[kServerLeaks];
    int32_t downloadCount;
    LeakRecord downloadBuffer[kMaxWorkOrders];

    // The leak being worked on in the detector, and the leaks already reported.
    LeakRecord currentLeak;    // leakId -1: none
    int32_t currentWorkOrder;  // index into workOrderList, -1 when none
    int32_t sentCount;
    LeakRecord sentLeakList[kMaxWorkOrders];

    // Spectrum simulation: per-channel noise floor and carrier amplitude.
    int32_t noiseFloor[kMaxChannels];
    int32_t carrier[kMaxChannels];

    uint8_t signalBars;       // wireless signal, 4 or 5 bars
    int16_t bandMaxLevel[3];  // per band: the highest level of the drive so far

    ScenarioProgress scenarioRun;
};
