// Labels: a road's name written along its screen points. The text reads left to right, sits
// on the left of the direction of travel, and follows the road's bends by starting again at
// each bend with the characters not yet written.
#include "map/map_labels.h"

#include <cmath>
#include <cstring>

#include "map/map_math.h"
#include "map/map_turn.h"
#include "map/stroke_font.h"
#include "runtime/device_state.h"

namespace {

constexpr double kMinStepSquared = 64;  // a new direction is taken at least 8 pixels ahead
constexpr float kAlong = 8;             // the text starts this far along the road
constexpr float kAcross = 15;           // and this far to its left

// Compares the text, not the offset, so a road split into several objects is labelled once per
// frame even if its name is stored more than once. Lengths are compared first, which keeps memcmp
// within both names.
bool alreadyQueued(const MapObject& object) {
    const MapState& map = device.map;
    for (int32_t i = 0; i < map.labelCount; ++i) {
        const MapLabel& l = map.labels[i];
        if (l.nameLength == object.nameLength &&
            std::memcmp(map.names + l.nameOffset, map.names + object.nameOffset,
                        object.nameLength) == 0) {
            return true;
        }
    }
    return false;
}

// Reads the points from either end without copying them. With x running from 90 to 20 the walk is
// reversed and starts at 20, so the text is not upside down.
struct Walk {
    const MapPoint* points;
    int32_t count;
    bool reversed;
    MapPoint at(int32_t i) const { return points[reversed ? count - 1 - i : i]; }
};

void drawLabel(const MapLabel& label) {
    const MapState& map = device.map;
    const MapPoint* points = map.labelPoints + label.firstPoint;
    const Walk walk{points, label.pointCount, points[label.pointCount - 1].x < points[0].x};
    const char* name = map.names + label.nameOffset;
    double curX = walk.at(0).x;
    double curY = walk.at(0).y;
    int32_t next = 0;  // characters written
    for (int32_t i = 0; i + 1 < walk.count && next < label.nameLength;) {
        int32_t j = i + 1;
        // Skips points nearer than 8 pixels, whose direction would be mostly rounding. The last
        // point is taken at any distance, and j is at least i + 1, so the outer loop always
        // advances.
        for (; j + 1 < walk.count; ++j) {
            const double dx = walk.at(j).x - curX;
            const double dy = walk.at(j).y - curY;
            if (dx * dx + dy * dy >= kMinStepSquared) break;
        }
        const double dx = walk.at(j).x - curX;
        const double dy = walk.at(j).y - curY;
        const auto d = static_cast<int32_t>(std::atan2(dy, dx) * kRadiansToTenths);
        const double length = std::sqrt(dx * dx + dy * dy);
        // Angles are in tenths of a degree, so the sine of d + 900 is the cosine of d.
        const float c = tableSine(d + 900);
        const float s = tableSine(d);
        // With y growing upwards, a road running right (d = 0) starts its text at +8, +15; one
        // running straight up (d = 900) at -15, +8.
        const double startX = curX + roundUpFromHalf(kAlong * c - kAcross * s);
        const double startY = curY + roundUpFromHalf(kAcross * c + kAlong * s);
        int32_t k = 0;
        // A stretch 30 pixels long takes four characters, at 0, 8, 16 and 24.
        for (; next < label.nameLength && k * kLabelAdvance < length; ++k, ++next) {
            const double x = startX + k * kLabelAdvance * static_cast<double>(c);
            const double y = startY + k * kLabelAdvance * static_cast<double>(s);
            // Multiplying by 12 before the cast keeps fractions of a pixel, so slanted text does
            // not jitter. The cast to uint8_t keeps characters above 127 from turning negative.
            drawStrokeChar(static_cast<uint8_t>(name[next]), static_cast<int32_t>(x * 12),
                           static_cast<int32_t>(y * 12), d, 0);
        }
        // Moves by whole characters, not to the bend: after those four, the next stretch starts at
        // 32, clear of the last character.
        curX += k * kLabelAdvance * static_cast<double>(c);
        curY += k * kLabelAdvance * static_cast<double>(s);
        i = j;
    }
}

}  // namespace

void queueMapLabel(const MapObject& object, const MapPoint* points, int32_t count) {
    MapState& map = device.map;
    if (count < 2 || map.labelCount >= kMaxMapLabels || alreadyQueued(object)) return;
    // A label whose points do not fit is left out whole, before any count has changed.
    if (map.labelPointsUsed + count > kMaxLabelPoints) return;
    MapLabel& label = map.labels[map.labelCount++];
    label.nameOffset = object.nameOffset;
    label.nameLength = object.nameLength;
    label.firstPoint = map.labelPointsUsed;
    label.pointCount = count;
    // The points are copied because drawObject passes a local buffer. The name stays an offset, so
    // map.names must not change before drawMapLabels.
    std::memcpy(map.labelPoints + label.firstPoint, points, sizeof(MapPoint) * count);
    map.labelPointsUsed += count;
}

void drawMapLabels() {
    MapState& map = device.map;
    for (int32_t i = 0; i < map.labelCount; ++i) drawLabel(map.labels[i]);
    map.labelCount = 0;
    map.labelPointsUsed = 0;
}
