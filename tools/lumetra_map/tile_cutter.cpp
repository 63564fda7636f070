// Liang and Barsky's clipping for lines, Sutherland and Hodgman's for rings, in double
// precision between the integer points.
#include "tile_cutter.h"

#include <algorithm>
#include <cmath>

namespace {

// Ring corners stay fractional through all four edges of the box, so rounding happens once, at the
// end.
struct Fractional {
    double x;
    double y;
};

MetrePoint rounded(const Fractional& p) {
    return {static_cast<int64_t>(std::llround(p.x)), static_cast<int64_t>(std::llround(p.y))};
}

// Points on the border count as inside, as they do in keeps().
bool inside(const MetrePoint& p, const MetreBox& b) {
    return p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1;
}

// The part t0..t1 of the segment p -> q inside the box; false when there is none.
bool clipSegment(const MetrePoint& p, const MetrePoint& q, const MetreBox& b, double& t0,
                 double& t1) {
    // Each side of the box gives the condition ps * t <= qs. For x from -5 to 15 and a box from 0
    // to 10, the left side gives -5 / -20 = 0.25 and the right 15 / 20 = 0.75, so t0..t1 is
    // 0.25..0.75.
    const double dx = static_cast<double>(q.x - p.x);
    const double dy = static_cast<double>(q.y - p.y);
    const double ps[4] = {-dx, dx, -dy, dy};
    const double qs[4] = {static_cast<double>(p.x - b.x0), static_cast<double>(b.x1 - p.x),
                          static_cast<double>(p.y - b.y0), static_cast<double>(b.y1 - p.y)};
    t0 = 0.0;
    t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it lies wholly within it or wholly beyond it,
        // and dividing would be by zero.
        if (ps[i] == 0.0) {
            if (qs[i] < 0.0) return false;
            continue;
        }
        const double t = qs[i] / ps[i];
        if (ps[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        // Equal values pass: a segment that only touches the box gives a single point, which
        // flush() drops if nothing joins it.
        if (t0 > t1) return false;
    }
    return true;
}

// The ends are returned as they are, so uncut points stay exact and the next segment's start
// matches this one's end.
MetrePoint along(const MetrePoint& p, const MetrePoint& q, double t) {
    if (t <= 0.0) return p;
    if (t >= 1.0) return q;
    return rounded({static_cast<double>(p.x) + t * static_cast<double>(q.x - p.x),
                    static_cast<double>(p.y) + t * static_cast<double>(q.y - p.y)});
}

void pushDistinct(PointRun& run, const MetrePoint& p) {
    if (run.empty() || !(run.back() == p)) run.push_back(p);
}

// A piece of one point is no line and is dropped; the run is emptied either way, ready for the
// next piece.
void flush(PointRun& piece, std::vector<PointRun>& pieces) {
    if (piece.size() >= 2) pieces.push_back(piece);
    piece.clear();
}

// One edge of the box for the ring clipper: which side is inside, and where a segment crosses.
struct Edge {
    int axis;      // 0: x, 1: y
    double value;  // the edge's coordinate
    bool keepAbove;
};

bool keeps(const Edge& e, const Fractional& p) {
    const double v = e.axis == 0 ? p.x : p.y;
    return e.keepAbove ? v >= e.value : v <= e.value;
}

// Called only when one end is kept and the other is not, so the two differ on this axis and the
// divisor is not zero. The edge's own coordinate is set directly, free of rounding error.
Fractional crossing(const Edge& e, const Fractional& p, const Fractional& q) {
    if (e.axis == 0) {
        const double t = (e.value - p.x) / (q.x - p.x);
        return {e.value, p.y + t * (q.y - p.y)};
    }
    const double t = (e.value - p.y) / (q.y - p.y);
    return {p.x + t * (q.x - p.x), e.value};
}

}  // namespace

// A line that leaves the box and returns gives several pieces. With x at -5, 5 and 15 and a box
// from 0 to 10, the first segment adds 0 and 5, the second repeats 5, which is skipped, and adds
// 10: one piece of three points.
std::vector<PointRun> clipLine(const PointRun& line, const MetreBox& box) {
    std::vector<PointRun> pieces;
    PointRun piece;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const MetrePoint& p = line[i];
        const MetrePoint& q = line[i + 1];
        double t0 = 0.0;
        double t1 = 1.0;
        if (!clipSegment(p, q, box, t0, t1)) {
            flush(piece, pieces);
            continue;
        }
        if (t0 > 0.0) flush(piece, pieces);
        pushDistinct(piece, along(p, q, t0));
        pushDistinct(piece, along(p, q, t1));
        // The segment ends outside, so the piece closes here and is not joined to a later entry.
        if (t1 < 1.0) flush(piece, pieces);
    }
    flush(piece, pieces);
    return pieces;
}

// Takes a ring of at least four points, the closing one included, and gives a closed ring or
// nothing. A ring that leaves the box and returns stays one ring, with its parts joined along the
// box's edge.
PointRun clipRing(const PointRun& ring, const MetreBox& box) {
    if (ring.size() < 4) return {};
    if (std::all_of(ring.begin(), ring.end(), [&](const MetrePoint& p) { return inside(p, box); })) {
        return ring;
    }
    std::vector<Fractional> poly;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        poly.push_back({static_cast<double>(ring[i].x), static_cast<double>(ring[i].y)});
    }
    // The loop above leaves out the last point, as a closed ring repeats its first there; an open
    // ring gets it back here.
    if (!(ring.front() == ring.back())) {
        poly.push_back({static_cast<double>(ring.back().x), static_cast<double>(ring.back().y)});
    }
    const Edge edges[4] = {{0, static_cast<double>(box.x0), true},
                           {0, static_cast<double>(box.x1), false},
                           {1, static_cast<double>(box.y0), true},
                           {1, static_cast<double>(box.y1), false}};
    for (const Edge& e : edges) {
        std::vector<Fractional> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Fractional& p = poly[i];
            const Fractional& q = poly[(i + 1) % poly.size()];
            const bool pIn = keeps(e, p);
            const bool qIn = keeps(e, q);
            // The corner goes in before the crossing, which keeps the points in ring order.
            if (pIn) out.push_back(p);
            if (pIn != qIn) out.push_back(crossing(e, p, q));
        }
        poly = std::move(out);
        if (poly.empty()) return {};
    }
    PointRun result;
    // Rounding can bring neighbouring corners onto the same point, so repeats are removed before
    // the ring is judged by its size.
    for (const Fractional& p : poly) pushDistinct(result, rounded(p));
    while (result.size() > 1 && result.back() == result.front()) result.pop_back();
    if (result.size() < 3) return {};
    result.push_back(result.front());
    return result;
}

// Neighbouring runs share a point so that the line shows no gap: five points with most = 3 give
// points 0..2 and 2..4. most must be at least 2, or the loop would not advance.
std::vector<PointRun> splitRun(const PointRun& run, size_t most) {
    std::vector<PointRun> runs;
    if (run.size() < 2) return runs;
    const size_t step = most - 1;
    for (size_t start = 0; start + 1 < run.size(); start += step) {
        const size_t end = std::min(start + most, run.size());
        runs.emplace_back(run.begin() + static_cast<std::ptrdiff_t>(start),
                          run.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return runs;
}

// Boxes that only touch still meet, in a box of no width or height. out is written even when the
// answer is false.
bool intersectBoxes(const MetreBox& a, const MetreBox& b, MetreBox& out) {
    out = {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
           std::min(a.y1, b.y1)};
    return out.x0 <= out.x1 && out.y0 <= out.y1;
}
