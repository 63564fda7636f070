#include "measurement/channel_level.h"

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "measurement/calibration.h"

namespace {

using ChannelLevel = DeviceTest;

TEST_F(ChannelLevel, WorkedLevelWithCorrectionAndOneReferenceStep) {
    // 10^7 is 70 dB; the offset is 4 - 84.288; channel 52's correction is 8.905 dB.
    device.scanner.levelOffsetDb = scannerLevelOffsetDb();
    device.settings.scanRefLevel = 1;
    device.detector.trace1[52] = 10000000;
    EXPECT_NEAR(channelLevel(52), 70.0 - 80.2884 + 8.905 + 10.0, 0.0005);
}

TEST_F(ChannelLevel, TheCorrectionFloorIsJudgedBeforeTheReferenceSteps) {
    // 40 dB - 80 dB is exactly -40: noise, so channel 52 keeps its 8.905 dB out, even though
    // the reference step lifts the reading to -30.
    device.scanner.levelOffsetDb = -80.0;
    device.settings.scanRefLevel = 1;
    device.detector.trace1[52] = 10000;
    EXPECT_EQ(channelLevel(52), -30.0f);
    device.detector.trace1[52] = 10001;
    EXPECT_NEAR(channelLevel(52), -40.0 + 8.905 + 10.0, 0.0005);
}

TEST_F(ChannelLevel, ChannelsPastTheCorrectionTableAreUncorrected) {
    device.scanner.levelOffsetDb = -80.0;
    device.settings.scanRefLevel = 0;
    device.detector.trace1[149] = 1000000;
    EXPECT_EQ(channelLevel(149), -20.0f);
}

TEST_F(ChannelLevel, NoPowerIsMinus90WhateverTheReference) {
    device.scanner.levelOffsetDb = -80.0;
    device.settings.scanRefLevel = 3;
    device.detector.trace1[0] = 0;
    device.detector.trace1[1] = -5;
    EXPECT_EQ(channelLevel(0), -90.0f);
    EXPECT_EQ(channelLevel(1), -90.0f);
}

}  // namespace
