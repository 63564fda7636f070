#include "icon.h"

#include <cstdio>

#include "face_colours.h"
#include "face_view.h"

namespace {

// The miniature's lit screen with one orange line across it, and its keypad.
constexpr Rgb kIconScreen = {40, 92, 150};
constexpr Rgb kIconLine = {230, 150, 60};
constexpr Rgb kIconKey = {110, 116, 128};

// One rounded box of the design on its 32-pixel grid, x to the right and y downwards.
struct IconBox {
    double x0, y0, x1, y1, radius;
    Rgb colour;
};

// The design, painted in order: the case first, and everything else inside it, so the
// case's outline is the icon's.
std::vector<IconBox> iconBoxes() {
    std::vector<IconBox> boxes = {
        {6, 1, 26, 31, 5, kCase},
        {9, 4, 23, 17, 1.5, kBezel},
        {10, 5, 22, 16, 0, kIconScreen},
        {11, 12, 21, 13, 0, kIconLine},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const double x = 10 + 4.5 * column;
            const double y = 20 + 3.5 * row;
            boxes.push_back({x, y, x + 3, y + 2, 0.5, kIconKey});
        }
    }
    return boxes;
}

Canvas paintBoxes(int size, Rgb ground, const std::vector<IconBox>& boxes) {
    const double s = size / 32.0;
    FaceView view = makeFaceView(0, 0, size, size, ground);
    for (const IconBox& b : boxes) {
        faceRoundedRect(view, b.x0 * s, b.y0 * s, b.x1 * s, b.y1 * s, b.radius * s, b.colour);
    }
    return view.canvas;
}

}  // namespace

Canvas paintIcon(int size) {
    std::vector<IconBox> boxes = iconBoxes();
    boxes.insert(boxes.begin(), {0, 0, 32, 32, 0, kDesk});
    return paintBoxes(size, {0, 0, 0}, boxes);
}

std::vector<uint8_t> paintIconRgba(int size) {
    // The colours on a ground of the case's own colour, so the case's edge pixels are the
    // case's colour; how much of each pixel the case covers is its opacity.
    const std::vector<IconBox> boxes = iconBoxes();
    const Canvas colours = paintBoxes(size, boxes.front().colour, boxes);
    IconBox outline = boxes.front();
    outline.colour = {255, 255, 255};
    const Canvas cover = paintBoxes(size, {0, 0, 0}, {outline});
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(size) * size * 4);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const uint8_t alpha = pixelAt(cover, x, y).r;
            const Rgb p = alpha == 0 ? Rgb{0, 0, 0} : pixelAt(colours, x, y);
            rgba.insert(rgba.end(), {p.r, p.g, p.b, alpha});
        }
    }
    return rgba;
}

std::string iconSvg() {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
        "viewBox=\"0 0 32 32\">\n";
    for (const IconBox& b : iconBoxes()) {
        char rect[200];
        std::snprintf(rect, sizeof rect,
                      "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" "
                      "fill=\"#%02x%02x%02x\"/>\n",
                      b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, b.radius, b.colour.r, b.colour.g,
                      b.colour.b);
        svg += rect;
    }
    return svg + "</svg>\n";
}
