/*
 * Keeps a picture as one array of pixels, row after row, and paints shapes into it by sampling.
 * Each shape function reduces its figure to a bounding box and an inside test and hands both to
 * paintShape, which does the clipping and blending for them all. A shape covers or mixes with what
 * is already there, so the drawing order matters.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSamples = 4;
constexpr double kPi = 3.14159265358979323846;

// `share` must lie in 0..1, which keeps the result between the two values and thus within a byte.
// The difference is an int and may be negative: from 200 towards 100 at 0.25 gives 175.
uint8_t blend(uint8_t under, uint8_t over, double share) {
    return static_cast<uint8_t>(std::lround(under + (over - under) * share));
}

}  // namespace

Canvas makeCanvas(Rgb background) {
    return makeCanvas(kCanvasWidth, kCanvasHeight, background);
}

Canvas makeCanvas(int width, int height, Rgb background) {
    return Canvas{width, height, std::vector<Rgb>(static_cast<size_t>(width) * height, background)};
}

Rgb pixelAt(const Canvas& canvas, int x, int y) {
    // There is no range check, so x and y must lie inside the picture.
    return canvas.pixels[static_cast<size_t>(y) * canvas.width + x];
}

void paintShape(Canvas& canvas, int x0, int y0, int x1, int y1, Rgb colour,
                const std::function<bool(double, double)>& inside) {
    // A box wholly outside the picture ends up with its start beyond its end, and the loops then
    // do nothing.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, canvas.width - 1);
    y1 = std::min(y1, canvas.height - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int j = 0; j < kSamples; ++j) {
                for (int i = 0; i < kSamples; ++i) {
                    // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both
                    // directions.
                    if (inside(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples)) ++hits;
                }
            }
            if (hits == 0) continue;
            double share = static_cast<double>(hits) / (kSamples * kSamples);
            Rgb& p = canvas.pixels[static_cast<size_t>(y) * canvas.width + x];
            p = {blend(p.r, colour.r, share), blend(p.g, colour.g, share),
                 blend(p.b, colour.b, share)};
        }
    }
}

void fillRect(Canvas& canvas, int x0, int y0, int x1, int y1, Rgb colour) {
    // All 16 samples hit, so the share is 1 and the colour replaces what was there.
    paintShape(canvas, x0, y0, x1, y1, colour, [](double, double) { return true; });
}

void fillDisk(Canvas& canvas, double cx, double cy, double radius, Rgb colour) {
    // The casts cut towards zero, so the box gets a spare pixel on each side to keep the rim from
    // being clipped.
    paintShape(canvas, static_cast<int>(cx - radius) - 1, static_cast<int>(cy - radius) - 1,
               static_cast<int>(cx + radius) + 1, static_cast<int>(cy + radius) + 1, colour,
               [=](double x, double y) {
                   return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
               });
}

void fillRoundedRect(Canvas& canvas, double x0, double y0, double x1, double y1, double radius,
                     Rgb colour) {
    paintShape(canvas, static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 1,
               static_cast<int>(y1) + 1, colour, [=](double x, double y) {
                   if (x < x0 || x > x1 || y < y0 || y > y1) return false;
                   // How far the point lies beyond the nearest corner centre, or 0 between the
                   // centres. With x0 = y0 = 0 and radius 10, the point (4, 4) gives 36 + 36 = 72,
                   // within 100; (2, 2) gives 128 and is left out.
                   double dx = std::max({x0 + radius - x, 0.0, x - (x1 - radius)});
                   double dy = std::max({y0 + radius - y, 0.0, y - (y1 - radius)});
                   return dx * dx + dy * dy <= radius * radius;
               });
}

void fillArc(Canvas& canvas, double cx, double cy, double innerRadius, double outerRadius,
             double fromDegrees, double toDegrees, Rgb colour) {
    // The rounded ends are disks centred midway between the radii: for radii 40 and 50 they sit at
    // 45 with radius 5.
    double middle = (innerRadius + outerRadius) / 2;
    double cap = (outerRadius - innerRadius) / 2;
    double from = fromDegrees * kPi / 180;
    double to = toDegrees * kPi / 180;
    double endX[2] = {cx + middle * std::cos(from), cx + middle * std::cos(to)};
    double endY[2] = {cy + middle * std::sin(from), cy + middle * std::sin(to)};
    int reach = static_cast<int>(outerRadius) + 2;
    paintShape(canvas, static_cast<int>(cx) - reach, static_cast<int>(cy) - reach,
               static_cast<int>(cx) + reach, static_cast<int>(cy) + reach, colour,
               [=](double x, double y) {
                   double r = std::hypot(x - cx, y - cy);
                   double a = std::atan2(y - cy, x - cx);
                   // atan2 returns -pi..pi; the shift brings it to 0..2 pi, so both limits are
                   // expected within 0..360 degrees, the first not above the second.
                   if (a < 0) a += 2 * kPi;
                   if (r >= innerRadius && r <= outerRadius && a >= from && a <= to) return true;
                   for (int e = 0; e < 2; ++e) {
                       if (std::hypot(x - endX[e], y - endY[e]) <= cap) return true;
                   }
                   return false;
               });
}
