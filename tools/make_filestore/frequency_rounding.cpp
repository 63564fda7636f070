#include "frequency_rounding.h"

#include <cmath>

namespace {

// trunc(t), plus one when the fraction reaches one half. The factor is a single-precision
// constant but the product stays in double precision, as on the instrument.
int32_t roundedProduct(int32_t kHz, float factor) {
    double t = static_cast<double>(static_cast<float>(kHz)) * static_cast<double>(factor);
    double whole = std::trunc(t);
    int32_t q = static_cast<int32_t>(whole);
    if (t - whole >= 0.5) ++q;
    return q;
}

}  // namespace

int32_t roundChannelFrequency(int32_t kHz) {
    int32_t r = roundedProduct(kHz, 0.0001f) * 10000;
    int32_t d = kHz - r;
    if (d >= 3000 || d <= -3000) return roundedProduct(kHz, 0.001f) * 1000;
    if (d >= -1500 && d <= 1500) return r;
    return d > 0 ? r + 3000 : r - 3000;
}
