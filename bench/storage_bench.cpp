// Writing and reading a screen trace, the file operations a user waits for on "Save" and
// on every step through the trace viewer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "display/framebuffer.h"
#include "runtime/device_state.h"
#include "storage/trace_file.h"

namespace {

// A scratch folder with one trace of a busy screen in it, removed afterwards.
class TraceScratch {
public:
    // Only the folder and the screen contents are set up here; the trace file itself appears with
    // the first writeTraceBitmap().
    TraceScratch() {
        std::random_device rd;
        // Two random numbers in the name make it unlikely that parallel runs share a folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("lumetra-bench-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "0. 03.02.2026 08-05-09.bmp").string();
        initPalette();
        device.brightnessFactor = 1.0;
        // Steps of 7 modulo 16 bring all sixteen indices into every 16 pixels of a row, and i /
        // 240 shifts the pattern by one per row: pixels 0 to 3 get 0, 7, 14, 5, and pixel 240 gets
        // 1681 % 16 = 1.
        for (int i = 0; i < kScreenPixels; ++i) {
            device.display.indexPlane[i] = static_cast<uint8_t>((i * 7 + i / 240) % 16);
        }
    }
    ~TraceScratch() {
        // Taking an error code, remove_all reports failure without throwing; an exception leaving
        // the destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const char* path() const { return path_.c_str(); }

private:
    std::filesystem::path folder_;
    std::string path_;
};

void BM_WriteTraceBitmap(benchmark::State& state) {
    TraceScratch scratch;
    for (auto _ : state) {
        if (writeTraceBitmap(scratch.path()) != 1) {
            state.SkipWithError("trace could not be written");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTraceFileSize);
}
BENCHMARK(BM_WriteTraceBitmap)->Unit(benchmark::kMicrosecond);

void BM_ReadTraceBitmap(benchmark::State& state) {
    TraceScratch scratch;
    // Written once ahead of the timed loop, so that only reading is measured.
    if (writeTraceBitmap(scratch.path()) != 1) {
        state.SkipWithError("trace could not be written");
        return;
    }
    for (auto _ : state) {
        if (readTraceBitmap(scratch.path()) != 1) {
            state.SkipWithError("trace could not be read");
            break;
        }
        benchmark::DoNotOptimize(device.display.framebuffer[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTraceFileSize);
}
BENCHMARK(BM_ReadTraceBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace
