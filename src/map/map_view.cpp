// The view over the map: where it is centred, how far it is zoomed, which way it is turned,
// and the mode-entry and mode-exit steps of the loaded tile.
#include "map/map_view.h"

#include <cmath>

#include "map/map_math.h"
#include "map/map_tiles.h"
#include "map/map_turn.h"
#include "runtime/device_state.h"

namespace {

constexpr int32_t kTurnThreshold = 50;   // tenths of a degree the bearing must move by
constexpr int64_t kMinStepSquared = 25;  // the last step must be longer than 5 m
constexpr Rect kFollowWindow = {60, 120, 180, 260};
constexpr int32_t kPanPixels = 60;

int32_t scale() {
    return int32_t{1} << (device.map.zoom & 3);
}

// Origin and visible area of the current centre and zoom.
void computeView() {
    MapState& map = device.map;
    const int64_t s = scale();
    const int64_t r = map.radius;
    map.origin = {saturate32(map.mapCentre.x - s * map.centreX),
                  saturate32(map.mapCentre.y - s * map.centreY)};
    map.visibleArea = {saturate32(map.mapCentre.x - s * r), saturate32(map.mapCentre.y - s * r),
                       saturate32(map.mapCentre.x + s * r), saturate32(map.mapCentre.y + s * r)};
}

bool outsideExtent(const MapPoint& p) {
    const Rect& e = device.map.extent;
    return p.x < e.x0 || p.x > e.x1 || p.y < e.y0 || p.y > e.y1;
}

int32_t logIndex(int32_t pos) {
    return pos >= 0 && pos < kTrackLogEntries ? pos : 0;
}

MapPoint entryAt(int32_t index) {
    const TrackEntry& e = device.map.trackLog[logIndex(index)];
    return {e.x, e.y};
}

int32_t previousIndex(int32_t index) {
    return index == 0 ? kTrackLogEntries - 1 : index - 1;
}

// The heading-up rule: the map turns to the bearing of the last step once that differs from
// the heading by more than 5 degrees, and a step of 5 m or less is GPS jitter.
void turnToBearing(const MapPoint& p, const MapPoint& q) {
    MapState& map = device.map;
    const double dx = static_cast<double>(p.x) - q.x;
    const double dy = static_cast<double>(p.y) - q.y;
    const int32_t bearing = 900 - static_cast<int32_t>(std::atan2(dy, dx) * kRadiansToTenths);
    const int64_t ex = int64_t{p.x} - q.x;
    const int64_t ey = int64_t{p.y} - q.y;
    const bool longStep = ex * ex + ey * ey > kMinStepSquared;
    const int64_t change = int64_t{bearing} - map.heading;
    if ((change > kTurnThreshold || change < -kTurnThreshold) && longStep) {
        map.heading = bearing;
        map.mapCentre = p;
    }
}

bool outsideFollowWindow(const MapPoint& p) {
    const MapState& map = device.map;
    const MapPoint t = turnMetres(map.mapCentre.x, map.mapCentre.y, p.x, p.y, map.heading);
    const int64_t sx = toScreenX(t.x);
    const int64_t sy = toScreenY(t.y);
    return sx < kFollowWindow.x0 || sx > kFollowWindow.x1 || sy < kFollowWindow.y0 ||
           sy > kFollowWindow.y1;
}

}  // namespace

void updateHeadingAndFollow() {
    MapState& map = device.map;
    const int32_t pos = logIndex(map.trackPos);
    if (pos == 0 && map.trackWrapped != 1) return;
    const int32_t newest = previousIndex(pos);
    if (pos > 1 || map.trackWrapped == 1)
        turnToBearing(entryAt(newest), entryAt(previousIndex(newest)));
    if (map.autoFollow != 1) return;
    if (pos == 1 && map.trackWrapped != 1) {
        map.mapCentre = entryAt(0);
        return;
    }
    if (outsideFollowWindow(entryAt(newest))) map.mapCentre = entryAt(newest);
}

bool prepareMapView() {
    if (outsideExtent(device.map.mapCentre) && !loadMapTile()) {
        // Where there is no tile at all the view still follows the centre, so the track and
        // the flags drawn over "no map" stand where they are; a tile that is there but could
        // not be read leaves the view as it was.
        if (device.map.noMap == 1) computeView();
        return false;
    }
    computeView();
    return true;
}

void zoomIn() {
    if (device.map.zoom > 0) --device.map.zoom;
    computeView();
}

void zoomOut() {
    if (device.map.zoom < 3) ++device.map.zoom;
    computeView();
}

void panMap(KeyCode key) {
    const double step = kPanPixels * scale();
    double a = 0;
    double c = 0;
    switch (key) {
        case KeyLeft:
            a = -step;
            break;
        case KeyRight:
            a = step;
            break;
        case KeyDown:
            c = -step;
            break;
        case KeyUp:
            c = step;
            break;
        default:
            return;
    }
    MapState& map = device.map;
    const double theta = tenthsToRadians(map.heading);
    const int64_t moveX =
        static_cast<int64_t>(std::cos(theta) * a) + static_cast<int64_t>(std::sin(theta) * c);
    const int64_t moveY =
        static_cast<int64_t>(std::cos(theta) * c) - static_cast<int64_t>(a * std::sin(theta));
    map.mapCentre = {saturate32(map.mapCentre.x + moveX), saturate32(map.mapCentre.y + moveY)};
    prepareMapView();
}

void centreOn(int32_t x, int32_t y) {
    device.map.mapCentre = {x, y};
    prepareMapView();
}

void initMapAtPowerOn() {
    MapState& map = device.map;
    map.mapCentre = {0, 0};
    map.zoom = 1;
    map.heading = 0;
    map.showTrack = 1;
    forgetMapTile();
}

void resetMapForModeEntry() {
    MapState& map = device.map;
    map.zoom = 1;
    map.showTrack = 1;
    map.autoFollow = 1;
    map.trackPos = 0;
    map.trackWrapped = 0;
    forgetMapTile();
}

void releaseMapObjects() {
    MapState& map = device.map;
    map.objectCount = 0;
    map.pointsUsed = 0;
    map.nameBytesUsed = 0;
}
