// Cutting a polyline to a rectangle: the pieces that lie inside, as runs of screen points.
#pragma once

#include <cstdint>

#include "runtime/display_state.h"
#include "runtime/map_state.h"

// An object has at most 255 points; each segment adds at most its two cut ends.
inline constexpr int kMaxClipPoints = 1024;
inline constexpr int kMaxClipRuns = 512;

struct ClipRun {
    int32_t first;
    int32_t count;
};

struct ClippedLine {
    MapPoint points[kMaxClipPoints];
    int32_t pointCount;
    ClipRun runs[kMaxClipRuns];
    int32_t runCount;
};

// Appends to `out` the parts of the polyline (xs[i], ys[i]), i < n, inside `box`: segments
// are cut at the edges, the line breaks where it leaves and re-enters, repeated points are
// skipped and pieces of fewer than two points are dropped. Coordinates may be anything; what
// is kept lies inside `box`.
void clipPolyline(const int64_t* xs, const int64_t* ys, int32_t n, const Rect& box,
                  ClippedLine& out);
