// Power-on loading from the default file store, tables included.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "runtime/device_state.h"
#include "storage/startup_load.h"

namespace {

// The default store is generated next to the build's bin/ folder.
std::filesystem::path defaultStore() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
           "filestore";
}

void BM_StartupLoad(benchmark::State& state) {
    const std::filesystem::path store = defaultStore();
    if (!std::filesystem::exists(store / "serv")) {
        state.SkipWithError("the default file store has not been generated");
        return;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(store);
    for (auto _ : state) {
        startupLoad();
        benchmark::DoNotOptimize(device.files.channelCount);
    }
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond);

}  // namespace
