// A scenario's hour in the headless shell: power-on, the detector entered, then an hour of
// virtual time on the Level screen with a drive of a point a second past three leaks. The
// scenario is built here, so the figure does not wait on any file.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_session.h"
#include "headless_drive.h"
#include "world/scenario.h"

namespace {

constexpr double kLatitude = 29.94;
constexpr double kLongitude = -90.063;
constexpr double kMetresPerDegree = 111195.0;

// A loop of 1 km around a square at 10 m/s, started over at its end: the hour passes it
// nine times. Three leaks stand beside its sides.
void buildHourScenario() {
    scenario = Scenario{};
    scenario.active = true;
    scenario.driveEnd = DriveEndStartOver;
    const double east = 1.0 / (kMetresPerDegree * std::cos(kLatitude * 3.14159265358979 / 180));
    const double north = 1.0 / kMetresPerDegree;
    for (int i = 0; i <= 400; ++i) {
        const double along = 10.0 * (i % 100);
        const int side = i / 100;
        double x = 0, y = 0;
        switch (side) {
            case 0:
                x = along;
                break;
            case 1:
                x = 1000;
                y = along;
                break;
            case 2:
                x = 1000 - along;
                y = 1000;
                break;
            case 3:
                y = 1000 - along;
                break;
            default:
                break;
        }
        if (i == 400) x = y = 0;
        scenario.drive[scenario.driveCount++] = {kLatitude + y * north, kLongitude + x * east,
                                                 static_cast<double>(i)};
    }
    const double spots[3][2] = {{300, 15}, {1010, 600}, {500, 990}};
    for (const auto& spot : spots) {
        ScenarioLeak& l = scenario.leaks[scenario.leakCount++];
        l.latitude = kLatitude + spot[1] * north;
        l.longitude = kLongitude + spot[0] * east;
        for (double& f : l.fieldAt3m) f = 100;
        l.cableDelayUs = 12;
    }
    scenario.fadingDb = 2;
}

void BM_ScenarioHourLevelHeadless(benchmark::State& state) {
    buildHourScenario();
    runHeadlessDrive(state, "lumetra-scenario-bench", 0, 3600000);
    state.counters["realTime"] = benchmark::Counter(
        3600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    scenario = Scenario{};
}
BENCHMARK(BM_ScenarioHourLevelHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
