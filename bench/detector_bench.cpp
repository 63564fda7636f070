// One second of the Leakage detector on the simulated drive: the simulation step, the
// measurement tick and the second step, each with its screen redraw and the frame shown.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "host/platform.h"
#include "runtime/device_state.h"
#include "runtime/events.h"

namespace fs = std::filesystem;

namespace {

// A shell that shows nothing and runs no timers; the benchmark fires them itself.
class QuietPlatform final : public Platform {
public:
    void present(const uint32_t*) override {}
    void startTimer(int32_t, int32_t) override {}
    void stopTimer(int32_t) override {}
    UtcTime utcNow() override { return {2026, 3, 2, 8, 5, 9}; }
};

QuietPlatform quiet;

// Powers on in a copy of the default store and walks to the detector's measurement screens.
bool startMeasuring(benchmark::State& state, const fs::path& work) {
    const fs::path store =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "filestore";
    if (!fs::exists(store / "serv")) {
        state.SkipWithError("the default file store has not been generated");
        return false;
    }
    fs::remove_all(work);
    fs::copy(store, work, fs::copy_options::recursive);
    fs::current_path(work);
    resetDeviceState();
    setPlatform(&quiet);
    hostKey(KeyPower);
    onTimer(4);
    hostKey(KeyOk);  // "1.Leakage detector"
    hostKey(KeyF1);  // "Yes" to the server
    for (int32_t timer : {5, 6, 7, 5}) onTimer(timer);
    return device.ModeScreen == 3;
}

void runDetectorSecond(benchmark::State& state, KeyCode screenKey) {
    const fs::path previous = fs::current_path();
    const fs::path work = fs::temp_directory_path() / "lumetra-detector-bench";
    if (startMeasuring(state, work)) {
        if (screenKey != 0) hostKey(screenKey);
        for (auto _ : state) {
            onTimer(2);
            benchmark::DoNotOptimize(device.display.framebuffer[0]);
        }
    }
    fs::current_path(previous);
    fs::remove_all(work);
    setPlatform(nullptr);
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
