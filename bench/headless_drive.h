// A drive as the headless shell runs a script: power-on, the detector entered, its screen
// chosen, then `wait virtualMs`, each iteration from a fresh record.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_session.h"
#include "host/headless/headless_shell.h"

// `screenKey` 0 stays on the Level screen; `name` is the session's temporary folder.
inline void runHeadlessDrive(benchmark::State& state, const char* name, KeyCode screenKey,
                             int64_t virtualMs) {
    BenchSession session(state, name);
    if (!session.ok()) return;
    for (auto _ : state) {
        resetInstrument();
        HeadlessShell shell(1772438709);  // 2026-03-02 08:05:09 UTC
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
