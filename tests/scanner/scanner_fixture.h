// The instrument on the Spectrum scanner's graph view over a small plan of its own.
#pragma once

#include <cstdio>

#include "device_fixture.h"
#include "display/framebuffer.h"
#include "instrument/events.h"
#include "world/demo_world.h"

class ScannerTest : public DeviceTest {
protected:
    static constexpr int kChannels = 20;

    void SetUp() override {
        DeviceTest::SetUp();
        initPalette();
        initDrawingState();
        device.deviceOn = 1;
        device.brightnessFactor = 1.0;
        device.demoMode = 1;
        device.gpsFix = 1;
        initDemoWorld();
        FileState& f = device.files;
        f.channelCount = kChannels;
        for (int i = 0; i < kChannels; ++i) {
            f.channelFreq[i] = 55000 + 6000 * i;
            std::snprintf(f.channelName[i], sizeof f.channelName[i], "C%02d/%d~MHz", i, 55 + 6 * i);
        }
        f.scanMenuItemCounts[1] = f.scanMenuItemCounts[2] = f.scanMenuItemCounts[4] = kChannels;
        device.settings.scanMinChannel = 0;
        device.settings.scanMaxChannel = kChannels - 1;
        device.settings.scanRefLevel = 1;
        device.fkeyMenuEnabled = 1;
        device.menuCursor = 2;
    }

    // Mode menu -> KeyOk -> one second later the graph view.
    void enterGraphView() {
        hostKey(KeyOk);
        onTimer(5);
    }

    // Every channel at the same raw power, then one measurement.
    void setRawPowers(int32_t raw) {
        for (int i = 0; i < kChannels; ++i) device.detector.trace1[i] = raw;
    }
};
