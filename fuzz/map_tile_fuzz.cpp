// Map tiles: the tile file under the view's centre is loaded and the map drawn from it at a
// zoom and heading the first three bytes choose, with a work order's flag on it.
#include "fuzz_instrument.h"
#include "menus/map_window.h"
#include "runtime/device_state.h"
#include "workorders/map.h"

namespace {

// A point inside the demonstration's tile.
constexpr int32_t kCentreX = -10025769;
constexpr int32_t kCentreY = 3474570;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    prepareInstrument();
    prepareMathTables();
    device.brightnessFactor = 1.0;
    device.OperationMode = 3;
    setMapWindow(0, 38, 239, 302);
    resetMapForModeEntry();

    char path[kTileNameSize];
    tileFileName(kCentreX, kCentreY, path);
    putStoreFile(path, data + 3, size - 3);
    device.map.zoom = data[0] & 3;
    device.map.heading = (data[1] << 8 | data[2]) % 3600;
    device.map.mapCentre = {kCentreX, kCentreY};
    if (prepareMapView()) {
        drawMap();
        LeakRecord leak{};
        leak.x = kCentreX;
        leak.y = kCentreY;
        drawLeakFlags(&leak, 1, nullptr, 0, leak);
        panMap(KeyLeft);
        zoomOut();
        if (prepareMapView()) drawMap();
    }
    releaseMapObjects();
    return 0;
}
