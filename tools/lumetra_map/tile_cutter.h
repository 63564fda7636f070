// Cutting an object to the tiles it crosses: a street into the pieces that lie in a
// rectangle, an outline into the part of it inside, and either into runs of at most 255 points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MetrePoint {
    int64_t x;
    int64_t y;
    bool operator==(const MetrePoint&) const = default;
};

using PointRun = std::vector<MetrePoint>;

// A rectangle in metres, its edges included.
struct MetreBox {
    int64_t x0;
    int64_t y0;
    int64_t x1;
    int64_t y1;
};

// The pieces of the polyline inside `box`, in order; a cut falls on the box's edge, rounded
// to the metre. A line that leaves the box and comes back gives two pieces.
std::vector<PointRun> clipLine(const PointRun& line, const MetreBox& box);
// The part of the closed ring (first point repeated at its end) inside `box`, closed again,
// running along the box's edge where the ring leaves it; empty when nothing of it is inside.
PointRun clipRing(const PointRun& ring, const MetreBox& box);
// The run cut into runs of at most `most` points (at least 2), each starting where the one
// before it ended, so that drawn one after the other they show the whole line.
std::vector<PointRun> splitRun(const PointRun& run, size_t most);
// The meeting of two boxes; false when they do not meet.
bool intersectBoxes(const MetreBox& a, const MetreBox& b, MetreBox& out);
