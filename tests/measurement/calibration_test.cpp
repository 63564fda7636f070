/*
 * Checks that computeCalibration gives a band lying exactly on a range edge, 200500 or 650500 kHz,
 * the N factor and fixed offset of the range above it.
 */
#include "measurement/calibration.h"

#include <gtest/gtest.h>

#include <cmath>

#include "device_fixture.h"

namespace {

class Calibration : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        for (float& n : device.settings.calibrationN) n = 1.0f;
        device.files.channelCount = 5;
        const int32_t freqs[] = {55000, 100000, 133000, 435000, 795000};
        for (int i = 0; i < 5; ++i) device.files.channelFreq[i] = freqs[i];
    }
};

TEST_F(Calibration, RangeBoundariesBelongToTheUpperRange) {
    DetectorState& d = device.detector;
    d.activeBandChannel[0] = d.activeBandChannel[1] = d.activeBandChannel[2] = 3;
    d.bandFreqKhz[0] = 200499;
    d.bandFreqKhz[1] = 200500;
    d.bandFreqKhz[2] = 650500;
    // Range 1 keeps the 1.0 from SetUp, so the factors 2, 1 and 4 tell which range each band took.
    device.settings.calibrationN[0] = 2.0f;  // marks range 0
    device.settings.calibrationN[2] = 4.0f;  // marks range 2
    computeCalibration();
    const double fs = 10.0 * std::log10(1073741824.0);
    auto expected = [&](double n, double kHz, double offset) {
        // The frequency enters in MHz, and fs is about 90.31 dB. EXPECT_DOUBLE_EQ tolerates only 4
        // ULPs, so reordering this sum could fail the test.
        return 20.0 * (std::log10(n) + std::log10(kHz * 0.001)) + 0.0 + offset - 38.0 - fs - 32.0;
    };
    EXPECT_DOUBLE_EQ(d.qamCalibration[0], expected(2.0, 200499, 13.3));
    EXPECT_DOUBLE_EQ(d.qamCalibration[1], expected(1.0, 200500, -1.6));
    EXPECT_DOUBLE_EQ(d.qamCalibration[2], expected(4.0, 650500, -3.9));
}

}  // namespace
