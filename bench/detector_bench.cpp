// One second of the Leakage detector on the simulated drive: the simulation step, the
// measurement tick and the second step, each with its screen redraw and the frame shown.
#include <benchmark/benchmark.h>

#include "bench_session.h"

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

}  // namespace
