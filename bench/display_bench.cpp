// Drawing speed: clearing the screen against a plain fill, and one whole menu frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/battery.h"
#include "display/framebuffer.h"
#include "display/list.h"
#include "display/message_box.h"
#include "display/softkeys.h"
#include "display/title.h"
#include "runtime/device_state.h"

namespace {

void powerOnDisplay() {
    resetDeviceState();
    device.brightnessFactor = 1.0;
    device.fkeyMenuEnabled = 1;
    initPalette();
    initDrawingState();
}

void BM_PlainFill(benchmark::State& state) {
    std::vector<uint32_t> pixels(kScreenPixels);
    uint32_t value = 0x00FFFFFF;
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), value);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        value ^= 1;
    }
}
BENCHMARK(BM_PlainFill);

void BM_ClearScreen(benchmark::State& state) {
    powerOnDisplay();
    for (auto _ : state) {
        clearScreen();
        benchmark::DoNotOptimize(device.display.framebuffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearScreen);

// What the mode menu draws on every event: cleared screen, battery, title, a list of ten
// rows with a question box over it and the soft-key bar.
void BM_MenuFrame(benchmark::State& state) {
    powerOnDisplay();
    const char* const items[10] = {
        "1.Leakage detector", "2.Spectrum scanner", "3.Work order", "4.Item four", "5.Item five",
        "6.Item six",         "7.Item seven",       "8.Item eight", "9.Item nine", "10.Item ten"};
    const char* const question[2] = {"Do you want", "to shut down?"};
    ListStyle style = device.display.listStyle;
    style.x1 = 239;
    style.top = 290;
    for (auto _ : state) {
        clearScreen();
        drawBatterySymbol();
        drawTitle("Operation modes");
        drawList(style, 10, 3, items);
        drawMessageBox(200, 6, 2, question, "");
        drawSoftKeys("Operation", "Trace", "Settings", " * ");
        benchmark::DoNotOptimize(device.display.framebuffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
