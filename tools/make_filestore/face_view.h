// A window onto the instrument's face picture in the window's client coordinates (x to the
// right, y downwards, the face's top 160 rows at negative y): the whole face, or only the
// rectangle of one key's image. Views differ by whole pixels, so painting the same shapes
// into any of them gives the same pixels and a key image fits its place on the face exactly.
#pragma once

#include <functional>
#include <vector>

#include "canvas.h"

struct FaceView {
    Canvas canvas;  // y upwards, as every canvas
    int left;       // client x of the view's first column
    int top;        // client y of the view's first row
};

struct PointD {
    double x;
    double y;
};

FaceView makeFaceView(int left, int top, int width, int height, Rgb background);

// Blends `colour` over the client pixel box x0..x1, y0..y1 (inclusive) wherever
// `inside(x, y)` holds, as paintShape does; client pixel (x, y) spans x .. x + 1, y .. y + 1.
void paintFace(FaceView& view, int x0, int y0, int x1, int y1, Rgb colour,
               const std::function<bool(double, double)>& inside);

// Shapes with edges at the given client coordinates.
void faceRoundedRect(FaceView& view, double x0, double y0, double x1, double y1, double radius,
                     Rgb colour);
void faceDisk(FaceView& view, double cx, double cy, double radius, Rgb colour);
// A convex polygon (corners in order, either way round) with its corners rounded by `radius`.
void faceRoundedPolygon(FaceView& view, const std::vector<PointD>& corners, double radius,
                        Rgb colour);
// The corners of the convex polygon whose edges lie `inset` inside those of `corners`.
std::vector<PointD> insetCorners(const std::vector<PointD>& corners, double inset);
void faceTriangle(FaceView& view, PointD a, PointD b, PointD c, Rgb colour);
// A ring between the radii with an opening of `gapDegrees` centred straight up, rounded ends.
void faceOpenRing(FaceView& view, double cx, double cy, double innerRadius, double outerRadius,
                  double gapDegrees, Rgb colour);
// Block-font text centred on (cx, cy).
void faceText(FaceView& view, double cx, double cy, const char* text, int scale, int spacing,
              Rgb colour);
