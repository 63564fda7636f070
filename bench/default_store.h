// The default file store the build generates, for benchmarks that start from it.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>

// The store lies next to the build's bin/ folder.
inline std::filesystem::path defaultStore() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
           "filestore";
}

// The store's folder, or an empty path (and the benchmark skipped) when it was not generated.
inline std::filesystem::path defaultStoreOrSkip(benchmark::State& state) {
    const std::filesystem::path store = defaultStore();
    if (std::filesystem::exists(store / "serv")) return store;
    state.SkipWithError("the default file store has not been generated");
    return {};
}
