// A segment of some width with square-cut ends, clipped to the drawing window. The segment is
// walked along its major axis a; at each a the cross-section b runs from the centre line minus
// half the thickness to plus half of it, and near the two ends it is cut by the perpendicular
// through the end. Everything is double precision and truncates towards zero.
#include "display/thick_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/framebuffer.h"

namespace {

// Truncation towards zero that stays a sane integer for huge or undefined values; any bound
// beyond the screen is as good as the true one since the walk is clipped to the window.
int64_t truncate(double v) {
    constexpr double kLimit = 1e15;
    if (std::isnan(v)) return 0;
    if (v > kLimit) return static_cast<int64_t>(kLimit);
    if (v < -kLimit) return -static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(v);
}

}  // namespace

void drawThickLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double width, uint8_t colour) {
    if (x0 < -2000000000 || x0 > 2000000000) return;
    if (x0 == x1 && y0 == y1) return;

    const bool steep = std::llabs(int64_t{x1} - x0) < std::llabs(int64_t{y1} - y0);
    const double a0 = steep ? y0 : x0;
    const double b0 = steep ? x0 : y0;
    const double a1 = steep ? y1 : x1;
    const double b1 = steep ? x1 : y1;

    const double da = a1 - a0;  // never 0: it is the longer of the two extents
    const double db = b1 - b0;
    const double length = std::sqrt(da * da + db * db);
    const int64_t hA = truncate(std::fabs(width * (db / length) / 2));
    const int64_t hB = truncate(std::fabs((length * width / da) / 2));
    const double k = db / da;
    const double c = b0 - a0 * k;

    double aLo = a0, bLo = b0, aHi = a1, bHi = b1;
    if (aLo > aHi) {
        std::swap(aLo, aHi);
        std::swap(bLo, bHi);
    }
    const double kp = (k != 0) ? -1 / k : 1e10;
    const double uLo = bLo - aLo * kp;  // perpendicular through the lower end
    const double uHi = bHi - aHi * kp;  // and through the upper end

    const Rect& w = device.display.drawWindow;
    const uint32_t value = paletteColour(colour);
    const int64_t aMin = steep ? w.y0 : w.x0;
    const int64_t aMax = steep ? w.y1 : w.x1;
    const int64_t bMin = steep ? w.x0 : w.y0;
    const int64_t bMax = steep ? w.x1 : w.y1;

    const int64_t aFrom = std::max(static_cast<int64_t>(aLo) - hA, aMin);
    const int64_t aTo = std::min(static_cast<int64_t>(aHi) + hA, aMax);
    for (int64_t a = aFrom; a <= aTo; ++a) {
        const double ad = static_cast<double>(a);
        const double m = c + k * ad;
        int64_t lo = truncate(m) - hB;
        int64_t hi = truncate(m) + hB;
        if (k != 0) {
            if (ad <= aLo + hA) {
                const int64_t cut = truncate(uLo + kp * ad);
                if (bLo < bHi) {
                    lo = cut;
                } else {
                    hi = cut;
                }
            }
            if (ad >= aHi - hA) {
                const int64_t cut = truncate(uHi + kp * ad);
                if (bLo < bHi) {
                    hi = cut;
                } else {
                    lo = cut;
                }
            }
        }
        lo = std::max(lo, bMin);
        hi = std::min(hi, bMax);
        for (int64_t b = lo; b <= hi; ++b) {
            if (steep) {
                plotValue(b, a, value, colour);
            } else {
                plotValue(a, b, value, colour);
            }
        }
    }
}
