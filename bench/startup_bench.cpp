// Power-on loading from the default file store, tables included.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "default_store.h"
#include "instrument/startup_load.h"
#include "runtime/device_state.h"

namespace {

void BM_StartupLoad(benchmark::State& state) {
    const std::filesystem::path store = defaultStoreOrSkip(state);
    if (store.empty()) return;
    const std::filesystem::path previous = std::filesystem::current_path();
    // startupLoad() looks for its files relative to the working directory, hence the move into the
    // store.
    std::filesystem::current_path(store);
    for (auto _ : state) {
        // No reset between passes: from the second on, the load meets a record the previous one
        // filled.
        startupLoad();
        benchmark::DoNotOptimize(device.files.channelCount);
    }
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond);

}  // namespace
