// Polyline clipping for the map. Segments are cut with the parametric (Liang-Barsky) test in
// double precision, which is exact for the 64-bit screen offsets a tile can produce, and the
// cut ends are rounded and held inside the box, so nothing outside it is ever drawn.
#include "map/map_clip.h"

#include <cmath>

namespace {

struct Cut {
    MapPoint a;
    MapPoint b;
    bool endCut;  // the segment leaves the box before its end
};

int32_t inside(double v, int32_t lo, int32_t hi) {
    if (!(v >= lo)) return lo;
    if (v > hi) return hi;
    return static_cast<int32_t>(std::floor(v + 0.5));
}

bool clipSegment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& box, Cut& cut) {
    const double dx = static_cast<double>(x1 - x0);
    const double dy = static_cast<double>(y1 - y0);
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(x0 - box.x0), static_cast<double>(box.x1 - x0),
                         static_cast<double>(y0 - box.y0), static_cast<double>(box.y1 - y0)};
    double t0 = 0;
    double t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t0) t0 = r;
        } else if (r < t1) {
            t1 = r;
        }
    }
    if (t0 > t1) return false;
    const double fx0 = static_cast<double>(x0);
    const double fy0 = static_cast<double>(y0);
    cut.a = {inside(fx0 + t0 * dx, box.x0, box.x1), inside(fy0 + t0 * dy, box.y0, box.y1)};
    cut.b = {inside(fx0 + t1 * dx, box.x0, box.x1), inside(fy0 + t1 * dy, box.y0, box.y1)};
    cut.endCut = t1 < 1;
    return true;
}

bool same(const MapPoint& a, const MapPoint& b) {
    return a.x == b.x && a.y == b.y;
}

void closeRun(ClippedLine& out, bool& open) {
    open = false;
    if (out.runCount == 0) return;
    ClipRun& run = out.runs[out.runCount - 1];
    if (run.count < 2) {
        out.pointCount -= run.count;
        --out.runCount;
    }
}

}  // namespace

void clipPolyline(const int64_t* xs, const int64_t* ys, int32_t n, const Rect& box,
                  ClippedLine& out) {
    bool open = false;
    for (int32_t i = 0; i + 1 < n; ++i) {
        Cut cut{};
        if (!clipSegment(xs[i], ys[i], xs[i + 1], ys[i + 1], box, cut)) {
            if (open) closeRun(out, open);
            continue;
        }
        const bool continues = open && same(out.points[out.pointCount - 1], cut.a);
        if (!continues) {
            if (open) closeRun(out, open);
            if (out.runCount == kMaxClipRuns || out.pointCount + 2 > kMaxClipPoints) return;
            out.runs[out.runCount++] = {out.pointCount, 1};
            out.points[out.pointCount++] = cut.a;
            open = true;
        }
        if (!same(out.points[out.pointCount - 1], cut.b)) {
            if (out.pointCount == kMaxClipPoints) break;
            out.points[out.pointCount++] = cut.b;
            ++out.runs[out.runCount - 1].count;
        }
        if (cut.endCut) closeRun(out, open);
    }
    if (open) closeRun(out, open);
}
