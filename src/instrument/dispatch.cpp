// Which handler serves which screen.
#include "instrument/dispatch.h"

#include "detector/connection_keys.h"
#include "detector/detection.h"
#include "detector/detector_keys.h"
#include "detector/entry_screens.h"
#include "instrument/mode_entry.h"
#include "instrument/power.h"
#include "menus/brightness_page.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"
#include "scanner/scanner_keys.h"
#include "scanner/scanner_start.h"
#include "settings/calibration_pages.h"
#include "settings/connections_page.h"
#include "settings/detector_settings_page.h"
#include "settings/general_pages.h"
#include "settings/info_page.h"
#include "settings/measurement_page.h"
#include "settings/profile_pages.h"
#include "settings/server_page.h"
#include "settings/settings_list.h"
#include "trace/trace_browser.h"
#include "workorders/work_order_keys.h"
#include "workorders/work_order_screen.h"

namespace {

using Handler = HandlerResult (*)(KeyCode);

Handler workOrderHandler() {
    switch (device.ModeScreen) {
        case 0:
            return workOrderQuestionKeys;
        case 2:
            return workOrderConnectionKeys;
        case 3:
            return workOrderScreenKeys;
        default:
            return nullptr;
    }
}

// Handler of the Operation group's current screen; nullptr where no screen is served.
Handler operationHandler() {
    switch (device.OperationMode) {
        case 0:
            return modeMenuKeys;
        case 1:
            if (device.ModeScreen == 0) return serverQuestionKeys;
            if (device.ModeScreen == 1) return gpsWaitKeys;
            if (device.ModeScreen == 2) return connectionKeys;
            if (device.ModeScreen == 3) return measurementKeys;
            return nullptr;
        case 2:
            if (device.ModeScreen == 0) return scannerStartKeys;
            if (device.ModeScreen == 3) {
                return device.scanner.scanView == 0 ? graphViewKeys : listViewKeys;
            }
            return nullptr;
        case 3:
            return workOrderHandler();
        default:
            return nullptr;
    }
}

Handler traceHandler() {
    switch (device.ModeScreen) {
        case 0:
            return traceMenuKeys;
        case 1:
            return traceListKeys;
        case 2:
            return traceViewKeys;
        default:
            return nullptr;
    }
}

Handler settingsHandler() {
    static constexpr Handler kGeneral[] = {generalKeys, soundKeys, aboutKeys};
    static constexpr Handler kConnections[] = {connectionsKeys, profileKeys, serverKeys};
    static constexpr Handler kCalibration[] = {calibrationKeys, autoCalibrationKeys,
                                               manualCalibrationKeys};
    switch (device.settingsPage) {
        case 0:
            return settingsListKeys;
        case 1:
            return device.generalSubPage < 3 ? kGeneral[device.generalSubPage] : nullptr;
        case 2:
            return device.connectionsSubPage < 3 ? kConnections[device.connectionsSubPage]
                                                 : nullptr;
        case 3:
            return detectorSettingsKeys;
        case 4:
            return measurementSettingsKeys;
        case 5:
            return device.calibrationSubPage < 3 ? kCalibration[device.calibrationSubPage]
                                                 : nullptr;
        case 6:
            return infoKeys;
        default:
            return nullptr;
    }
}

Handler currentHandler() {
    switch (device.ScreenGroup) {
        case 0:
            return operationHandler();
        case 1:
            return traceHandler();
        case 2:
            return settingsHandler();
        case 3:
            return brightnessKeys;
        default:
            return nullptr;
    }
}

HandlerResult route(Handler handler, KeyCode code) {
    return handler ? handler(code) : ResultNone;
}

}  // namespace

HandlerResult dispatchKey(KeyCode code) {
    // While the shut-down question is open every key belongs to it.
    if (code == KeyPower || device.shutdownPromptActive == 1) {
        const HandlerResult r = powerKeys(code);
        if (r != EventRedraw) return r;
        code = EventRedraw;
    }
    if (device.fkeyMenuEnabled == 1 && code >= KeyF1 && code <= KeyF4) {
        device.ScreenGroup = static_cast<uint8_t>(code - KeyF1);
        device.menuCursor = 1;
        code = EventRedraw;
    }
    return route(currentHandler(), code);
}

HandlerResult dispatchInternal(KeyCode code) {
    if (device.ScreenGroup != 0) return ResultNone;
    // The GPS wait takes only the tick and the GPS refresh.
    if (device.OperationMode == 1 && device.ModeScreen == 1 && code != EventTick &&
        code != EventGpsRefresh) {
        return ResultNone;
    }
    // The second step of the tick belongs to the detection engine, not to a screen.
    if (device.OperationMode == 1 && device.ModeScreen == 3 && code == EventTickSecond) {
        return detectorSecondStep();
    }
    return route(operationHandler(), code);
}
