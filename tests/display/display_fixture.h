// The display tests' fixture: a powered-on drawing state at a chosen brightness, a cleared
// screen and helpers that read back what was drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "device_fixture.h"
#include "display/framebuffer.h"

inline constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
    return (r << 16) | (g << 8) | b;
}

// The palette at full brightness, as the instrument's colour table lists it.
inline constexpr uint32_t kInk[16] = {
    rgb(0, 0, 0),       rgb(251, 251, 251), rgb(251, 0, 0),     rgb(0, 251, 0),
    rgb(0, 0, 251),     rgb(0, 163, 0),     rgb(251, 251, 0),   rgb(251, 0, 251),
    rgb(139, 43, 43),   rgb(227, 227, 227), rgb(203, 203, 203), rgb(203, 203, 203),
    rgb(131, 155, 195), rgb(131, 203, 131), rgb(251, 195, 115), rgb(251, 251, 115),
};
// A cleared screen at full brightness: a grey of 255, brighter than palette white.
inline constexpr uint32_t kCleared = rgb(255, 255, 255);

class DisplayTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        setBrightnessStep(7);
        initPalette();
        initDrawingState();
        clearScreen();
    }

    // The factor the start-up loading derives from a brightness step.
    static void setBrightnessStep(int step) { device.brightnessFactor = step * 0.1 + 0.3; }

    // Every logical point whose pixel differs from the cleared screen, bottom row first.
    std::vector<std::pair<int, int>> drawnPoints() const {
        std::vector<std::pair<int, int>> points;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                if (pixel(x, y) != kCleared) points.emplace_back(x, y);
            }
        }
        return points;
    }
    int drawnCount() const { return static_cast<int>(drawnPoints().size()); }

    std::vector<uint32_t> frame() const {
        return {device.display.framebuffer, device.display.framebuffer + kScreenPixels};
    }
    std::vector<uint8_t> indices() const {
        return {device.display.indexPlane, device.display.indexPlane + kScreenPixels};
    }

    // The frame that `draw` leaves on a freshly cleared screen; the screen is cleared again
    // afterwards so that the test can draw the thing under test.
    std::vector<uint32_t> frameOf(const std::function<void()>& draw) {
        clearScreen();
        draw();
        std::vector<uint32_t> result = frame();
        clearScreen();
        return result;
    }
};

// Count of differing pixels between two frames, for readable failure messages.
inline int differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}
