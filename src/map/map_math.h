// Small arithmetic shared by the map's files: conversions that stay defined for any input,
// the rounding of the turned points, and the step from metres to screen.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/device_state.h"

// Tenths of a degree to radians, multiplied by pi before the division: the quotient first
// would move angles such as 60 degrees by one unit in the last place, and a truncation after
// the cosine then loses a whole metre.
inline double tenthsToRadians(int32_t tenths) {
    return tenths * 3.141592653589793 / 1800;
}
inline constexpr double kRadiansToTenths = 1800 / 3.141592653589793;

// A 64-bit value held at the ends of the int32 range.
inline int32_t saturate32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Truncation towards zero into int32; a NaN gives 0 and anything beyond the range its end.
inline int32_t truncToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Truncation towards zero, one up when the fraction left is at least a half: negative values
// are therefore truncated rather than rounded.
inline int32_t roundUpFromHalf(float v) {
    const int32_t t = static_cast<int32_t>(v);
    return v - static_cast<float>(t) >= 0.5f ? t + 1 : t;
}

inline int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

inline bool inVisibleArea(int32_t x, int32_t y) {
    const Rect& v = device.map.visibleArea;
    return x >= v.x0 && x <= v.x1 && y >= v.y0 && y <= v.y1;
}

// Metres to screen before turning: the offset from the origin, floor-divided by 2^zoom.
inline int64_t toScreenX(int32_t x) {
    return (int64_t{x} - device.map.origin.x) >> (device.map.zoom & 3);
}
inline int64_t toScreenY(int32_t y) {
    return (int64_t{y} - device.map.origin.y) >> (device.map.zoom & 3);
}
