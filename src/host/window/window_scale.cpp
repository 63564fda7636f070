/*
 * Does the arithmetic between face pixels and window pixels, and scales the picture. Both mappings
 * go by pixel centres: faceCoordinate finds what lies under a window pixel's middle for the
 * pointer, sourceCentre for the picture. Lengths and the pointer use double, while blending stays
 * in integers, with positions in 16-bit fixed point and weights cut to 8 bits.
 */
#include "host/window/window_scale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int64_t kOne = 65536;  // fixed point: 16 bits of fraction

// The source position, in fixed point, under the centre of destination pixel `d`; clamped
// to the first and last source pixel.
int64_t sourceCentre(int32_t d, int32_t fromLength, int32_t toLength) {
    const int64_t centre = (int64_t{2} * d + 1) * fromLength * kOne / (int64_t{2} * toLength);
    // Taking off half a pixel makes the position count from the centre of source pixel 0. From
    // 1000 to 750, pixel 0 gives 43690 - 32768 = 10922, a sixth of a pixel.
    return std::clamp<int64_t>(centre - kOne / 2, 0, int64_t{fromLength - 1} * kOne);
}

uint32_t channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

}  // namespace

bool parseScale(const std::string& text, double& scale) {
    if (text.empty() || text.size() > 16) return false;
    for (char c : text) {
        // Only digits and dots pass, so signs, spaces, exponents, "inf" and "nan" never reach
        // strtod.
        if ((c < '0' || c > '9') && c != '.') return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // A lone "." or a second dot leaves `end` short of the terminator.
    if (*end != 0 || errno != 0 || !(value >= kSmallestScale && value <= kLargestScale)) {
        return false;
    }
    scale = value;
    return true;
}

int32_t scaledLength(int32_t length, double scale) {
    return static_cast<int32_t>(std::lround(length * scale));
}

int32_t faceCoordinate(int32_t windowPixel, double scale) {
    // At scale 2, pixels 0 and 1 give 0.25 and 0.75, both face 0. floor sends pixel -1 to -1,
    // where a cast alone would give 0.
    return static_cast<int32_t>(std::floor((windowPixel + 0.5) / scale));
}

double fittingScale(int32_t clientWidth, int32_t clientHeight, int32_t frameWidth,
                    int32_t frameHeight, int32_t usableWidth, int32_t usableHeight) {
    const auto fits = [&](double scale) {
        return scaledLength(clientWidth, scale) + frameWidth <= usableWidth &&
               scaledLength(clientHeight, scale) + frameHeight <= usableHeight;
    };
    if (fits(1)) return 1;
    // Counting whole hundredths keeps rounding errors from adding up. A height of 1000 with a
    // frame of 30 in 800 usable pixels stops at 77, as 770 + 30 fits, if the width fits too. The
    // smallest scale is returned untested.
    for (int hundredths = 99; hundredths > kSmallestScale * 100; --hundredths) {
        if (fits(hundredths / 100.0)) return hundredths / 100.0;
    }
    return kSmallestScale;
}

bool isWholeScale(double scale) {
    return scale == 1 || scale == 2 || scale == 3 || scale == 4;
}

void scalePixels(const uint32_t* from, int32_t fromWidth, int32_t fromHeight, uint32_t* to,
                 int32_t toWidth, int32_t toHeight) {
    // The source sizes have to be above 0, as they divide here.
    if (toWidth % fromWidth == 0 && toHeight % fromHeight == 0 &&
        toWidth / fromWidth == toHeight / fromHeight) {
        const int32_t factor = toWidth / fromWidth;
        for (int32_t y = 0; y < toHeight; ++y) {
            const uint32_t* row = from + static_cast<size_t>(y / factor) * fromWidth;
            uint32_t* out = to + static_cast<size_t>(y) * toWidth;
            for (int32_t x = 0; x < toWidth; ++x) out[x] = row[x / factor];
        }
        return;
    }
    // The columns' sources and weights are the same on every row.
    struct Column {
        int32_t x0, x1;
        uint32_t weight;  // of x1, 0..255 of 256
    };
    std::vector<Column> columns(static_cast<size_t>(toWidth));
    for (int32_t x = 0; x < toWidth; ++x) {
        const int64_t sx = sourceCentre(x, fromWidth, toWidth);
        const int32_t x0 = static_cast<int32_t>(sx / kOne);
        // At the last source pixel x1 stays on x0, so nothing beyond the row is read.
        columns[static_cast<size_t>(x)] = {x0, std::min(x0 + 1, fromWidth - 1),
                                           static_cast<uint32_t>((sx % kOne) >> 8)};
    }
    for (int32_t y = 0; y < toHeight; ++y) {
        const int64_t sy = sourceCentre(y, fromHeight, toHeight);
        const int32_t y0 = static_cast<int32_t>(sy / kOne);
        const int32_t y1 = std::min(y0 + 1, fromHeight - 1);
        const uint32_t wy = static_cast<uint32_t>((sy % kOne) >> 8);  // 0..255 of 256
        const uint32_t* top = from + static_cast<size_t>(y0) * fromWidth;
        const uint32_t* bottom = from + static_cast<size_t>(y1) * fromWidth;
        uint32_t* out = to + static_cast<size_t>(y) * toWidth;
        for (int32_t x = 0; x < toWidth; ++x) {
            const Column& c = columns[static_cast<size_t>(x)];
            // The four weights add up to 256 * 256 = 65536, so a flat colour comes out unchanged,
            // and the sum, at most 255 * 65536 plus the rounding half, fits 32 bits.
            const uint32_t w00 = (256 - c.weight) * (256 - wy);
            const uint32_t w10 = c.weight * (256 - wy);
            const uint32_t w01 = (256 - c.weight) * wy;
            const uint32_t w11 = c.weight * wy;
            uint32_t pixel = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t sum =
                    channel(top[c.x0], shift) * w00 + channel(top[c.x1], shift) * w10 +
                    channel(bottom[c.x0], shift) * w01 + channel(bottom[c.x1], shift) * w11;
                pixel |= ((sum + 32768) >> 16) << shift;
            }
            out[x] = pixel;
        }
    }
}
