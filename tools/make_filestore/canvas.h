// A true-colour picture with y upwards (the instrument's logical coordinates for its 240 x 320
// screen), with the few anti-aliased shapes the start-up image and the face are built from.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

inline constexpr int kCanvasWidth = 240;
inline constexpr int kCanvasHeight = 320;

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

struct Canvas {
    int width;
    int height;
    std::vector<Rgb> pixels;  // entry y * width + x, row 0 at the bottom
};

// A picture the size of the instrument's screen.
Canvas makeCanvas(Rgb background);
Canvas makeCanvas(int width, int height, Rgb background);
Rgb pixelAt(const Canvas& canvas, int x, int y);

// Covers every pixel of the box x0..x1, y0..y1 (inclusive, clipped to the picture) by the
// share of its 4 x 4 sample points for which `inside(px, py)` holds, blending `colour` in by
// that share. Pixel (x, y) spans x .. x + 1 and y .. y + 1.
void paintShape(Canvas& canvas, int x0, int y0, int x1, int y1, Rgb colour,
                const std::function<bool(double, double)>& inside);

void fillRect(Canvas& canvas, int x0, int y0, int x1, int y1, Rgb colour);  // hard edges
void fillDisk(Canvas& canvas, double cx, double cy, double radius, Rgb colour);
// A rectangle with corners rounded by `radius`, edges at the given coordinates.
void fillRoundedRect(Canvas& canvas, double x0, double y0, double x1, double y1, double radius,
                     Rgb colour);
// A ring between the radii, limited to the directions from `fromDegrees` to `toDegrees`
// (counter-clockwise from the +x axis), with rounded ends.
void fillArc(Canvas& canvas, double cx, double cy, double innerRadius, double outerRadius,
             double fromDegrees, double toDegrees, Rgb colour);
