#include "settings/settings_list.h"

#include "display/cursor.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "settings/calibration_pages.h"
#include "settings/connections_page.h"
#include "settings/detector_settings_page.h"
#include "settings/general_pages.h"
#include "settings/info_page.h"
#include "settings/measurement_page.h"
#include "settings/settings_list_screen.h"

namespace {

// Opens the page of item `page` with the sub-page and cursor it starts on.
void openPage(uint8_t page) {
    device.fkeyMenuEnabled = 0;
    device.settingsPage = page;
    device.menuCursor = 1;
    switch (page) {
        case 1:
            device.generalSubPage = SubPageGeneral;
            drawGeneralPage();
            break;
        case 2:
            device.connectionsSubPage = SubPageConnections;
            drawConnectionsPage();
            break;
        case 3:
            // The AERO list has three entries; its Pilot/QAM entry is stored as 3.
            if (device.settings.bandMode[0] == 3) device.settings.bandMode[0] = 2;
            drawDetectorSettingsPage();
            break;
        case 4:
            drawMeasurementPage();
            break;
        case 5:
            device.calibrationSubPage = SubPageCalibration;
            drawCalibrationPage();
            break;
        default:
            // The info page's cursor counts map names from 0.
            device.menuCursor = 0;
            drawInfoPage();
            break;
    }
}

}  // namespace

HandlerResult settingsListKeys(KeyCode code) {
    if (code == KeyOk && device.menuCursor >= 1 && device.menuCursor <= 6) {
        openPage(device.menuCursor);
        return ResultNone;
    }
    moveCursor(code, device.menuCursor, 6);
    drawSettingsList();
    return ResultNone;
}
