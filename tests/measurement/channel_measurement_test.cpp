/*
 * Measures single channels on the simulated receiver and checks that measureChannel advances the
 * receiver, moves the scan marker, and returns the same level that it stores. The scanner state is
 * entered first, and the level offset that channelLevel adds is checked there.
 */
#include "measurement/channel_measurement.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "device_fixture.h"
#include "measurement/channel_level.h"
#include "world/demo_world.h"

namespace {

// The demonstration world's receiver over a plan of 20 channels, 6 MHz apart from 55 MHz.
class ChannelMeasurement : public DeviceTest {
protected:
    static constexpr int kChannels = 20;

    void SetUp() override {
        DeviceTest::SetUp();
        device.demoMode = 1;
        device.gpsFix = 1;
        initDemoWorld();
        FileState& f = device.files;
        f.channelCount = kChannels;
        for (int i = 0; i < kChannels; ++i) f.channelFreq[i] = 55000 + 6000 * i;
        device.settings.scanMinChannel = 0;
        device.settings.scanMaxChannel = kChannels - 1;
        device.settings.scanRefLevel = 1;
    }
};

TEST_F(ChannelMeasurement, ALinkMeasurementRunsAStepAndStoresTheLevel) {
    enterScannerState();
    EXPECT_EQ(device.OperationMode, 2);
    EXPECT_EQ(device.ModeScreen, 0);
    EXPECT_NEAR(device.scanner.levelOffsetDb, -80.288, 0.0005);
    // Changed after entry, so the comparison with channelLevel below also shows that the
    // measurement uses the current reference level.
    device.settings.scanRefLevel = 2;
    const uint32_t before = device.world.randomState;
    const float l = measureChannel(7);
    EXPECT_NE(device.world.randomState, before);  // a receiver step drew its numbers
    EXPECT_EQ(device.scanner.scanMarker, 7);
    EXPECT_EQ(device.scanner.level[7], l);
    EXPECT_EQ(l, channelLevel(7));
    EXPECT_GT(l, -90.0f);
    // A channel with no power answers -90.
    device.files.channelCount = 5;
    // Channel 9 now lies outside the plan of channels 0 to 4; the expected -90 relies on the step
    // leaving no power here.
    device.detector.trace1[9] = 0;
    EXPECT_EQ(measureChannel(9), -90.0f);
}

}  // namespace
