// The Leakage detector on the simulated drive: one second (the simulation step, the
// measurement tick and the second step, each with its screen redraw and the frame shown) on
// the Level screen and on the map display, and long virtual drives in the headless shell.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "default_store.h"
#include "host/headless/headless_shell.h"
#include "host/platform.h"
#include "runtime/device_state.h"
#include "runtime/events.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kClockStart = 1772438709;  // 2026-03-02 08:05:09 UTC

// A shell that shows nothing and runs no timers; the benchmark fires them itself.
class QuietPlatform final : public Platform {
public:
    void present(const uint32_t*) override {}
    void startTimer(int32_t, int32_t) override {}
    void stopTimer(int32_t) override {}
    UtcTime utcNow() override { return {2026, 3, 2, 8, 5, 9}; }
};

QuietPlatform quiet;

// A copy of the default store to work in (the download writes the target list), entered as
// the working directory for as long as it lives.
class ScratchStore {
public:
    explicit ScratchStore(benchmark::State& state)
        : previous_(fs::current_path()),
          work_(fs::temp_directory_path() / "lumetra-detector-bench") {
        const fs::path store = defaultStoreOrSkip(state);
        if (store.empty()) return;
        fs::remove_all(work_);
        fs::copy(store, work_, fs::copy_options::recursive);
        fs::current_path(work_);
        ready_ = true;
    }
    ~ScratchStore() {
        fs::current_path(previous_);
        fs::remove_all(work_);
        setPlatform(nullptr);
    }
    bool ready() const { return ready_; }

private:
    fs::path previous_;
    fs::path work_;
    bool ready_ = false;
};

// Power-on, "1.Leakage detector", "Yes", and the connection steps up to the Level screen.
bool startMeasuring() {
    resetDeviceState();
    setPlatform(&quiet);
    hostKey(KeyPower);
    onTimer(4);
    hostKey(KeyOk);
    hostKey(KeyF1);
    for (int32_t timer : {5, 6, 7, 5}) onTimer(timer);
    return device.ModeScreen == 3;
}

void runDetectorSecond(benchmark::State& state, KeyCode screenKey) {
    ScratchStore store(state);
    if (!store.ready()) return;
    if (!startMeasuring()) {
        state.SkipWithError("the detector did not reach its measurement screens");
        return;
    }
    if (screenKey != 0) hostKey(screenKey);
    for (auto _ : state) {
        onTimer(2);
        benchmark::DoNotOptimize(device.display.framebuffer[0]);
    }
}

void BM_DetectorSecondLevelScreen(benchmark::State& state) {
    runDetectorSecond(state, 0);
}
BENCHMARK(BM_DetectorSecondLevelScreen)->Unit(benchmark::kMicrosecond);

void BM_DetectorSecondMapDisplay(benchmark::State& state) {
    runDetectorSecond(state, KeyF3);
}
BENCHMARK(BM_DetectorSecondMapDisplay)->Unit(benchmark::kMicrosecond);

// As the headless shell runs a script: power-on, the detector entered, its screen chosen,
// then `wait virtualMs`.
void runHeadlessDrive(benchmark::State& state, KeyCode screenKey, int64_t virtualMs) {
    ScratchStore store(state);
    if (!store.ready()) return;
    for (auto _ : state) {
        resetDeviceState();
        HeadlessShell shell(kClockStart);
        setPlatform(&shell);
        shell.pressKey(KeyPower);
        shell.wait(1500);
        shell.pressKey(KeyOk);
        shell.pressKey(KeyF1);
        shell.wait(5000);
        if (screenKey != 0) shell.pressKey(screenKey);
        shell.wait(virtualMs);
        benchmark::DoNotOptimize(shell.shownFrame());
        setPlatform(nullptr);
    }
}

void BM_DetectorHourLevelHeadless(benchmark::State& state) {
    runHeadlessDrive(state, 0, 3600000);
}
BENCHMARK(BM_DetectorHourLevelHeadless)->Unit(benchmark::kMillisecond);

void BM_DetectorTenMinutesMapHeadless(benchmark::State& state) {
    runHeadlessDrive(state, KeyF3, 600000);
}
BENCHMARK(BM_DetectorTenMinutesMapHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
