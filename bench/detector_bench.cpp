// The Leakage detector on the simulated drive: one second (the simulation step, the
// measurement tick and the second step, each with its screen redraw and the frame shown) on
// the Level screen and on the map display, and long virtual drives in the headless shell.
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "detector/level_screen.h"
#include "headless_drive.h"

namespace {

// Walks from the mode menu to the detector's measurement screens.
bool startMeasuring() {
    hostKey(KeyOk);  // "1.Leakage detector"
    hostKey(KeyF1);  // "Yes" to the server
    for (int32_t timer : {5, 6, 7, 5}) onTimer(timer);
    return device.ModeScreen == 3;
}

void runDetectorSecond(benchmark::State& state, KeyCode screenKey) {
    BenchSession session(state, "lumetra-detector-bench");
    if (!session.ok() || !startMeasuring()) return;
    if (screenKey != 0) hostKey(screenKey);
    for (auto _ : state) {
        onTimer(2);
        benchmark::DoNotOptimize(device.display.framebuffer[0]);
    }
}

void BM_DetectorSecondLevelScreen(benchmark::State& state) {
    runDetectorSecond(state, 0);
}
BENCHMARK(BM_DetectorSecondLevelScreen)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DetectorSecondMapDisplay(benchmark::State& state) {
    runDetectorSecond(state, KeyF3);
}
BENCHMARK(BM_DetectorSecondMapDisplay)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One redraw of the Level screen on its own, against a plain fill.
void BM_DetectorLevelRedraw(benchmark::State& state) {
    BenchSession session(state, "lumetra-detector-redraw-bench");
    if (!session.ok() || !startMeasuring()) return;
    onTimer(2);
    for (auto _ : state) {
        drawLevelScreen();
        benchmark::DoNotOptimize(device.display.framebuffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DetectorLevelRedraw)->Unit(benchmark::kMicrosecond);

void BM_DetectorHourLevelHeadless(benchmark::State& state) {
    runHeadlessDrive(state, "lumetra-detector-drive-bench", 0, 3600000);
}
BENCHMARK(BM_DetectorHourLevelHeadless)->Unit(benchmark::kMillisecond);

void BM_DetectorTenMinutesMapHeadless(benchmark::State& state) {
    runHeadlessDrive(state, "lumetra-detector-drive-bench", KeyF3, 600000);
}
BENCHMARK(BM_DetectorTenMinutesMapHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
