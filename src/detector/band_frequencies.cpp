// The detector works on snapped frequencies: multiples of 10 MHz, 3 MHz either side of them,
// or whole MHz. The factors are single-precision constants (0.0001 is 9.99999974737875e-05),
// so 135000 kHz lands just below 13.5 and goes to the whole-MHz branch; the product itself
// stays in double precision.
#include "detector/band_frequencies.h"

#include <algorithm>
#include <cmath>

#include "runtime/device_state.h"

namespace {

// trunc(t), plus one when the fraction reaches one half.
int32_t roundedProduct(int32_t kHz, float factor) {
    const double t = static_cast<double>(static_cast<float>(kHz)) * static_cast<double>(factor);
    const double whole = std::trunc(t);
    int32_t q = static_cast<int32_t>(whole);
    if (t - whole >= 0.5) ++q;
    return q;
}

// A plan read from a file can hold a channel at the very end of the int32 range; its snapped
// frequency stays at that end instead of wrapping.
int32_t heldInRange(int64_t kHz) {
    return static_cast<int32_t>(std::clamp<int64_t>(kHz, INT32_MIN, INT32_MAX));
}

// Frequency of a plan channel; an index outside the plan's storage reads as 0 kHz.
int32_t planFrequency(int channel) {
    if (channel < 0 || channel >= kMaxChannels) return 0;
    return device.files.channelFreq[channel];
}

}  // namespace

int32_t roundChannelFrequency(int32_t kHz) {
    const int64_t r = int64_t{roundedProduct(kHz, 0.0001f)} * 10000;
    const int64_t d = kHz - r;
    if (d >= 3000 || d <= -3000) return heldInRange(int64_t{roundedProduct(kHz, 0.001f)} * 1000);
    if (d >= -1500 && d <= 1500) return heldInRange(r);
    return heldInRange(d > 0 ? r + 3000 : r - 3000);
}

void roundPlanFrequencies() {
    int count = device.files.channelCount;
    if (count > kMaxChannels) count = kMaxChannels;
    for (int i = 0; i < count; ++i) {
        device.detector.roundedFreqKhz[i] = roundChannelFrequency(device.files.channelFreq[i]);
    }
}

void computeBandFrequencies() {
    DetectorState& d = device.detector;
    for (int b = 0; b < 3; ++b) {
        d.bandFreqKhz[b] = roundChannelFrequency(planFrequency(d.activeBandChannel[b]));
    }
}
