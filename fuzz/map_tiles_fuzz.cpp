// Map tiles. The first byte picks the zoom (bits 0-1), the heading (bits 2-7, in steps of
// 57 tenths of a degree) and whether the view is centred inside the tile's extent (bit 7)
// or on the reference point; the rest is the tile. Every input is drawn.
#include <cstring>

#include "fuzz_instrument.h"
#include "instrument/startup_load.h"
#include "map/map.h"
#include "map/map_window.h"
#include "runtime/device_state.h"

namespace {

// The power-on tables, built once: building them for every input would be most of the run.
const MathTables& builtTables() {
    static MathTables tables = [] {
        buildMathTables();
        return device.tables;
    }();
    return tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const MathTables& tables = builtTables();
    prepareInstrument();
    std::memcpy(&device.tables, &tables, sizeof tables);
    device.OperationMode = 3;
    setMapWindow(0, 38, 239, 302);
    resetMapForModeEntry();
    parseMapTile(data + 1, size - 1);
    const MapState& map = device.map;
    require(map.objectCount <= kMaxMapObjects && map.pointsUsed <= kMaxMapPoints &&
                map.nameBytesUsed <= kMaxMapNameBytes,
            "the loaded tile stays within its pools");
    device.map.zoom = data[0] & 3;
    device.map.heading = ((data[0] >> 2) & 63) * 57;
    device.map.mapCentre = {-10025769, 3474570};
    if ((data[0] & 0x80) != 0 && map.noMap == 0) {
        device.map.mapCentre = {static_cast<int32_t>((int64_t{map.extent.x0} + map.extent.x1) / 2),
                                static_cast<int32_t>((int64_t{map.extent.y0} + map.extent.y1) / 2)};
    }
    device.map.trackLog[0].x = map.mapCentre.x;
    device.map.trackLog[0].y = map.mapCentre.y;
    device.map.trackPos = 1;
    // The tile is already in memory: the view is computed as if it had just been loaded.
    const Rect extent = map.extent;
    device.map.extent = {map.mapCentre.x, map.mapCentre.y, map.mapCentre.x, map.mapCentre.y};
    prepareMapView();
    device.map.extent = extent;
    drawMap();
    return 0;
}
