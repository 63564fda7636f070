// Turning points for the heading-up map. Screen points turn through the power-on tables
// (square roots, a 201 x 201 arctangent grid and a quarter-wave sine), so that the drawing
// that runs every second calls no trigonometry; map points turn in floating point.
#include "map/map_turn.h"

#include <cmath>

#include "map/map_math.h"
#include "runtime/device_state.h"

namespace {

constexpr int32_t kGridLimit = 200;      // the arctangent grid covers offsets 0..200
constexpr int64_t kSquareLimit = 69999;  // the last square root in the table

int32_t clampOffset(int64_t v) {
    return static_cast<int32_t>(v < -kGridLimit ? -kGridLimit : (v > kGridLimit ? kGridLimit : v));
}

// Angle of (dx, dy) in tenths of a degree, 0..3600, from the first-quadrant grid.
int32_t gridAngle(int32_t dx, int32_t dy) {
    const int32_t* t = device.tables.atanTable;
    if (dx >= 0 && dy >= 0) return t[dx * 201 + dy];
    if (dx >= 0) return -t[dx * 201 - dy];
    if (dy >= 0) return 1800 - t[-dx * 201 + dy];
    return 1800 + t[-dx * 201 - dy];
}

}  // namespace

float tableSine(int32_t a) {
    a %= 3600;
    if (a < 0) a += 3600;
    const float* s = device.tables.sineTable;
    if (a <= 900) return s[a];
    if (a <= 1800) return s[1800 - a];
    if (a <= 2700) return -s[a - 1800];
    return -s[3600 - a];
}

MapPoint turn(int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t angle) {
    const int64_t dx = int64_t{x} - cx;
    const int64_t dy = int64_t{y} - cy;
    // Offsets beyond the tables' reach are held at their ends: a product of two huge offsets
    // could not even be formed in 64 bits.
    const int64_t ax = dx < -70000 ? -70000 : (dx > 70000 ? 70000 : dx);
    const int64_t ay = dy < -70000 ? -70000 : (dy > 70000 ? 70000 : dy);
    int64_t q = ax * ax + ay * ay;
    if (q > kSquareLimit) q = kSquareLimit;
    const float d = device.tables.sqrtTable[q];
    const int32_t theta = gridAngle(clampOffset(dx), clampOffset(dy));
    // The sum stays far from overflow: theta and a sane angle are a few thousand; a wild
    // angle is brought into one turn first.
    const int32_t a = theta + static_cast<int32_t>(angle % 3600);
    const float u = d * tableSine(a + 900);
    const float v = d * tableSine(a);
    return {static_cast<int32_t>(cx + int64_t{roundUpFromHalf(u)}),
            static_cast<int32_t>(cy + int64_t{roundUpFromHalf(v)})};
}

MapPoint turnMetres(int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t angle) {
    const double dx = static_cast<double>(x) - cx;
    const double dy = static_cast<double>(y) - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double alpha = std::atan2(dy, dx) + tenthsToRadians(angle);
    return {truncToInt32(d * std::cos(alpha) + cx), truncToInt32(d * std::sin(alpha) + cy)};
}
