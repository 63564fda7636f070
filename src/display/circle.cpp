// Midpoint circle outline, clipped to a rectangle the caller gives.
#include "display/circle.h"

#include "display/framebuffer.h"

namespace {

struct ClipBox {
    int32_t xMin, yMin, xMax, yMax;
    uint32_t value;  // the colour, converted once for the whole outline
};

void plotIn(const ClipBox& box, int64_t x, int64_t y, uint8_t colour) {
    if (x < box.xMin || x > box.xMax || y < box.yMin || y > box.yMax) return;
    plotValue(x, y, box.value, colour);
}

}  // namespace

void drawCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t colour, int32_t xMin, int32_t yMin,
                int32_t xMax, int32_t yMax) {
    // The radius is a 16-bit quantity; a negative one draws nothing.
    const int32_t r = static_cast<int16_t>(radius);
    if (r < 0) return;
    const ClipBox box{xMin, yMin, xMax, yMax, paletteColour(colour)};
    int64_t u = 0;
    int64_t v = r;
    int64_t d = 3 - 2 * int64_t{r};
    while (u <= v) {
        plotIn(box, cx + u, cy + v, colour);
        plotIn(box, cx - u, cy + v, colour);
        plotIn(box, cx + u, cy - v, colour);
        plotIn(box, cx - u, cy - v, colour);
        plotIn(box, cx + v, cy + u, colour);
        plotIn(box, cx - v, cy + u, colour);
        plotIn(box, cx + v, cy - u, colour);
        plotIn(box, cx - v, cy - u, colour);
        if (d < 0) {
            d += 4 * u + 6;
        } else {
            d += 4 * (u - v) + 10;
            --v;
        }
        ++u;
    }
}
