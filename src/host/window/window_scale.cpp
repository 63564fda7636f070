/*
 * Does the arithmetic of a scaled window: reading and choosing the scale, converting lengths and
 * points, and resampling pixels. Resampling takes one of two paths picked by blockFactor(): plain
 * repetition, or a blend whose sources come from blendAt(). scaledRect() follows the same choice
 * and the same blendAt(), so its result, passed to scalePixelsWithin(), covers all that a change
 * can reach.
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
    // The centre of pixel d is (2d + 1) / 2, hence the doubled terms. With lengths near 1000 the
    // product no longer fits 32 bits.
    const int64_t centre = (int64_t{2} * d + 1) * fromLength * kOne / (int64_t{2} * toLength);
    // Source pixel i has its centre at i + 0.5, so half a pixel comes off. From 4 to 2 pixels, d =
    // 0 gives 1.0 - 0.5 = 0.5, midway between sources 0 and 1. When enlarging, the outermost
    // positions can fall beyond the end centres and are clamped.
    return std::clamp<int64_t>(centre - kOne / 2, 0, int64_t{fromLength - 1} * kOne);
}

uint32_t channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

}  // namespace

bool parseScale(const std::string& text, double& scale) {
    if (text.empty() || text.size() > 16) return false;
    for (char c : text) {
        // strtod alone would also take signs, exponents, hex and leading blanks.
        if ((c < '0' || c > '9') && c != '.') return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // A second point, as in "1.2.3", stops strtod early, and a lone "." converts nothing; both
    // leave *end non-zero. `scale` is written only on success.
    if (*end != 0 || errno != 0 || !(value >= kSmallestScale && value <= kLargestScale)) {
        return false;
    }
    scale = value;
    return true;
}

int32_t scaledLength(int32_t length, double scale) {
    // Halves round away from zero: 615 at 0.5 is 307.5 and gives 308.
    return static_cast<int32_t>(std::lround(length * scale));
}

int32_t faceCoordinate(int32_t windowPixel, double scale) {
    // floor keeps points left of or above the face negative: pixel -1 at scale 1 is -0.5 and gives
    // -1, where a plain cast would give 0, a point on the face.
    return static_cast<int32_t>(std::floor((windowPixel + 0.5) / scale));
}

double fittingScale(int32_t clientWidth, int32_t clientHeight, int32_t frameWidth,
                    int32_t frameHeight, int32_t usableWidth, int32_t usableHeight) {
    const auto fits = [&](double scale) {
        return scaledLength(clientWidth, scale) + frameWidth <= usableWidth &&
               scaledLength(clientHeight, scale) + frameHeight <= usableHeight;
    };
    if (fits(1)) return 1;
    // The frame does not scale. With a client height of 1000, a frame of 40 and 800 usable, 0.77
    // needs 810 and 0.76 exactly 800. The smallest scale is returned untested.
    for (int hundredths = 99; hundredths > kSmallestScale * 100; --hundredths) {
        if (fits(hundredths / 100.0)) return hundredths / 100.0;
    }
    return kSmallestScale;
}

bool isWholeScale(double scale) {
    return scale == 1 || scale == 2 || scale == 3 || scale == 4;
}

namespace {

// When the sizes are a whole multiple of each other, the same on both sides: the factor; 0
// for a blend.
int32_t blockFactor(int32_t fromWidth, int32_t fromHeight, int32_t toWidth, int32_t toHeight) {
    // Both source sides must be above zero. Equal sizes give 1, a plain copy; 100 x 100 to 200 x
    // 300 gives 0.
    if (toWidth % fromWidth == 0 && toHeight % fromHeight == 0 &&
        toWidth / fromWidth == toHeight / fromHeight) {
        return toWidth / fromWidth;
    }
    return 0;
}

// The source pixels that destination pixel `d` blends along one side: `first`, and `second`
// with the weight `weight` (0..255 of 256).
struct Blend {
    int32_t first, second;
    uint32_t weight;
};

Blend blendAt(int32_t d, int32_t fromLength, int32_t toLength) {
    const int64_t s = sourceCentre(d, fromLength, toLength);
    const int32_t first = static_cast<int32_t>(s / kOne);
    // At the last source pixel `second` stays on `first`, so no read passes the end. A position of
    // 0.5 gives weight 128.
    return {first, std::min(first + 1, fromLength - 1), static_cast<uint32_t>((s % kOne) >> 8)};
}

// Along one side: the destination pixels whose blend takes a source pixel from
// [first, end). They lie together, as the sources grow with the destination.
void blendedSpan(int32_t first, int32_t end, int32_t fromLength, int32_t toLength,
                 int32_t& spanFirst, int32_t& spanEnd) {
    spanFirst = toLength;
    spanEnd = 0;
    for (int32_t d = 0; d < toLength; ++d) {
        const Blend b = blendAt(d, fromLength, toLength);
        // `second` counts even at weight 0, so the span may be wider than the real change but not
        // narrower.
        if (b.second >= first && b.first < end) {
            spanFirst = std::min(spanFirst, d);
            spanEnd = d + 1;
        }
    }
    if (spanEnd <= spanFirst) spanFirst = spanEnd = 0;
}

}  // namespace

void scalePixels(const uint32_t* from, int32_t fromWidth, int32_t fromHeight, uint32_t* to,
                 int32_t toWidth, int32_t toHeight) {
    scalePixelsWithin(from, fromWidth, fromHeight, to, toWidth, toHeight,
                      {0, 0, toWidth, toHeight});
}

void scalePixelsWithin(const uint32_t* from, int32_t fromWidth, int32_t fromHeight, uint32_t* to,
                       int32_t toWidth, int32_t toHeight, PixelRect within) {
    const int32_t left = std::max(within.x, 0);
    const int32_t top = std::max(within.y, 0);
    const int32_t right = std::min(within.x + within.width, toWidth);
    const int32_t bottom = std::min(within.y + within.height, toHeight);
    if (left >= right || top >= bottom) return;
    if (const int32_t factor = blockFactor(fromWidth, fromHeight, toWidth, toHeight)) {
        for (int32_t y = top; y < bottom; ++y) {
            const uint32_t* row = from + static_cast<size_t>(y / factor) * fromWidth;
            uint32_t* out = to + static_cast<size_t>(y) * toWidth;
            for (int32_t x = left; x < right; ++x) out[x] = row[x / factor];
        }
        return;
    }
    // The columns' sources and weights are the same on every row.
    std::vector<Blend> columns(static_cast<size_t>(right - left));
    for (int32_t x = left; x < right; ++x) {
        columns[static_cast<size_t>(x - left)] = blendAt(x, fromWidth, toWidth);
    }
    for (int32_t y = top; y < bottom; ++y) {
        const Blend r = blendAt(y, fromHeight, toHeight);
        const uint32_t wy = r.weight;
        const uint32_t* upper = from + static_cast<size_t>(r.first) * fromWidth;
        const uint32_t* lower = from + static_cast<size_t>(r.second) * fromWidth;
        uint32_t* out = to + static_cast<size_t>(y) * toWidth;
        for (int32_t x = left; x < right; ++x) {
            const Blend& c = columns[static_cast<size_t>(x - left)];
            // The four weights add up to 65536, so a channel's sum is at most 255 * 65536 and fits
            // 32 bits with the rounding term.
            const uint32_t w00 = (256 - c.weight) * (256 - wy);
            const uint32_t w10 = c.weight * (256 - wy);
            const uint32_t w01 = (256 - c.weight) * wy;
            const uint32_t w11 = c.weight * wy;
            uint32_t pixel = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t sum =
                    channel(upper[c.first], shift) * w00 + channel(upper[c.second], shift) * w10 +
                    channel(lower[c.first], shift) * w01 + channel(lower[c.second], shift) * w11;
                // Adding half of 65536 rounds to nearest: an even blend of 0 and 255 gives 128.
                pixel |= ((sum + 32768) >> 16) << shift;
            }
            out[x] = pixel;
        }
    }
}

PixelRect scaledRect(PixelRect changed, int32_t fromWidth, int32_t fromHeight, int32_t toWidth,
                     int32_t toHeight) {
    const int32_t left = std::max(changed.x, 0);
    const int32_t top = std::max(changed.y, 0);
    const int32_t right = std::min(changed.x + changed.width, fromWidth);
    const int32_t bottom = std::min(changed.y + changed.height, fromHeight);
    if (left >= right || top >= bottom) return {};
    if (const int32_t factor = blockFactor(fromWidth, fromHeight, toWidth, toHeight)) {
        return {left * factor, top * factor, (right - left) * factor, (bottom - top) * factor};
    }
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    blendedSpan(left, right, fromWidth, toWidth, x0, x1);
    blendedSpan(top, bottom, fromHeight, toHeight, y0, y1);
    // When shrinking far enough, some source pixels feed no destination pixel, so a change can
    // have an empty result.
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}
