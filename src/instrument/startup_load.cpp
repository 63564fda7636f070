#include "instrument/startup_load.h"

#include <cmath>

#include "display/framebuffer.h"
#include "instrument/instrument_overlays.h"
#include "instrument/mode_entry.h"
#include "map/map.h"
#include "menus/mode_resets.h"
#include "runtime/device_state.h"
#include "runtime/overlays.h"
#include "runtime/screen_states.h"
#include "settings/settings_power_on.h"
#include "storage/channel_plan.h"
#include "storage/directory_list.h"
#include "storage/leftover_files.h"
#include "storage/profile_list.h"
#include "storage/server_list.h"
#include "storage/settings_check.h"
#include "storage/settings_file.h"
#include "storage/startup_image.h"
#include "world/demo_world.h"
#include "world/scenario_simulation.h"

namespace {

constexpr const char* kGsmProfiles = "serv/list_profile_v3_1_1";
constexpr const char* kWifiProfiles = "serv/list_profile_WiFi_v3_1_1";

// Power-on values of the screen state.
void setScreenState() {
    device.ScreenGroup = GroupOperation;
    device.OperationMode = ModeMenu;
    device.ModeScreen = ScreenStart;
    device.menuCursor = 1;
    device.fkeyMenuEnabled = 1;
    device.traceFolder = 0;
    device.settingsPage = PageSettingsList;
    device.gpsFix = 1;
    device.demoMode = 1;
    device.linkState = 0;
    device.scanner.scanMarker = 1;
    device.scanner.scanView = ViewGraph;
    device.scanner.scanMaxHold = 0;
    device.detector.lastFix.clock.hour = 255;  // no GPS sentence accepted yet
    // What was open over a screen at the power-off is gone; a save question's plane left
    // frozen would hold every later screen out of the index plane and pass for a question
    // still open.
    closeOverlays(instrumentOverlays());
    closeModeOverlays();
    // A notice pending at the power-off belonged to a connection that ended with it.
    clearPendingConnectionNotices();
    settingsPowerOn();
}

}  // namespace

namespace {

void fillMathTables(MathTables& t) {
    double angle = 0.0;
    for (int i = 0; i <= 900; ++i) {
        t.sineTable[i] = static_cast<float>(std::sin(angle));
        angle += 0.0017453292519943279;
    }
    for (int i = 0; i < 70000; ++i) t.sqrtTable[i] = static_cast<float>(std::sqrt(i));
    for (int x = 0; x <= 200; ++x) {
        for (int y = 0; y <= 200; ++y) {
            t.atanTable[x * 201 + y] = static_cast<int32_t>(std::atan2(y, x) * 572.9577951308238);
        }
    }
}

}  // namespace

void buildMathTables() {
    // The tables depend on nothing: worked out at the first power-on, copied at every later
    // one: their 40,401 arc tangents were the largest part of every power-on.
    static MathTables tables;
    static const bool filled = (fillMathTables(tables), true);
    (void)filled;
    device.tables = tables;
}

void startupLoad() {
    removeLeftoverTemporaryFiles();
    readSettings();
    initPalette();
    loadStartupImage();
    buildMathTables();
    loadMapNames();
    initDrawingState();
    // The settings are read again before the lists that bring their indices into range.
    readSettings();
    loadServerList();
    loadChannelPlan();
    checkSettingsBands();
    device.files.profilePath = device.commModule == 0 ? kGsmProfiles : kWifiProfiles;
    loadProfileList();
    checkSettingsRest();
    setScreenState();
    initMapAtPowerOn();
    initDemoWorld();
    initScenarioWorld();
}

HandlerResult reloadDeviceFiles() {
    readSettings();
    loadServerList();
    loadProfileList();
    return ResultFilesReloaded;
}
