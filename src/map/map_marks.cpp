// The marks of the map: the position icon, flags and the north arrow.
#include "map/map_marks.h"

#include "display/framebuffer.h"
#include "map/map_turn.h"

#include <algorithm>

#include "map/map_math.h"
#include "runtime/device_state.h"
#include "runtime/file_state.h"

namespace {

// Rows of the position icon from the top (r = 15) down to r = 0; '#' cells are red.
constexpr const char* kPositionIcon[16] = {
    ".......#........", ".......#........", "......###.......", "......###.......",
    ".....#####......", ".....#####......", "....#######.....", "....#######.....",
    "...#########....", "...#########....", "..#####.#####...", "..####...####...",
    ".####.....####..", ".###.......###..", "###.........###.", "##...........##.",
};

constexpr int32_t kPoleHeight = 20;
constexpr int32_t kPennantLength = 10;

// The sign tells on which side of the line a to b the point lies: for a (0,0) and b (10,0), the
// point (3,4) gives 40 and (3,-4) gives -40. 64 bits keep the products from overflowing.
int64_t edgeSide(const MapPoint& a, const MapPoint& b, int64_t x, int64_t y) {
    return (int64_t{b.x} - a.x) * (y - a.y) - (int64_t{b.y} - a.y) * (x - a.x);
}

// A solid triangle, every pixel on or inside its three edges, clipped to the screen.
void fillTriangle(const MapPoint& a, const MapPoint& b, const MapPoint& c, uint8_t colour) {
    // The clamped bounds limit the scan to the screen; for a triangle wholly off it, a lower bound
    // exceeds its upper one and nothing is plotted.
    const int32_t x0 = std::max(std::min({a.x, b.x, c.x}), 0);
    const int32_t x1 = std::min(std::max({a.x, b.x, c.x}), kScreenWidth - 1);
    const int32_t y0 = std::max(std::min({a.y, b.y, c.y}), 0);
    const int32_t y1 = std::min(std::max({a.y, b.y, c.y}), kScreenHeight - 1);
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            const int64_t s1 = edgeSide(a, b, x, y);
            const int64_t s2 = edgeSide(b, c, x, y);
            const int64_t s3 = edgeSide(c, a, x, y);
            const bool anyBelow = s1 < 0 || s2 < 0 || s3 < 0;
            const bool anyAbove = s1 > 0 || s2 > 0 || s3 > 0;
            // Inside means no two sides disagree, and a zero, on an edge, agrees with both. The
            // corners may thus come in either turning order, which drawNorthArrow needs: its two
            // halves run opposite ways.
            if (!(anyBelow && anyAbove)) plot(x, y, colour);
        }
    }
}

}  // namespace

// The window's edges belong to it. Marks are drawn whole and cut here pixel by pixel, so callers
// need not check whether an icon or flag hangs over the edge.
void plotInMapWindow(int32_t x, int32_t y, uint8_t colour) {
    const Rect& w = device.map.window;
    if (x < w.x0 || x > w.x1 || y < w.y0 || y > w.y1) return;
    plot(x, y, colour);
}

void drawPositionIcon(int32_t x, int32_t y) {
    for (int32_t row = 0; row < 16; ++row) {
        const char* cells = kPositionIcon[row];
        const int32_t r = 15 - row;
        for (int32_t c = 0; c < 16; ++c) {
            // Column 7 at r = 7 falls on the given point, so the icon spans x - 7 to x + 8 and y -
            // 7 to y + 8, with its tip at (x, y + 8). The rows are stored top first while y grows
            // upwards, hence r.
            if (cells[c] == '#') plotInMapWindow(x - 7 + c, y - 7 + r, 2);
        }
    }
}

