// Choosing a mode on the mode menu: the reset every mode starts from and each mode's entry.
#include "instrument/mode_entry.h"

#include "detector/band_frequencies.h"
#include "detector/band_setup.h"
#include "detector/detector_entry.h"
#include "detector/detector_overlays.h"
#include "detector/entry_screens.h"
#include "display/cursor.h"
#include "display/menu_items.h"
#include "map/map.h"
#include "map/map_window.h"
#include "measurement/calibration.h"
#include "menus/mode_menu.h"
#include "menus/mode_resets.h"
#include "runtime/device_state.h"
#include "runtime/overlays.h"
#include "runtime/screen_states.h"
#include "scanner/scanner_overlays.h"
#include "scanner/scanner_start.h"
#include "settings/settings_power_on.h"
#include "workorders/work_order_overlays.h"
#include "workorders/work_order_screen.h"
#include "world/scenario_simulation.h"
#include "world/simulation.h"

namespace {

// Everything a mode starts from, whichever mode it is.
void resetForModeEntry() {
    device.OperationMode = device.menuCursor;
    device.fkeyMenuEnabled = 0;
    device.scanner.scanMaxHold = 0;
    // Zoom, track and follow, the reload of the tile; the track log's position is also the
    // drive's route position.
    resetMapForModeEntry();
    resetDetectorForModeEntry();
    // Nothing a mode opened over its screens comes back over the next entry's: a details box
    // or a drop-down left open would take its keys.
    closeModeOverlays();
    resetWorkOrdersForModeEntry();
    resetConnectionEdits();
    device.world.currentLeak.leakId = -1;
    device.world.currentLeak.status = 0;
    device.world.sentCount = 0;
    restartScenarioDrive();
    device.gpsFix = 0;
    device.files.commentCount = 0;
    roundPlanFrequencies();
}

HandlerResult enterDetector() {
    resetDetectorScreens();
    device.displayType = DisplayLevel;
    device.ModeScreen = ScreenStart;
    device.map.heading = 0;
    setMapWindow(0, 48, 239, 288);
    setUpBands();
    computeBandFrequencies();
    computeCalibration();
    // Autostart skips the server question. ResultStartDetector has applyResult start the tick and
    // TimerModeSecond, whose expiry raises the GPS refresh that the wait screen takes; the
    // question's path requests no timer yet.
    if (device.settings.autostart == 1) {
        drawGpsWait();
        device.ModeScreen = ScreenGpsWait;
        return ResultStartDetector;
    }
    drawServerQuestion();
    return ResultNone;
}

HandlerResult enterScanner() {
    computeCalibration();
    device.ModeScreen = ScreenStart;
    // The marker starts mid-span, with a half dropped: channels 10 and 15 give 12.
    device.scanner.scanMarker =
        static_cast<uint8_t>((device.settings.scanMinChannel + device.settings.scanMaxChannel) / 2);
    drawScannerStart();
    return ResultStartScanner;
}

HandlerResult enterWorkOrders() {
    setMapWindow(0, 38, 239, 302);
    device.workOrders.selectedWorkOrder = 0;
    device.ModeScreen = ScreenStart;
    if (device.demoMode == 1) simulationStep();
    drawWorkOrderQuestion();
    return ResultWorkOrdersEntered;
}

}  // namespace

void closeModeOverlays() {
    closeOverlays(detectorOverlays());
    closeOverlays(workOrderOverlays());
    closeOverlays(scannerOverlays());
}

HandlerResult modeMenuKeys(KeyCode code) {
    // Without this the tick would count as a cursor code and redraw the menu.
    if (code == EventTick) return ResultNone;
    // Every other code except KeyOk redraws the menu, which is also how EventRedraw brings it
    // back.
    if (code != KeyOk) {
        moveCursor(code, device.menuCursor, 3);
        drawModeMenu();
        return ResultNone;
    }
    // Must come before the switch, which reads the OperationMode set here.
    resetForModeEntry();
    switch (device.OperationMode) {
        case ModeDetector:
            return enterDetector();
        case ModeScanner:
            return enterScanner();
        case ModeWorkOrders:
            return enterWorkOrders();
        default:
            return ResultNone;
    }
}
