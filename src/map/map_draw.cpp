// Drawing the map: every object of the tile that meets the visible area, turned heading up
// and clipped twice (to the square around the drawn circle before turning, to the window
// after), then the labels, the furniture and the track.
//
// Road classes: 1..4 arterial, 5..8 collector, 9..15 residential. The lower the class, the
// further out its name stays readable; outlines that are not roads vanish from zoom 2.
#include "map/map_draw.h"

#include <cmath>
#include <initializer_list>

#include "display/arrow.h"
#include "display/line.h"
#include "display/lines.h"
#include "display/text.h"
#include "display/thick_line.h"
#include "map/map_clip.h"
#include "map/map_labels.h"
#include "map/map_marks.h"
#include "map/map_math.h"
#include "map/map_turn.h"
#include "map/track.h"
#include "runtime/device_state.h"
#include "runtime/key_codes.h"

namespace {

constexpr double kEdgeOvershoot = 10;  // pixels a square-cut end is pushed past the window

// Per road class: the visibility level at zoom 0 and 1 (one less at zoom 2 and 3) and the
// colour. Index 0 and classes above 15 are no road class; they look like outlines.
struct RoadLook {
    int32_t level;
    uint8_t colour;
};
constexpr RoadLook kOutline = {0, 11};
constexpr RoadLook kRoadLooks[16] = {
    kOutline, {4, 12}, {4, 12}, {4, 13}, {4, 13}, {3, 14}, {3, 14}, {2, 14},
    {2, 14},  {1, 15}, {1, 11}, {1, 11}, {1, 11}, {1, 11}, {1, 11}, {1, 11},
};

const RoadLook& lookOf(const MapObject& o) {
    return o.isRoad == 1 && o.roadClass < 16 ? kRoadLooks[o.roadClass] : kOutline;
}

bool meetsVisibleArea(const Rect& box) {
    const Rect& v = device.map.visibleArea;
    return box.x1 >= v.x0 && box.x0 <= v.x1 && box.y1 >= v.y0 && box.y0 <= v.y1;
}

bool onWindowEdge(const MapPoint& p) {
    const Rect& w = device.map.window;
    return p.x == w.x0 || p.x == w.x1 || p.y == w.y0 || p.y == w.y1;
}

// An end on the window's edge moved 10 pixels further out along its segment, so that the
// thick line's square cut falls outside the window.
MapPoint pushedOut(const MapPoint& end, const MapPoint& other) {
    if (!onWindowEdge(end)) return end;
    const double dx = static_cast<double>(end.x) - other.x;
    const double dy = static_cast<double>(end.y) - other.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return end;
    return {static_cast<int32_t>(std::lround(end.x + dx / length * kEdgeOvershoot)),
            static_cast<int32_t>(std::lround(end.y + dy / length * kEdgeOvershoot))};
}

void drawRun(const MapPoint* p, int32_t count, int32_t width, uint8_t colour) {
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (width == 1) {
            drawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, colour);
            continue;
        }
        const MapPoint a = pushedOut(p[i], p[i + 1]);
        const MapPoint b = pushedOut(p[i + 1], p[i]);
        drawThickLine(a.x, a.y, b.x, b.y, width, colour);
    }
}

bool labelFits(const MapObject& o, const MapPoint* p, int32_t count) {
    const MapPoint& a = p[0];
    const MapPoint& b = p[count - 1];
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    const int64_t need = int64_t{8} * o.nameLength;
    return dx * dx + dy * dy >= need * need;
}

void drawObject(const MapObject& o) {
    const MapState& map = device.map;
    const int32_t zoom = map.zoom & 3;
    const RoadLook& look = lookOf(o);
    const int32_t v = look.level - zoom / 2;
    if (v < 0 || o.pointCount < 2) return;
    const int32_t width = o.isRoad != 1 ? 1 : ((8 >> zoom) < 2 ? 2 : (8 >> zoom));

    int64_t xs[kMaxClipPoints];
    int64_t ys[kMaxClipPoints];
    const MapPoint* points = map.points + o.firstPoint;
    for (int32_t i = 0; i < o.pointCount; ++i) {
        xs[i] = toScreenX(points[i].x);
        ys[i] = toScreenY(points[i].y);
    }
    ClippedLine squareCut;
    squareCut.pointCount = 0;
    squareCut.runCount = 0;
    clipPolyline(xs, ys, o.pointCount, map.square, squareCut);

    ClippedLine windowCut;
    windowCut.pointCount = 0;
    windowCut.runCount = 0;
    for (int32_t r = 0; r < squareCut.runCount; ++r) {
        const ClipRun& run = squareCut.runs[r];
        for (int32_t i = 0; i < run.count; ++i) {
            const MapPoint& p = squareCut.points[run.first + i];
            const MapPoint t = turn(map.centreX, map.centreY, p.x, p.y, map.heading);
            xs[i] = t.x;
            ys[i] = t.y;
        }
        clipPolyline(xs, ys, run.count, map.window, windowCut);
    }

    const uint8_t colour = look.colour;
    bool labelled = v < 1 || o.nameLength == 0;
    for (int32_t r = 0; r < windowCut.runCount; ++r) {
        const ClipRun& run = windowCut.runs[r];
        drawRun(windowCut.points + run.first, run.count, width, colour);
        if (!labelled && labelFits(o, windowCut.points + run.first, run.count)) {
            queueMapLabel(o, windowCut.points + run.first, run.count);
            labelled = true;
        }
    }
}

void drawNoMap() {
    const Rect& w = device.map.window;
    const int32_t rows[3] = {w.y1 - 40, (w.y0 + w.y1) / 2, w.y0 + 40};
    for (int32_t y : rows) {
        for (int32_t x : {20, 96, 172}) drawText(x, y, 0, "no map");
    }
}

void drawPanArrows() {
    const Rect& w = device.map.window;
    const int32_t xMid = w.x0 + (w.x1 - w.x0) / 2;
    const int32_t yMid = w.y0 + (w.y1 - w.y0) / 2;
    drawArrow(xMid, w.y1 - 5, 8, KeyUp);
    drawArrow(xMid, w.y0 + 5, 8, KeyDown);
    drawArrow(w.x0 + 5, yMid, 8, KeyLeft);
    drawArrow(w.x1 - 5, yMid, 8, KeyRight);
    frameRect(w.x0, w.y0, w.x1, w.y1, 8);
}

}  // namespace

void drawMap() {
    drawMapFixedPart();
    drawMapMovingPart();
}

QueuedLabels drawMapFixedPart() {
    MapState& map = device.map;
    device.display.drawWindow = map.window;
    map.labelCount = 0;
    map.labelPointsUsed = 0;
    QueuedLabels queued{0, 0};
    if (map.noMap == 1) {
        drawNoMap();
        drawNorthArrow();
    } else {
        for (int32_t i = 0; i < map.objectCount; ++i) {
            const MapObject& o = map.objects[i];
            if (meetsVisibleArea(o.box)) drawObject(o);
        }
        queued = {map.labelCount, map.labelPointsUsed};
        drawMapLabels();
        drawNorthArrow();
        drawPanArrows();
    }
    return queued;
}

void drawMapMovingPart() {
    drawTrack();
    const WorldState& world = device.world;
    drawLeakFlags(device.files.workOrderList, device.files.workOrderCount, world.sentLeakList,
                  world.sentCount, world.currentLeak);
}
