// Which handler serves which screen: the routing table, and before it what lies over every
// mode (the shut-down question) and the group switch.
#include "instrument/dispatch.h"

#include "detector/connection_keys.h"
#include "detector/detection.h"
#include "detector/detector_keys.h"
#include "detector/entry_screens.h"
#include "instrument/instrument_overlays.h"
#include "instrument/mode_entry.h"
#include "instrument/shutdown_question.h"
#include "menus/brightness_page.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"
#include "runtime/overlays.h"
#include "runtime/screen_states.h"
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

constexpr uint8_t kAny = 0xFF;

// One row of the routing table: the ScreenGroup; the OperationMode, or in the Settings group
// the settingsPage; the ModeScreen, or on a settings page with sub-pages the sub-page.
struct Route {
    uint8_t group;
    uint8_t modeOrPage;
    uint8_t screenOrSubPage;
    Handler handler;
};

// The first matching row applies; a combination that no row names reaches no handler.
constexpr Route kRoutes[] = {
    {GroupOperation, ModeMenu, kAny, modeMenuKeys},
    {GroupOperation, ModeDetector, ScreenStart, serverQuestionKeys},
    {GroupOperation, ModeDetector, ScreenGpsWait, gpsWaitKeys},
    {GroupOperation, ModeDetector, ScreenConnecting, connectionKeys},
    {GroupOperation, ModeDetector, ScreenMeasuring, measurementKeys},
    {GroupOperation, ModeScanner, ScreenStart, scannerStartKeys},
    {GroupOperation, ModeScanner, ScreenMeasuring, scannerViewKeys},
    {GroupOperation, ModeWorkOrders, ScreenStart, workOrderQuestionKeys},
    {GroupOperation, ModeWorkOrders, ScreenConnecting, workOrderConnectionKeys},
    {GroupOperation, ModeWorkOrders, ScreenMeasuring, workOrderScreenKeys},
    {GroupTrace, kAny, TraceMenuScreen, traceMenuKeys},
    {GroupTrace, kAny, TraceListScreen, traceListKeys},
    {GroupTrace, kAny, TraceViewScreen, traceViewKeys},
    {GroupSettings, PageSettingsList, kAny, settingsListKeys},
    {GroupSettings, PageGeneral, SubPageGeneral, generalKeys},
    {GroupSettings, PageGeneral, SubPageSound, soundKeys},
    {GroupSettings, PageGeneral, SubPageAbout, aboutKeys},
    {GroupSettings, PageConnections, SubPageConnections, connectionsKeys},
    {GroupSettings, PageConnections, SubPageProfiles, profileKeys},
    {GroupSettings, PageConnections, SubPageServers, serverKeys},
    {GroupSettings, PageDetector, kAny, detectorSettingsKeys},
    {GroupSettings, PageMeasurement, kAny, measurementSettingsKeys},
    {GroupSettings, PageCalibration, SubPageCalibration, calibrationKeys},
    {GroupSettings, PageCalibration, SubPageAutoCalibration, autoCalibrationKeys},
    {GroupSettings, PageCalibration, SubPageManualCalibration, manualCalibrationKeys},
    {GroupSettings, PageInfo, kAny, infoKeys},
    {GroupBrightness, kAny, kAny, brightnessKeys},
};

// The settings page's sub-page, for the pages that have them.
uint8_t settingsSubPage() {
    switch (device.settingsPage) {
        case PageGeneral:
            return device.generalSubPage;
        case PageConnections:
            return device.connectionsSubPage;
        case PageCalibration:
            return device.calibrationSubPage;
        default:
            return 0;
    }
}

bool matches(uint8_t wanted, uint8_t value) {
    return wanted == kAny || wanted == value;
}

Handler currentHandler() {
    const bool settings = device.ScreenGroup == GroupSettings;
    const uint8_t modeOrPage = settings ? device.settingsPage : device.OperationMode;
    const uint8_t screen = settings ? settingsSubPage() : device.ModeScreen;
    for (const Route& row : kRoutes) {
        if (row.group == device.ScreenGroup && matches(row.modeOrPage, modeOrPage) &&
            matches(row.screenOrSubPage, screen)) {
            return row.handler;
        }
    }
    return nullptr;
}

HandlerResult route(Handler handler, KeyCode code) {
    return handler ? handler(code) : ResultNone;
}

}  // namespace

HandlerResult dispatchKey(KeyCode code) {
    // The power key opens the shut-down question over every mode's screen; what lies over
    // them all takes every key first, and a close that hands back the screen redraws it.
    if (code == KeyPower) openShutdownQuestion();
    HandlerResult answer;
    if (overlayKeys(instrumentOverlays(), code, answer)) {
        if (answer != EventRedraw) return answer;
        code = EventRedraw;
    }
    if (device.fkeyMenuEnabled == 1 && code >= KeyF1 && code <= KeyF4) {
        device.ScreenGroup = static_cast<uint8_t>(GroupOperation + (code - KeyF1));
        device.menuCursor = 1;
        code = EventRedraw;
    }
    return route(currentHandler(), code);
}

HandlerResult dispatchInternal(KeyCode code) {
    // Only the Operation group's screens receive internal events.
    if (device.ScreenGroup != GroupOperation) return ResultNone;
    // The GPS wait takes only the tick and the GPS refresh.
    if (device.OperationMode == ModeDetector && device.ModeScreen == ScreenGpsWait &&
        code != EventTick && code != EventGpsRefresh) {
        return ResultNone;
    }
    // The second step of the tick belongs to the detection engine, not to a screen.
    if (device.OperationMode == ModeDetector && device.ModeScreen == ScreenMeasuring &&
        code == EventTickSecond) {
        return detectorSecondStep();
    }
    return route(currentHandler(), code);
}
