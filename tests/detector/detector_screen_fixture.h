// The detector screens' fixture: a cleared screen at full brightness, a small channel plan,
// three QAM bands set up by hand and readers of regions of the index plane.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "display/display_fixture.h"
#include "display/lines.h"
#include "runtime/detector_result.h"
#include "runtime/device_state.h"

// The band slots' modes as the band set-up leaves them, with the QAM count.
inline void setDetectorBands(uint8_t m0, uint8_t m1, uint8_t m2) {
    DetectorState& d = device.detector;
    d.activeBandMode[0] = m0;
    d.activeBandMode[1] = m1;
    d.activeBandMode[2] = m2;
    d.qamBandCount = static_cast<uint8_t>((m0 == 1) + (m1 == 1) + (m2 == 1));
}

class DetectorScreenTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        device.OperationMode = 1;
        device.ModeScreen = 3;
        device.demoMode = 1;
        device.gpsFix = 1;
        device.files.channelCount = 30;
        for (int i = 0; i < 30; ++i) std::snprintf(device.files.channelName[i], 16, "C%d", i);
        setBands(1, 1, 1);
        DetectorState& d = device.detector;
        d.activeBandChannel[0] = 3;
        d.activeBandChannel[1] = 12;
        d.activeBandChannel[2] = 25;
        d.qamResult = clearedDetectorResult();
        d.ofdmResult = clearedDetectorResult();
        for (int b = 0; b < 3; ++b) {
            d.detectionThreshold[b] = -60;
            d.qamCalibration[b] = -110;
        }
        device.detector.displayClock.hour = 255;
    }

    static void setBands(uint8_t m0, uint8_t m1, uint8_t m2) { setDetectorBands(m0, m1, m2); }

    // A mark that only a redraw of the whole screen removes.
    void mark() { fillRect(2, 100, 4, 102, 4); }
    bool marked() const { return indexAt(3, 101) == 4; }

    // Pixels of colour `c` in the inclusive rectangle.
    int countIn(int x0, int y0, int x1, int y1, uint8_t c) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += indexAt(x, y) == c;
        }
        return n;
    }

    // The index plane of a rectangle.
    std::vector<uint8_t> region(int x0, int y0, int x1, int y1) const {
        std::vector<uint8_t> r;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) r.push_back(indexAt(x, y));
        }
        return r;
    }

    // The same rectangle as `draw` alone leaves it on a cleared screen; the screen under test
    // is put back afterwards, so the two sides of a comparison may be read in any order.
    std::vector<uint8_t> regionOf(const std::function<void()>& draw, int x0, int y0, int x1,
                                  int y1) {
        const std::vector<uint32_t> pixels = frame();
        const std::vector<uint8_t> plane = indices();
        clearScreen();
        draw();
        std::vector<uint8_t> r = region(x0, y0, x1, y1);
        std::copy(pixels.begin(), pixels.end(), device.display.framebuffer);
        std::copy(plane.begin(), plane.end(), device.display.indexPlane);
        return r;
    }
};
