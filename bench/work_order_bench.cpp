// The Work order mode: one key on the open list (the selection moves, the map re-centres and
// the whole screen is redrawn), and the download that ends the connection.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "host/platform.h"
#include "runtime/device_state.h"
#include "runtime/events.h"

namespace fs = std::filesystem;

namespace {

class SilentPlatform final : public Platform {
public:
    void present(const uint32_t*) override {}
    void startTimer(int32_t, int32_t) override {}
    void stopTimer(int32_t) override {}
    UtcTime utcNow() override { return {2026, 3, 2, 8, 5, 9}; }
};

SilentPlatform silent;

// Powers on in a copy of the default store and enters "3.Work order" up to its question.
bool enterWorkOrders(benchmark::State& state, const fs::path& work) {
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
    setPlatform(&silent);
    hostKey(KeyPower);
    onTimer(4);
    hostKey(Key3);
    hostKey(KeyOk);
    return device.OperationMode == 3;
}

void download() {
    hostKey(KeyF1);
    for (int32_t timer : {6, 7, 5}) onTimer(timer);
}

void BM_WorkOrderListKey(benchmark::State& state) {
    const fs::path previous = fs::current_path();
    const fs::path work = fs::temp_directory_path() / "lumetra-work-order-bench";
    if (enterWorkOrders(state, work)) {
        download();
        hostKey(Key1);
        bool down = true;
        for (auto _ : state) {
            hostKey(down ? KeyDown : KeyUp);
            down = !down;
            benchmark::DoNotOptimize(device.display.framebuffer[0]);
        }
    }
    fs::current_path(previous);
    fs::remove_all(work);
    setPlatform(nullptr);
}
BENCHMARK(BM_WorkOrderListKey)->Unit(benchmark::kMicrosecond);

void BM_WorkOrderDownload(benchmark::State& state) {
    const fs::path previous = fs::current_path();
    const fs::path work = fs::temp_directory_path() / "lumetra-work-order-download-bench";
    if (enterWorkOrders(state, work)) {
        for (auto _ : state) {
            download();
            state.PauseTiming();
            hostKey(KeyExit);
            hostKey(KeyOk);
            state.ResumeTiming();
        }
    }
    fs::current_path(previous);
    fs::remove_all(work);
    setPlatform(nullptr);
}
BENCHMARK(BM_WorkOrderDownload)->Unit(benchmark::kMicrosecond);

}  // namespace
