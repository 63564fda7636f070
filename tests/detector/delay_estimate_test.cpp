#include "detector/delay_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "detector/fft.h"
#include "runtime/detector_state.h"

namespace {

// The noise-free simulated correlation peak: samples 2047..2054.
std::vector<int32_t> simulatedPeak() {
    std::vector<int32_t> t(kTraceSamples, 0);
    const int32_t around[] = {6525518,   14682416, 153756258, 268435456,
                              153756258, 14682416, 6525518,   9609766};
    for (int i = 0; i < 8; ++i) t[2047 + i] = around[i];
    return t;
}

TEST(EstimateDelay, WorkedExampleOfTheSimulatedPeak) {
    const std::vector<int32_t> t = simulatedPeak();
    const DelaySearch r = searchDelay(2050, t.data());
    EXPECT_EQ(r.windowStart, 2047);
    EXPECT_EQ(r.maxIndex, 95);
    EXPECT_EQ(r.leftEdge, 70);
    EXPECT_EQ(r.rightEdge, 122);
    EXPECT_TRUE(r.edgesFound);
    EXPECT_EQ(r.delayUs, 205.0);
    EXPECT_EQ(estimateDelay(2050, t.data()), 205.0);
}

TEST(EstimateDelay, WindowStaysInsideTheTrace) {
    std::vector<int32_t> t(kTraceSamples, 0);
    for (int k = 0; k < kTraceSamples; ++k) t[k] = 1000 + (k % 13) * 100;
    const struct {
        int32_t peak;
        int32_t start;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {7195, 7192}, {7196, 7192}, {7199, 7192}};
    for (const auto& c : cases) {
        EXPECT_EQ(searchDelay(c.peak, t.data()).windowStart, c.start) << c.peak;
    }
}

// A window and the same window pre-scaled into 4096..32768 give bit-identical results.
void expectSameSearch(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    const DelaySearch ra = searchDelay(103, a.data());
    const DelaySearch rb = searchDelay(103, b.data());
    EXPECT_EQ(ra.maxIndex, rb.maxIndex);
    EXPECT_EQ(ra.leftEdge, rb.leftEdge);
    EXPECT_EQ(ra.rightEdge, rb.rightEdge);
    EXPECT_EQ(ra.delayUs, rb.delayUs);
}

std::vector<int32_t> peakShape(int32_t top, int shiftRight, int shiftLeft) {
    std::vector<int32_t> t(kTraceSamples, 0);
    const int32_t shape[] = {top / 40,    top / 12, top * 2 / 3, top,
                             top * 3 / 4, top / 6,  top / 20,    top / 50 + 1};
    for (int i = 0; i < 8; ++i) t[100 + i] = (shape[i] >> shiftRight) << shiftLeft;
    return t;
}

TEST(EstimateDelay, ScalingBringsTheWindowInto4096To32768) {
    // 32769 is halved: the same as the halved window unscaled.
    expectSameSearch(peakShape(32769, 0, 0), peakShape(32769, 1, 0));
    // 131072 needs two halvings.
    expectSameSearch(peakShape(131072, 0, 0), peakShape(131072, 2, 0));
    // 2047 is doubled twice, 2048 once.
    expectSameSearch(peakShape(2047, 0, 0), peakShape(2047, 0, 2));
    expectSameSearch(peakShape(2048, 0, 0), peakShape(2048, 0, 1));
    // 65536 is halved once, onto 32768, which then stays as it is.
    expectSameSearch(peakShape(65536, 0, 0), peakShape(65536, 1, 0));
}

TEST(EstimateDelay, ZeroPowerOrAMaximumAtTheEndGivesTheWindowCentre) {
    const std::vector<int32_t> zero(kTraceSamples, 0);
    const DelaySearch flat = searchDelay(500, zero.data());
    EXPECT_FALSE(flat.edgesFound);
    EXPECT_DOUBLE_EQ(flat.delayUs, (497 + 3.5) * 0.1);

    // A peak at sample 0 with equal neighbours (the window wraps round in the transform)
    // puts the interpolated maximum at index 0, leaving the left edge without a neighbour.
    std::vector<int32_t> ends(kTraceSamples, 0);
    ends[0] = 20000;
    ends[1] = 10000;
    ends[7] = 10000;
    const DelaySearch wrapped = searchDelay(0, ends.data());
    EXPECT_FALSE(wrapped.edgesFound);
    EXPECT_EQ(wrapped.maxIndex, 0);
    EXPECT_DOUBLE_EQ(wrapped.delayUs, 0.35);
}

TEST(FftInPlace, ForwardThenInverseOfAnImpulseAndAConstant) {
    int32_t impulse[16] = {4096, 0};
    fftInPlace(impulse, 8, 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(impulse[2 * i], 4096) << i;
        EXPECT_EQ(impulse[2 * i + 1], 0) << i;
    }
    fftInPlace(impulse, 8, -1);
    EXPECT_EQ(impulse[0], 4096);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(impulse[2 * i], 0) << i;

    // The inverse divides by n toward zero: -7 / 4 is -1.
    int32_t c[8] = {-7, 0, 0, 0, 0, 0, 0, 0};
    fftInPlace(c, 4, -1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c[2 * i], -1) << i;
}

TEST(FftInPlace, QuarterToneLandsInItsBin) {
    // cos(2*pi*k/8) * 8192: bins 1 and 7 carry 8 * 4096.
    int32_t d[16] = {};
    for (int k = 0; k < 8; ++k) {
        d[2 * k] = static_cast<int32_t>(std::lround(8192 * std::cos(2 * std::numbers::pi * k / 8)));
    }
    fftInPlace(d, 8, 1);
    EXPECT_NEAR(d[2], 32768, 4);
    EXPECT_NEAR(d[14], 32768, 4);
    EXPECT_NEAR(d[0], 0, 4);
    EXPECT_NEAR(d[4], 0, 4);
}

}  // namespace
