// The solid arrow of the arrow keys: a triangle 15 pixels wide and 16 long.
#include "display/arrow.h"

#include "display/framebuffer.h"
#include "runtime/key_codes.h"

namespace {

// Fills an arrow whose point lies exactly on the given position. One triangle is described by rows
// and offsets, and the direction decides how these turn into screen coordinates. Each pixel is
// clipped separately, so an arrow at an edge is cut, not moved.
void plotInScreenRect(int64_t x, int64_t y, uint32_t value, uint8_t colour) {
    const Rect& r = device.display.screenRect;
    if (x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) return;
    plotValue(x, y, value, colour);
}

}  // namespace

void drawArrow(int32_t x, int32_t y, uint8_t colour, uint8_t direction) {
    // The switch below takes whatever remains as KeyLeft, so other codes have to stop here.
    if (direction != KeyLeft && direction != KeyRight && direction != KeyDown &&
        direction != KeyUp) {
        return;
    }
    const uint32_t value = paletteColour(colour);
    const int64_t tipX = x;
    const int64_t tipY = y;
    // Row 0 is the base, row 15 the point; offset 7 lies on the axis.
    for (int64_t r = 0; r <= 15; ++r) {
        // Both sides lose a pixel every second row: rows 0 and 1 are 15 pixels wide, rows 14 and
        // 15 only offset 7.
        for (int64_t offset = r / 2; offset <= 14 - r / 2; ++offset) {
            switch (direction) {
                case KeyUp:
                    plotInScreenRect(tipX - 7 + offset, tipY - 15 + r, value, colour);
                    break;
                case KeyDown:
                    plotInScreenRect(tipX - 7 + offset, tipY + 15 - r, value, colour);
                    break;
                case KeyRight:
                    plotInScreenRect(tipX - 15 + r, tipY - 7 + offset, value, colour);
                    break;
                default:  // KeyLeft
                    plotInScreenRect(tipX + 15 - r, tipY - 7 + offset, value, colour);
                    break;
            }
        }
    }
}
