// The one-pixel line, clipped to the drawing window. The slope and the intercept are single
// precision on purpose: the rounding of every point depends on it.
#include "display/line.h"

#include <algorithm>
#include <cstdlib>

#include "display/framebuffer.h"

namespace {

// Nearest integer the way the line rounds: truncation, then one up from a half.
int64_t roundPoint(float v) {
    const int64_t t = static_cast<int64_t>(v);
    return (v - static_cast<float>(t) >= 0.5f) ? t + 1 : t;
}

bool inDrawWindow(int64_t x, int64_t y) {
    const Rect& w = device.display.drawWindow;
    return x >= w.x0 && x <= w.x1 && y >= w.y0 && y <= w.y1;
}

}  // namespace

void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    if (dx == 0 && dy == 0) return;
    const Rect& w = device.display.drawWindow;
    const uint32_t value = paletteColour(colour);
    if (std::llabs(dx) >= std::llabs(dy)) {
        const float k = static_cast<float>(dy) / static_cast<float>(dx);
        const float c = static_cast<float>(y0) - static_cast<float>(x0) * k;
        // Points outside the window are never plotted, so the walk starts and ends there.
        const int64_t from = std::max<int64_t>(std::min(x0, x1), w.x0);
        const int64_t to = std::min<int64_t>(std::max(x0, x1), w.x1);
        for (int64_t x = from; x <= to; ++x) {
            const int64_t y = roundPoint(static_cast<float>(x) * k + c);
            if (inDrawWindow(x, y)) plotValue(x, y, value, colour);
        }
    } else {
        const float k = static_cast<float>(dx) / static_cast<float>(dy);
        const float c = static_cast<float>(x0) - static_cast<float>(y0) * k;
        const int64_t from = std::max<int64_t>(std::min(y0, y1), w.y0);
        const int64_t to = std::min<int64_t>(std::max(y0, y1), w.y1);
        for (int64_t y = from; y <= to; ++y) {
            const int64_t x = roundPoint(static_cast<float>(y) * k + c);
            if (inDrawWindow(x, y)) plotValue(x, y, value, colour);
        }
    }
}
