// Test fixtures: a fresh instrument record, a recording shell and a scratch file store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/device_state.h"
#include "runtime/platform.h"
#include "runtime/settings_block.h"

// The settings record a settings file holds; a file of the wrong size fails the test and
// gives a zero record.
SettingsBlock settingsFromFile(const std::vector<uint8_t>& bytes);

// A shell that keeps the last frame and every timer request, and whose clock is set by hand.
class RecordingPlatform final : public Platform {
public:
    struct TimerCall {
        bool start;
        int32_t n;
        int32_t periodMs;
    };

    void present(const uint32_t* pixels) override;
    void startTimer(int32_t n, int32_t periodMs) override;
    void stopTimer(int32_t n) override;
    UtcTime utcNow() override { return clock; }

    bool running(int32_t n) const { return n >= 0 && n < 8 && timerRunning[n]; }

    std::vector<uint32_t> lastFrame;
    int presentCount = 0;
    // With keepFrames set, every presented frame is kept in order.
    bool keepFrames = false;
    std::vector<std::vector<uint32_t>> frames;
    std::vector<TimerCall> timerCalls;
    bool timerRunning[8] = {};
    UtcTime clock{2026, 3, 2, 8, 5, 9};
};

// Every test starts from the program-start record with the recording shell registered,
// in a scratch working directory of its own (removed afterwards).
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Back to the program-start record, as at a restart of the program; a power-on then
    // listens on a free loopback port again, never on the instrument's own.
    void restartDevice();

    // Copies the default store the build generates into the scratch directory; a missing
    // store fails the test.
    void copyDefaultStore();

    // Writes `bytes` to `path` (relative to the scratch directory), creating folders.
    void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> readFile(const std::string& path);

    // Logical-coordinate pixel and index-plane readers.
    uint32_t pixel(int x, int y) const;
    uint8_t indexAt(int x, int y) const;
    // The same pixel in the last presented frame.
    uint32_t shownPixel(int x, int y) const;

    RecordingPlatform shell;
    std::filesystem::path scratch;
    std::filesystem::path previousDir;
};
