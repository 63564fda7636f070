// The backdrop is a function of what it is drawn from, all of it compared at each redraw:
// the title, the battery's charge, the palette and brightness, the screen and clip rectangles,
// the background index image, the map's view and the used parts of its tile, and whether the
// start-up's mathematical tables are built. Those tables are built whole at a power-on and
// never changed, so one entry tells built from not yet built. Drawing only stores colours
// over the cleared screen, so equal inputs give equal pixels; what the drawing writes into
// the record (the label queue it fills and empties, the clip window, the palette conversion)
// is kept with the pixels and written back with them.
#include "map/map_backdrop.h"

#include <algorithm>
#include <cstring>

#include "display/battery.h"
#include "display/framebuffer.h"
#include "display/title.h"
#include "map/map_draw.h"
#include "runtime/device_state.h"

namespace {

constexpr size_t kTitleBytes = 48;

struct BackdropKey {
    char title[kTitleBytes];
    uint8_t batteryLevel;
    uint8_t palette[16][3];
    uint8_t tablesBuilt;
    uint8_t noMap;
    double brightness;
    Rect screenRect;
    Rect drawWindow;
    Rect window;
    int32_t centreX;
    int32_t centreY;
    int32_t radius;
    Rect square;
    MapPoint mapCentre;
    int32_t zoom;
    int32_t heading;
    MapPoint origin;
    Rect visibleArea;
    int32_t objectCount;
    int32_t pointsEnd;
    int32_t namesEnd;
};

// Everything here is a copy: of the inputs, then of what the drawing left. Not part of the
// record, which holds the same pixels whenever the copy is used.
struct Backdrop {
    bool valid;
    BackdropKey key;
    MapObject objects[kMaxMapObjects];
    MapPoint points[kMaxMapPoints];
    char names[kMaxMapNameBytes];
    uint8_t backgroundIndex[kScreenPixels];

    uint32_t pixels[kScreenPixels];
    uint8_t indices[kScreenPixels];
    Rect drawWindow;
    uint32_t convertedPalette[16];
    uint8_t convertedFrom[16][3];
    double convertedBrightness;
    QueuedLabels queued;
    MapLabel labels[kMaxMapLabels];
    MapPoint labelPoints[kMaxLabelPoints];
};

Backdrop cache;

// The key of the backdrop as it would be drawn now; false when the inputs are not of a kind
// the copy can stand for (a long title, a frozen index plane, objects outside the tile's
// arrays), which are then always drawn.
bool makeKey(const char* title, BackdropKey& key) {
    std::memset(&key, 0, sizeof key);
    const size_t length = std::strlen(title);
    if (length >= kTitleBytes) return false;
    std::memcpy(key.title, title, length);
    const DisplayState& display = device.display;
    if (display.indexPlaneFrozen == 1) return false;
    const MapState& map = device.map;
    if (map.objectCount < 0 || map.objectCount > kMaxMapObjects) return false;
    int32_t pointsEnd = 0;
    int32_t namesEnd = 0;
    for (int32_t i = 0; i < map.objectCount; ++i) {
        const MapObject& o = map.objects[i];
        if (o.firstPoint < 0 || o.firstPoint > kMaxMapPoints - o.pointCount) return false;
        if (o.nameOffset < 0 || o.nameOffset > kMaxMapNameBytes - o.nameLength) return false;
        pointsEnd = std::max(pointsEnd, o.firstPoint + o.pointCount);
        namesEnd = std::max(namesEnd, o.nameOffset + o.nameLength);
    }
    key.batteryLevel = device.batteryLevel;
    std::memcpy(key.palette, display.palette, sizeof key.palette);
    key.tablesBuilt = device.tables.sqrtTable[4] == 2.0f ? 1 : 0;
    key.noMap = map.noMap;
    key.brightness = device.brightnessFactor;
    key.screenRect = display.screenRect;
    key.drawWindow = display.drawWindow;
    key.window = map.window;
    key.centreX = map.centreX;
    key.centreY = map.centreY;
    key.radius = map.radius;
    key.square = map.square;
    key.mapCentre = map.mapCentre;
    key.zoom = map.zoom;
    key.heading = map.heading;
    key.origin = map.origin;
    key.visibleArea = map.visibleArea;
    key.objectCount = map.objectCount;
    key.pointsEnd = pointsEnd;
    key.namesEnd = namesEnd;
    return true;
}

bool sameInputs(const BackdropKey& key) {
    const MapState& map = device.map;
    return cache.valid && std::memcmp(&key, &cache.key, sizeof key) == 0 &&
           std::memcmp(cache.objects, map.objects, sizeof(MapObject) * key.objectCount) == 0 &&
           std::memcmp(cache.points, map.points, sizeof(MapPoint) * key.pointsEnd) == 0 &&
           std::memcmp(cache.names, map.names, key.namesEnd) == 0 &&
           std::memcmp(cache.backgroundIndex, device.display.backgroundIndexImage,
                       kScreenPixels) == 0;
}

void drawBackdrop(const char* title, QueuedLabels& queued) {
    clearScreen();
    drawBatterySymbol();
    drawTitle(title);
    queued = drawMapFixedPart();
}

void keep(const BackdropKey& key, const QueuedLabels& queued) {
    const MapState& map = device.map;
    const DisplayState& display = device.display;
    cache.key = key;
    std::memcpy(cache.objects, map.objects, sizeof(MapObject) * key.objectCount);
    std::memcpy(cache.points, map.points, sizeof(MapPoint) * key.pointsEnd);
    std::memcpy(cache.names, map.names, key.namesEnd);
    std::memcpy(cache.backgroundIndex, display.backgroundIndexImage, kScreenPixels);
    std::memcpy(cache.pixels, display.framebuffer, sizeof cache.pixels);
    std::memcpy(cache.indices, display.indexPlane, sizeof cache.indices);
    cache.drawWindow = display.drawWindow;
    std::memcpy(cache.convertedPalette, display.convertedPalette, sizeof cache.convertedPalette);
    std::memcpy(cache.convertedFrom, display.convertedFrom, sizeof cache.convertedFrom);
    cache.convertedBrightness = display.convertedBrightness;
    cache.queued = queued;
    std::copy(map.labels, map.labels + queued.labels, cache.labels);
    std::copy(map.labelPoints, map.labelPoints + queued.points, cache.labelPoints);
    cache.valid = true;
}

void putBack() {
    MapState& map = device.map;
    DisplayState& display = device.display;
    std::memcpy(display.framebuffer, cache.pixels, sizeof cache.pixels);
    std::memcpy(display.indexPlane, cache.indices, sizeof cache.indices);
    display.drawWindow = cache.drawWindow;
    std::memcpy(display.convertedPalette, cache.convertedPalette, sizeof cache.convertedPalette);
    std::memcpy(display.convertedFrom, cache.convertedFrom, sizeof cache.convertedFrom);
    display.convertedBrightness = cache.convertedBrightness;
    std::copy(cache.labels, cache.labels + cache.queued.labels, map.labels);
    std::copy(cache.labelPoints, cache.labelPoints + cache.queued.points, map.labelPoints);
    map.labelCount = 0;
    map.labelPointsUsed = 0;
}

}  // namespace

void drawMapBackdrop(const char* title) {
    BackdropKey key;
    QueuedLabels queued{0, 0};
    if (!makeKey(title, key)) {
        cache.valid = false;
        drawBackdrop(title, queued);
        return;
    }
    if (sameInputs(key)) {
        putBack();
        return;
    }
    drawBackdrop(title, queued);
    keep(key, queued);
}
