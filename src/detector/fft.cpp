// Radix-2 decimation in time with the trigonometric recurrence, on 32-bit integers: the
// twiddle products are formed in double precision and truncated toward zero, the sums wrap
// as 32-bit integers do on the receiver. The delay's third decimal depends on every one of
// these truncations.
#include "detector/fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr int kSineCount = 30;

// sin(2*pi / 2^k) for k = 0..29.
const double* sineTable() {
    static double table[kSineCount];
    static bool filled = false;
    if (!filled) {
        for (int k = 0; k < kSineCount; ++k) {
            table[k] = std::sin(2.0 * std::numbers::pi / std::ldexp(1.0, k));
        }
        filled = true;
    }
    return table;
}

// trunc(v), held to the int32 range so a wild input cannot leave defined arithmetic.
int32_t truncToInt32(double v) {
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

void fftInPlace(int32_t* data, int n, int sign) {
    // The reals are numbered 1..2n: value v has its real part at 2v - 1, imaginary at 2v.
    auto at = [data](int i) -> int32_t& { return data[i - 1]; };
    const int nn = 2 * n;

    int j = 1;
    for (int i = 1; i < nn; i += 2) {
        if (j > i) {
            std::swap(at(j), at(i));
            std::swap(at(j + 1), at(i + 1));
        }
        int m = n;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }

    const double* sines = sineTable();
    int level = 1;  // L = 2^level
    for (int L = 2; nn > L; L *= 2, ++level) {
        const int step = 2 * L;
        // theta = 2*pi / L; its half angle is 2*pi / 2L.
        const double half = level + 1 < kSineCount ? sines[level + 1] : 0.0;
        const double wpr = -2.0 * half * half;
        const double wpi = sign * (level < kSineCount ? sines[level] : 0.0);
        double wr = 1.0;
        double wi = 0.0;
        for (int m = 1; m < L; m += 2) {
            for (int i = m; i <= nn; i += step) {
                const int k = i + L;
                const double dk = at(k);
                const double dk1 = at(k + 1);
                const int32_t tr = truncToInt32(wr * dk - wi * dk1);
                const int32_t ti = truncToInt32(wr * dk1 + wi * dk);
                at(k) = wrapSub(at(i), tr);
                at(k + 1) = wrapSub(at(i + 1), ti);
                at(i) = wrapAdd(at(i), tr);
                at(i + 1) = wrapAdd(at(i + 1), ti);
            }
            const double wtemp = wr;
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + wtemp * wpi + wi;
        }
    }

    if (sign != 1) {
        for (int i = 0; i < nn; ++i) data[i] /= n;
    }
}
