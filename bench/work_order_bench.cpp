// The Work order mode: one key on the open list (the selection moves, the map re-centres and
// the whole screen is redrawn), and the download that ends the connection.
#include <benchmark/benchmark.h>

#include "bench_session.h"

namespace {

// From the mode menu to the download question of "3.Work order".
bool enterWorkOrders() {
    hostKey(Key3);
    hostKey(KeyOk);
    return device.OperationMode == 3;
}

void download() {
    hostKey(KeyF1);
    for (int32_t timer : {6, 7, 5}) onTimer(timer);
}

void BM_WorkOrderListKey(benchmark::State& state) {
    BenchSession session(state, "lumetra-work-order-bench");
    if (!session.ok() || !enterWorkOrders()) return;
    download();
    hostKey(Key1);
    bool down = true;
    for (auto _ : state) {
        hostKey(down ? KeyDown : KeyUp);
        down = !down;
        benchmark::DoNotOptimize(device.display.framebuffer[0]);
    }
}
BENCHMARK(BM_WorkOrderListKey)->Unit(benchmark::kMicrosecond);

void BM_WorkOrderDownload(benchmark::State& state) {
    BenchSession session(state, "lumetra-work-order-download-bench");
    if (!session.ok() || !enterWorkOrders()) return;
    for (auto _ : state) {
        download();
        state.PauseTiming();
        hostKey(KeyExit);
        hostKey(KeyOk);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorkOrderDownload)->Unit(benchmark::kMicrosecond);

}  // namespace
