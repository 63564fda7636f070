// The detector's connection screen: the server connection's events, one notice each, until
// the work-order download completes and the measurement screens take over.
#include "detector/connection_keys.h"

#include "detector/detector_keys.h"
#include "detector/level_screen.h"
#include "detector/server_events.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "storage/target_list.h"
#include "workorders/connection_notices.h"
#include "workorders/work_order_list.h"
#include "world/simulated_download.h"

namespace {

// The download has arrived: take it into the work-order list, keep it in the target list
// and start measuring on the Level screen.
void completeDownload() {
    loadServerDownload();
    device.workOrders.connectionNotice = 0;
    takeDownload();
    saveTargetList();
    // Measuring before the first frame: a pending notice lies over it as over every Level
    // frame, not with the connection screen's head.
    device.ModeScreen = ScreenMeasuring;
    drawLevelScreen();
}

}  // namespace

HandlerResult connectionKeys(KeyCode code) {
    if (const ConnectionStep* step = connectionStep(code)) {
        applyConnectionStep(*step);
        step->show();
        return ResultNone;
    }
    switch (code) {
        case KeyExit:
        case KeyF4:
            return leaveMode();
        case EventChannelNotInPlan:
            showChannelNotAvailable();
            break;
        case EventSynthesiserFailure:
            showPllError();
            break;
        case EventOtherTvStandard:
            showServerStandard();
            break;
        case EventNoWifiNetwork:
            showNoWifi();
            break;
        case EventWifiNetworkBack:
            redrawPendingNotice();
            break;
        case EventModeSecond:
            completeDownload();
            break;
        default:
            break;
    }
    return ResultNone;
}
