// The track log and its drawing: a dot for every logged second, the position icon for the
// newest one.
#include "map/track.h"

#include "map/map_marks.h"
#include "map/map_math.h"
#include "map/map_turn.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"

namespace {

// In the detector a dot tells what was measured there: red where a band saw a leak, dark
// green where the first band was clean.
uint8_t dotColour(const TrackEntry& e) {
    if (device.OperationMode != ModeDetector) return 0;
    const uint8_t* s = e.result.bandState;
    if (s[0] == 2 || s[1] == 2 || s[2] == 2) return 2;
    return s[0] == 1 ? 5 : 0;
}

// Screen position of a logged map point: turned about the centre in metres, then shifted.
MapPoint trackScreenPoint(const TrackEntry& e) {
    const MapState& map = device.map;
    const MapPoint t = turnMetres(map.mapCentre.x, map.mapCentre.y, e.x, e.y, map.heading);
    // In the visible area, so a few hundred pixels at most from the centre.
    return {static_cast<int32_t>(toScreenX(t.x)), static_cast<int32_t>(toScreenY(t.y))};
}

}  // namespace

void logTrackPoint() {
    MapState& map = device.map;
    if (map.trackPos < 0 || map.trackPos >= kTrackLogEntries) map.trackPos = 0;
    TrackEntry& e = map.trackLog[map.trackPos];
    const GpsFix& fix = device.detector.fix;
    e.x = fix.x;
    e.y = fix.y;
    e.latitude = fix.latitude;
    e.longitude = fix.longitude;
    e.clock = fix.clock;
    if (++map.trackPos == kTrackLogEntries) {
        map.trackPos = 0;
        map.trackWrapped = 1;
    }
}

void drawTrack() {
    const MapState& map = device.map;
    const int32_t pos = map.trackPos >= 0 && map.trackPos < kTrackLogEntries ? map.trackPos : 0;
    const int32_t count = map.trackWrapped == 1 ? kTrackLogEntries : pos;
    if (count == 0) return;
    const int32_t newest = pos == 0 ? kTrackLogEntries - 1 : pos - 1;
    if (map.showTrack == 1) {
        for (int32_t i = 0; i < count; ++i) {
            const TrackEntry& e = map.trackLog[i];
            if (i == newest || !inVisibleArea(e.x, e.y)) continue;
            const MapPoint p = trackScreenPoint(e);
            const uint8_t colour = dotColour(e);
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) plotInMapWindow(p.x + dx, p.y + dy, colour);
            }
        }
    }
    // The position icon goes on last so no dot of an older pass covers it.
    const TrackEntry& e = map.trackLog[newest];
    if (inVisibleArea(e.x, e.y)) {
        const MapPoint p = trackScreenPoint(e);
        drawPositionIcon(p.x, p.y);
    }
}
