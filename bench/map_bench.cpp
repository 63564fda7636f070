// The map over the demonstration area, redrawn at each zoom level as a map screen does once
// a second: heading and follow, view, objects, labels, furniture, track and flags.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "display/framebuffer.h"
#include "instrument/startup_load.h"
#include "map/map.h"
#include "map/map_window.h"
#include "runtime/device_state.h"

namespace {

constexpr int32_t kRefX = -10025769;
constexpr int32_t kRefY = 3474570;

std::filesystem::path defaultStore() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
           "filestore";
}

// The demonstration drive's first twenty seconds and the server's five leaks.
void setUpDrive() {
    MapState& map = device.map;
    for (int i = 0; i < 20; ++i) {
        map.trackLog[i].x = kRefX - 962 + 3 * i;
        map.trackLog[i].y = kRefY - 430 + 11 * i;
    }
    map.trackPos = 20;
    const int32_t leaks[5][2] = {
        {-982, -290}, {-1462, -900}, {-462, -930}, {-462, 70}, {-662, -930}};
    device.files.workOrderCount = 5;
    for (int i = 0; i < 5; ++i) {
        device.files.workOrderList[i].leakId = i + 1;
        device.files.workOrderList[i].x = kRefX + leaks[i][0];
        device.files.workOrderList[i].y = kRefY + leaks[i][1];
    }
    device.world.currentLeak.leakId = -1;
}

void BM_MapRedraw(benchmark::State& state) {
    const std::filesystem::path store = defaultStore();
    if (!std::filesystem::exists(store / "map")) {
        state.SkipWithError("the default file store has not been generated");
        return;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(store);
    resetDeviceState();
    device.brightnessFactor = 1.0;
    initPalette();
    initDrawingState();
    buildMathTables();
    device.OperationMode = 3;
    setMapWindow(0, 38, 239, 302);
    resetMapForModeEntry();
    setUpDrive();
    device.map.zoom = static_cast<int32_t>(state.range(0));
    updateHeadingAndFollow();
    prepareMapView();  // loads the tile once, as the first drawing does
    for (auto _ : state) {
        clearScreen();
        updateHeadingAndFollow();
        prepareMapView();
        drawMap();
        benchmark::DoNotOptimize(device.display.framebuffer[kScreenPixels / 2]);
    }
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_MapRedraw)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
