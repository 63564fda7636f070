/*
 * Layers rounded rectangles from back to front on a 32-unit grid with y downwards, so their order
 * decides what stays visible.
 */
#include "icon.h"

#include "face_colours.h"
#include "face_view.h"

namespace {

// The miniature's lit screen with one orange line across it, and its keypad.
constexpr Rgb kIconScreen = {40, 92, 150};
constexpr Rgb kIconLine = {230, 150, 60};
constexpr Rgb kIconKey = {110, 116, 128};

}  // namespace

Canvas paintIcon(int size) {
    const double s = size / 32.0;
    FaceView view = makeFaceView(0, 0, size, size, {0, 0, 0});
    // Scales the radius along with the edges, so the proportions hold at other sizes: for size 16,
    // s is 0.5 and the case's 6..26 becomes 3..13.
    auto box = [&](double x0, double y0, double x1, double y1, double radius, Rgb colour) {
        faceRoundedRect(view, x0 * s, y0 * s, x1 * s, y1 * s, radius * s, colour);
    };
    box(0, 0, 32, 32, 0, kDesk);
    box(6, 1, 26, 31, 5, kCase);
    box(9, 4, 23, 17, 1.5, kBezel);
    box(10, 5, 22, 16, 0, kIconScreen);
    box(11, 12, 21, 13, 0, kIconLine);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Columns start at 10, 14.5 and 19 and the last ends at 22, in line with the screen
            // above.
            const double x = 10 + 4.5 * column;
            const double y = 20 + 3.5 * row;
            box(x, y, x + 3, y + 2, 0.5, kIconKey);
        }
    }
    return view.canvas;
}
