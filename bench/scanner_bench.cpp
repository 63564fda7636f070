// The Spectrum scanner's speed: its once-a-second step, one redraw of each view against a
// plain fill, and ten virtual minutes of the scanner in the headless shell.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_session.h"
#include "default_store.h"
#include "host/headless/headless_shell.h"
#include "instrument/dispatch.h"
#include "instrument/events.h"
#include "instrument/mode_entry.h"
#include "instrument/startup_load.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"
#include "scanner/graph_view.h"
#include "scanner/list_view.h"
#include "scanner/scanner_keys.h"
#include "scanner/scanner_start.h"
#include "world/simulation.h"

namespace {

// Power-on from the default store (read only), then the scanner's graph view over the
// whole plan.
bool scannerOnDefaultStore(benchmark::State& state) {
    const std::filesystem::path store = defaultStoreOrSkip(state);
    if (store.empty()) return false;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(store);
    resetDeviceState();
    startupLoad();
    std::filesystem::current_path(previous);
    device.deviceOn = 1;
    device.menuCursor = 2;
    modeMenuKeys(KeyOk);
    scannerStartKeys(EventModeSecond);
    simulationStep();
    graphViewKeys(EventTick);
    return true;
}

// What timer 2 does each second in the graph view: the receiver step, the update with its
// redraw, and the second event's redraw.
void BM_ScannerSecond(benchmark::State& state) {
    if (!scannerOnDefaultStore(state)) return;
    for (auto _ : state) {
        simulationStep();
        graphViewKeys(EventTick);
        graphViewKeys(EventTickSecond);
        benchmark::DoNotOptimize(device.display.framebuffer);
    }
    state.counters["channels"] = device.files.channelCount;
}
BENCHMARK(BM_ScannerSecond)->Unit(benchmark::kMicrosecond);

void BM_ScannerGraphRedraw(benchmark::State& state) {
    if (!scannerOnDefaultStore(state)) return;
    for (auto _ : state) {
        drawGraphScreen();
        benchmark::DoNotOptimize(device.display.framebuffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScannerGraphRedraw)->Unit(benchmark::kMicrosecond);

void BM_ScannerListRedraw(benchmark::State& state) {
    if (!scannerOnDefaultStore(state)) return;
    graphViewKeys(KeyF1);
    for (auto _ : state) {
        drawListScreen();
        benchmark::DoNotOptimize(device.display.framebuffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScannerListRedraw)->Unit(benchmark::kMicrosecond);

// Power-on, the scanner chosen, then ten virtual minutes of it, as `wait 600000` runs it.
void BM_ScannerTenMinutesHeadless(benchmark::State& state) {
    const std::filesystem::path store = defaultStoreOrSkip(state);
    if (store.empty()) return;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(store);
    for (auto _ : state) {
        resetInstrument();
        HeadlessShell shell(1772438709);
        setPlatform(&shell);
        shell.pressKey(KeyPower);
        shell.wait(1500);
        shell.pressKey(KeyDown);
        shell.pressKey(KeyOk);
        shell.wait(600000);
        benchmark::DoNotOptimize(shell.shownFrame());
        setPlatform(nullptr);
    }
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_ScannerTenMinutesHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
