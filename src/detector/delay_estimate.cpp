// Eight samples around the peak are interpolated 32 times by padding their spectrum with
// zeros to 256 points; the delay is the midpoint of the two points where the power falls
// to half its maximum. The window is scaled so its largest sample lies in 4096..32768:
// enough bits survive the integer transforms, and the squared parts still fit in 32 bits.
//
// A half-power search that would divide by a zero power, or a maximum at either end of the
// interpolated array (which leaves one edge without a neighbour), reports the window's
// centre instead.
#include "detector/delay_estimate.h"

#include "detector/fft.h"
#include "runtime/detector_state.h"

namespace {

constexpr int kWindow = 8;
constexpr int kPoints = 256;
constexpr int32_t kScaleTop = 32768;
constexpr int32_t kScaleBottom = 4096;

void scaleWindow(int32_t (&win)[2 * kWindow], int32_t largest) {
    if (largest > kScaleTop) {
        int n = 0;
        while ((largest >> n) > kScaleTop) ++n;
        for (int i = 0; i < kWindow; ++i) win[2 * i] >>= n;
    } else if (largest > 0 && largest < kScaleBottom) {
        int n = 0;
        while ((largest << n) < kScaleBottom) ++n;
        for (int i = 0; i < kWindow; ++i) {
            win[2 * i] = static_cast<int32_t>(static_cast<uint32_t>(win[2 * i]) << n);
        }
    }
}

double samplesToUs(double samples) {
    return samples * 0.1;
}

}  // namespace

DelaySearch searchDelay(int32_t p, const int32_t* s) {
    DelaySearch r{};
    int32_t w = p - 3;
    if (w < 0) w = 0;
    if (w > kTraceSamples - kWindow) w = kTraceSamples - kWindow;
    r.windowStart = w;

    int32_t win[2 * kWindow] = {};
    int32_t largest = 0;
    for (int i = 0; i < kWindow; ++i) {
        win[2 * i] = s[w + i];
        if (s[w + i] > largest) largest = s[w + i];
    }
    scaleWindow(win, largest);
    fftInPlace(win, kWindow, 1);

    // Bins 0..3 stay at the bottom, bins 4..7 move to the top; zeros between.
    int32_t spec[2 * kPoints] = {};
    for (int i = 0; i < 8; ++i) spec[i] = win[i];
    for (int i = 8; i < 16; ++i) spec[2 * kPoints - 16 + i] = win[i];
    fftInPlace(spec, kPoints, -1);

    int32_t power[kPoints];
    for (int k = 0; k < kPoints; ++k) {
        const int64_t re = spec[2 * k];
        const int64_t im = spec[2 * k + 1];
        power[k] = static_cast<int32_t>(static_cast<uint32_t>(re * re + im * im));
    }
    int c = 0;
    for (int k = 1; k < kPoints; ++k) {
        if (power[k] > power[c]) c = k;
    }
    r.maxIndex = c;
    const int32_t h = power[c] / 2;

    int i = c - 1;
    while (i > 0 && power[i] > h) --i;
    int j = c + 1;
    while (j < kPoints - 1 && power[j] > h) ++j;
    r.leftEdge = i;
    r.rightEdge = j;

    r.edgesFound = c > 0 && c < kPoints - 1 && power[i] != 0 && power[j] != 0;
    if (!r.edgesFound) {
        r.delayUs = samplesToUs(w + (kWindow - 1) * 0.5);
        return r;
    }
    const double lft = i - 1 + static_cast<double>(power[i + 1]) / power[i];
    const double rgt = j + 1 - static_cast<double>(power[j - 1]) / power[j];
    r.delayUs = samplesToUs(w + (lft + rgt) / 64.0);
    return r;
}

double estimateDelay(int32_t p, const int32_t* trace) {
    return searchDelay(p, trace).delayUs;
}
