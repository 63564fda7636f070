// A benchmark session: the instrument powered on in a fresh copy of the default store, with
// a shell that shows nothing and runs no timers (the benchmarks fire them themselves).
#pragma once

#include <benchmark/benchmark.h>
#include <netinet/in.h>

#include <filesystem>

#include "instrument/events.h"
#include "link/link_socket.h"
#include "runtime/device_state.h"
#include "runtime/platform.h"

class QuietPlatform final : public Platform {
public:
    void present(const uint32_t*) override {}
    void startTimer(int32_t, int32_t) override {}
    void stopTimer(int32_t) override {}
    UtcTime utcNow() override { return {2026, 3, 2, 8, 5, 9}; }
};

// A fresh record whose power-on listens on a free loopback port, never on the instrument's
// own, so a benchmark never takes the port from a running instrument.
inline void resetInstrument() {
    resetDeviceState();
    chooseLinkAddress(INADDR_LOOPBACK, 0);
}

class BenchSession {
public:
    // Copies the store into the temporary folder `name` and powers on there, past the
    // start-up screen; ok() is false (and the benchmark skipped) without a generated store.
    BenchSession(benchmark::State& state, const char* name)
        : previous_(std::filesystem::current_path()),
          work_(std::filesystem::temp_directory_path() / name) {
        namespace fs = std::filesystem;
        const fs::path store =
            fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "filestore";
        if (!fs::exists(store / "serv")) {
            state.SkipWithError("the default file store has not been generated");
            return;
        }
        fs::remove_all(work_);
        fs::copy(store, work_, fs::copy_options::recursive);
        fs::current_path(work_);
        resetInstrument();
        setPlatform(&quiet_);
        hostKey(KeyPower);
        onTimer(4);
        ok_ = true;
    }
    ~BenchSession() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(work_);
        setPlatform(nullptr);
    }
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    bool ok() const { return ok_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path work_;
    QuietPlatform quiet_;
    bool ok_ = false;
};
