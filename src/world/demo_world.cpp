// The drive runs north along one street (14 steps of (+3, +11) m), jogs (-2, -2) at the
// corner, then west along another (16 steps of (-11, +3) m), past a leak 982 m west and
// 290 m south of the reference point. The five server leaks lie around the route's start.
// The spectrum simulation's per-channel tables are drawn here, once, so every run shows
// the same carriers.
#include "world/demo_world.h"

#include <cstring>

#include "runtime/device_state.h"
#include "world/demo_random.h"

namespace {

constexpr int32_t kReferenceLatitude = 29940414;  // degrees x 10^6
constexpr int32_t kReferenceLongitude = -90063021;
constexpr int32_t kLeakBandFreqHz[3] = {140000000, 435000000, 795000000};
constexpr int kCarrierAttempts = 20;

struct ServerLeak {
    int32_t leakId;
    int32_t dx;  // from the route's first point, or from the leak source when fromSource
    int32_t dy;
    bool fromSource;
    int16_t level[3];
    int32_t valid[3];
};

constexpr ServerLeak kServerLeakTable[kServerLeaks] = {
    {5, 0, 0, true, {-3, -4, -5}, {10, 10, 10}},
    {11, -500, -470, false, {-9, -8, -7}, {10, 10, 10}},
    {12, 500, -500, false, {-11, -10, -9}, {10, 10, 0}},
    {40, 500, 500, false, {-13, -12, -11}, {10, 0, 10}},
    {56, 300, -500, false, {-15, -14, -13}, {10, 10, 10}},
};

RoutePoint offset(RoutePoint p, int32_t dx, int32_t dy) {
    return {p.x + dx, p.y + dy};
}

void buildRoute(WorldState& w) {
    w.demoRoute[0] = offset(w.reference, -962, -430);
    for (int i = 1; i <= 14; ++i) w.demoRoute[i] = offset(w.demoRoute[i - 1], 3, 11);
    w.demoRoute[14] = offset(w.demoRoute[14], -2, -2);
    for (int i = 15; i < kRoutePoints; ++i) w.demoRoute[i] = offset(w.demoRoute[i - 1], -11, 3);
    w.routeLength = kRoutePoints;
}

void buildServerLeaks(WorldState& w) {
    for (int n = 0; n < kServerLeaks; ++n) {
        const ServerLeak& s = kServerLeakTable[n];
        LeakRecord& r = w.serverLeakList[n];
        std::memset(&r, 0, sizeof r);
        r.leakId = s.leakId;
        const RoutePoint p = s.fromSource ? w.leakSource : offset(w.demoRoute[0], s.dx, s.dy);
        r.x = p.x;
        r.y = p.y;
        r.status = 0;
        for (int b = 0; b < 3; ++b) {
            r.bandFreq[b] = kLeakBandFreqHz[b];
            r.bandLevel[b] = s.level[b];
            r.bandValid[b] = s.valid[b];
        }
    }
}

void buildChannelTables(WorldState& w) {
    for (int i = 0; i < kMaxChannels; ++i) w.noiseFloor[i] = 150 + demoRandom() / 1000;
    for (int32_t& c : w.carrier) c = 0;
    // A later attempt on the same channel overwrites; attempts past the table are lost.
    for (int a = 0; a < kCarrierAttempts; ++a) {
        const int32_t c = demoRandom() / 200;
        if (c < kMaxChannels) w.carrier[c] = demoRandom() / 10 + 700;
    }
}

}  // namespace

void initDemoWorld() {
    WorldState& w = device.world;
    w.reference = {kReferenceX, kReferenceY};
    w.leakSource = offset(w.reference, -982, -290);
    GpsFix& fix = device.detector.fix;
    fix.x = kReferenceX;
    fix.y = kReferenceY;
    fix.latitude = kReferenceLatitude;
    fix.longitude = kReferenceLongitude;
    w.currentLeak.x = w.leakSource.x;
    w.currentLeak.y = w.leakSource.y;
    w.currentLeak.bandFreq[0] = 435000000;
    w.currentLeak.bandFreq[1] = 795000000;
    w.currentLeak.bandFreq[2] = 0;

    buildRoute(w);
    buildServerLeaks(w);
    // The server has five work orders for this instrument; their records arrive with the
    // first download or from the target list file.
    device.files.workOrderCount = kServerLeaks;
    buildChannelTables(w);
}
