/*
 * Turns shapes given in client coordinates into pixels of a view's canvas. Each outline function
 * works out a pixel box and a test for whether a point belongs to the shape; paintFace flips both
 * to the canvas's upward y and hands them to paintShape. Text skips that path and converts its own
 * row. Polygons are first rewritten as half planes, which serve both the inside test and the
 * shrinking that rounding needs.
 */
#include "face_view.h"

#include <algorithm>
#include <cmath>

#include "block_font.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Shoelace sum; halfPlanes uses just its sign, which tells which way round the corners run.
double signedArea(const std::vector<PointD>& p) {
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const PointD& a = p[i];
        const PointD& b = p[(i + 1) % p.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

double segmentDistance(PointD p, PointD a, PointD b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    // Clamping makes a point past either end measure to that end, which turns the corners in
    // faceRoundedPolygon into arcs.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Edge lines of a convex polygon as inward unit normals n and offsets c: inside is n.p >= c.
struct HalfPlane {
    double nx;
    double ny;
    double c;
};

std::vector<HalfPlane> halfPlanes(const std::vector<PointD>& p, double inset) {
    // Flips the normals when the corners run the other way round, so they point inwards in both
    // cases. The square (0,0), (10,0), (10,10), (0,10) has area +100 and its first edge gets
    // normal (0, 1); inset 2 makes that line y >= 2. Neighbouring corners must differ, since the
    // edge length is a divisor.
    const double turn = signedArea(p) > 0 ? 1 : -1;
    std::vector<HalfPlane> planes;
    for (size_t i = 0; i < p.size(); ++i) {
        const PointD& a = p[i];
        const PointD& b = p[(i + 1) % p.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const double nx = -(b.y - a.y) / length * turn;
        const double ny = (b.x - a.x) / length * turn;
        planes.push_back({nx, ny, nx * a.x + ny * a.y + inset});
    }
    return planes;
}

// The corners of the polygon whose edges lie `inset` inside those of `p`.
std::vector<PointD> insetPolygon(const std::vector<PointD>& p, double inset) {
    const std::vector<HalfPlane> planes = halfPlanes(p, inset);
    std::vector<PointD> corners;
    for (size_t i = 0; i < planes.size(); ++i) {
        // Corner i is where edge i - 1 meets edge i, so corners keep their numbering; adding the
        // size keeps the unsigned index from wrapping at i = 0.
        const HalfPlane& u = planes[(i + planes.size() - 1) % planes.size()];
        const HalfPlane& v = planes[i];
        // Cramer's rule for the two edge lines; neighbouring edges must not be parallel, or det is
        // 0. The square above with inset 2 meets x = 2 and y = 2 at (2, 2).
        const double det = u.nx * v.ny - u.ny * v.nx;
        corners.push_back({(u.c * v.ny - u.ny * v.c) / det, (u.nx * v.c - u.c * v.nx) / det});
    }
    return corners;
}

bool insideConvex(const std::vector<HalfPlane>& planes, double x, double y) {
    for (const HalfPlane& h : planes) {
        if (h.nx * x + h.ny * y < h.c) return false;
    }
    return true;
}

void boundsOf(const std::vector<PointD>& p, double grow, int& x0, int& y0, int& x1, int& y1) {
    double lx = p[0].x, hx = p[0].x, ly = p[0].y, hy = p[0].y;
    for (const PointD& q : p) {
        lx = std::min(lx, q.x);
        hx = std::max(hx, q.x);
        ly = std::min(ly, q.y);
        hy = std::max(hy, q.y);
    }
    x0 = static_cast<int>(std::floor(lx - grow)) - 1;
    y0 = static_cast<int>(std::floor(ly - grow)) - 1;
    x1 = static_cast<int>(std::ceil(hx + grow)) + 1;
    y1 = static_cast<int>(std::ceil(hy + grow)) + 1;
}

}  // namespace

FaceView makeFaceView(int left, int top, int width, int height, Rgb background) {
    return FaceView{makeCanvas(width, height, background), left, top};
}

void paintFace(FaceView& view, int x0, int y0, int x1, int y1, Rgb colour,
               const std::function<bool(double, double)>& inside) {
    // Canvas row r shows client row top + height - 1 - r; a sample at canvas height s lies at
    // client height top + height - s. Whole-pixel shifts keep every sample exact.
    const int height = view.canvas.height;
    const int left = view.left;
    const int top = view.top;
    // The flip also swaps the limits: y1, lowest on the face, gives the smaller canvas row. With
    // top 0 and height 32, client rows 4..17 become canvas rows 14..27.
    paintShape(view.canvas, x0 - left, top + height - 1 - y1, x1 - left, top + height - 1 - y0,
               colour, [&](double sx, double sy) { return inside(sx + left, top + height - sy); });
}

void faceRoundedRect(FaceView& view, double x0, double y0, double x1, double y1, double radius,
                     Rgb colour) {
    paintFace(view, static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
              static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1, colour,
              [=](double x, double y) {
                  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
                  // How far the point lies past the rectangle shrunk by radius. Both distances
                  // exceed 0 only near a corner, so straight edges stay whole. With radius 8, a
                  // point 1 in from two edges has dx = dy = 7, and 98 > 64 leaves it out.
                  const double dx = std::max({x0 + radius - x, 0.0, x - (x1 - radius)});
                  const double dy = std::max({y0 + radius - y, 0.0, y - (y1 - radius)});
                  return dx * dx + dy * dy <= radius * radius;
              });
}

void faceDisk(FaceView& view, double cx, double cy, double radius, Rgb colour) {
    paintFace(view, static_cast<int>(cx - radius) - 1, static_cast<int>(cy - radius) - 1,
              static_cast<int>(cx + radius) + 1, static_cast<int>(cy + radius) + 1, colour,
              [=](double x, double y) {
                  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
              });
}

void faceRoundedPolygon(FaceView& view, const std::vector<PointD>& corners, double radius,
                        Rgb colour) {
    // The points within `radius` of the polygon shrunk by `radius`.
    const std::vector<PointD> core = insetPolygon(corners, radius);
    // The radius must be small enough that the shrunk polygon does not turn inside out. Arrow keys
    // pass radius 10 for the rim, then corners already 2 inside with radius 8 for the top; both
    // shrink to the same core, so the rim stays equally wide round the corners.
    const std::vector<HalfPlane> planes = halfPlanes(core, 0);
    int x0, y0, x1, y1;
    boundsOf(corners, 0, x0, y0, x1, y1);
    paintFace(view, x0, y0, x1, y1, colour, [&](double x, double y) {
        if (insideConvex(planes, x, y)) return true;
        for (size_t i = 0; i < core.size(); ++i) {
            if (segmentDistance({x, y}, core[i], core[(i + 1) % core.size()]) <= radius) {
                return true;
            }
        }
        return false;
    });
}

std::vector<PointD> insetCorners(const std::vector<PointD>& corners, double inset) {
    return insetPolygon(corners, inset);
}

void faceTriangle(FaceView& view, PointD a, PointD b, PointD c, Rgb colour) {
    const std::vector<PointD> corners = {a, b, c};
    const std::vector<HalfPlane> planes = halfPlanes(corners, 0);
    int x0, y0, x1, y1;
    boundsOf(corners, 0, x0, y0, x1, y1);
    paintFace(view, x0, y0, x1, y1, colour,
              [&](double x, double y) { return insideConvex(planes, x, y); });
}

void faceOpenRing(FaceView& view, double cx, double cy, double innerRadius, double outerRadius,
                  double gapDegrees, Rgb colour) {
    const double halfGap = gapDegrees * kPi / 360;
    const double middle = (innerRadius + outerRadius) / 2;
    // The end caps are as wide as the ring and reach into the gap, so the visible opening is
    // narrower than gapDegrees. Radii 8.5 and 12 give middle 10.25 and cap 1.75.
    const double cap = (outerRadius - innerRadius) / 2;
    // The two ends, either side of straight up (negative y on the face).
    const PointD ends[2] = {{cx - middle * std::sin(halfGap), cy - middle * std::cos(halfGap)},
                            {cx + middle * std::sin(halfGap), cy - middle * std::cos(halfGap)}};
    const int reach = static_cast<int>(outerRadius) + 2;
    paintFace(view, static_cast<int>(cx) - reach, static_cast<int>(cy) - reach,
              static_cast<int>(cx) + reach, static_cast<int>(cy) + reach, colour,
              [=](double x, double y) {
                  const double r = std::hypot(x - cx, y - cy);
                  // Angle away from straight up, 0 .. pi either way.
                  const double away = std::atan2(std::fabs(x - cx), cy - y);
                  if (r >= innerRadius && r <= outerRadius && away >= halfGap) return true;
                  for (const PointD& e : ends) {
                      if (std::hypot(x - e.x, y - e.y) <= cap) return true;
                  }
                  return false;
              });
}

void faceText(FaceView& view, double cx, double cy, const char* text, int scale, int spacing,
              Rgb colour) {
    const int width = blockTextWidth(text, scale, spacing);
    const int height = kGlyphHeight * scale;
    const int x = static_cast<int>(std::lround(cx - width / 2.0));
    // The last client row the text covers, converted below to a canvas row. Text 24 high centred
    // on 100 covers rows 88..111.
    const int bottomRow = static_cast<int>(std::lround(cy - height / 2.0)) + height - 1;
    drawBlockText(view.canvas, x - view.left, view.top + view.canvas.height - 1 - bottomRow, text,
                  scale, spacing, colour);
}