void drawFlag(int32_t x, int32_t y, uint8_t colour) {
    for (int32_t h = 0; h < kPoleHeight; ++h) {
        plotInMapWindow(x, y + h, colour);
        plotInMapWindow(x + 1, y + h, colour);
    }
    // The pennant: out to the right while falling 5 pixels, back to the pole falling 5 more,
    // every step two pixels high.
    const int32_t top = y + kPoleHeight - 1;
    // The strokes are drawn from opposite ends and meet at the tip. With the pole's top at y + 19,
    // the upper one runs from (x + 1, y + 19) to (x + 11, y + 14), the lower one from there back
    // to (x + 1, y + 9).
    for (int32_t i = 0; i <= kPennantLength; ++i) {
        const int32_t out = top - i / 2;
        const int32_t back = top - 5 - i / 2;
        plotInMapWindow(x + 1 + i, out, colour);
        plotInMapWindow(x + 1 + i, out - 1, colour);
        plotInMapWindow(x + 1 + kPennantLength - i, back, colour);
        plotInMapWindow(x + 1 + kPennantLength - i, back - 1, colour);
    }
}

void drawFlagAt(int32_t x, int32_t y, uint8_t colour) {
    // x and y are map coordinates here, while drawFlag takes screen pixels.
    if (!inVisibleArea(x, y)) return;
    const MapState& map = device.map;
    const auto sx = static_cast<int32_t>(toScreenX(x));
    const auto sy = static_cast<int32_t>(toScreenY(y));
    // The same turn about the map's centre as the road points get, so the flag's foot stays on its
    // place at any heading. The flag itself is drawn upright.
    const MapPoint p = turn(map.centreX, map.centreY, sx, sy, map.heading);
    drawFlag(p.x, p.y, colour);
}

void drawLeakFlags(const LeakRecord* workOrders, int32_t workOrderCount,
                   const LeakRecord* sentLeaks, int32_t sentCount, const LeakRecord& currentLeak) {
    // The lists hold at most 256 leaks, whatever a count says.
    workOrderCount = workOrderCount < 0
                         ? 0
                         : (workOrderCount > kMaxWorkOrders ? kMaxWorkOrders : workOrderCount);
    sentCount = sentCount < 0 ? 0 : (sentCount > kMaxWorkOrders ? kMaxWorkOrders : sentCount);
    for (int32_t i = 0; i < workOrderCount; ++i) {
        const LeakRecord& w = workOrders[i];
        // The current leak gets its own colour below; without this skip its work order would also
        // be flagged in 4 or 2.
        if (w.leakId == currentLeak.leakId) continue;
        drawFlagAt(w.x, w.y, w.status != 0 ? 4 : 2);
    }
    for (int32_t i = 0; i < sentCount; ++i) drawFlagAt(sentLeaks[i].x, sentLeaks[i].y, 4);
    // Drawn last so that it lies over flags at the same spot. A negative leakId means there is no
    // current leak.
    if (currentLeak.leakId >= 0) drawFlagAt(currentLeak.x, currentLeak.y, 7);
}

void drawNorthArrow() {
    const MapState& map = device.map;
    // The arrow reaches 15 pixels from its centre, so 20 pixels in from the corner leaves it clear
    // of the window's edge at any heading.
    const int32_t cx = map.window.x1 - 20;
    const int32_t cy = map.window.y1 - 20;
    // The corners are turned about the origin and then shifted to the centre. At heading 0 they
    // are (-5,0), (0,15) and (5,0).
    const MapPoint left = turn(0, 0, -5, 0, map.heading);
    const MapPoint tip = turn(0, 0, 0, 15, map.heading);
    const MapPoint right = turn(0, 0, 5, 0, map.heading);
    const MapPoint a{cx + left.x, cy + left.y};
    const MapPoint b{cx + right.x, cy + right.y};
    fillTriangle(a, {cx + tip.x, cy + tip.y}, b, 4);
    // The opposite half reuses the turned tip with its signs reversed. Both halves include their
    // shared base, which ends up in colour 2 because this one is drawn second.
    fillTriangle(a, {cx - tip.x, cy - tip.y}, b, 2);
}
