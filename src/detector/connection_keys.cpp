// The detector's connection screen: the server connection's events, one notice each, until
// the work-order download completes and the measurement screens take over.
#include "detector/detector_keys.h"
#include "detector/detector_screens.h"
#include "detector/pending_hooks.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"
#include "storage/list_files.h"

namespace {

// The download has arrived: take it into the work-order list, keep it in the target list
// and start measuring on the Level screen.
void completeDownload() {
    simulateDownload();
    hooks.connectionNotice = 0;
    takeDownload();
    saveTargetList();
    drawLevelScreen();
    device.ModeScreen = 3;
}

}  // namespace

HandlerResult connectionKeys(KeyCode code) {
    switch (code) {
        case KeyExit:
        case KeyF4:
            return leaveMode();
        case 105:
            showChannelNotAvailable();
            break;
        case 108:
            showPllError();
            break;
        case 109:
            showServerStandard();
            break;
        case 124:
            showNoWifi();
            break;
        case 125:
            redrawPendingNotice();
            break;
        case 120:
            hooks.lookingForSignal = 0;
            hooks.connectionNotice = 2;
            showConnectServer();
            break;
        case 121:
            hooks.lookingForSignal = 1;
            hooks.connectionNotice = 1;
            showLookingForSignal();
            break;
        case 122:
            hooks.serverNoResponse = 0;
            hooks.connectionNotice = 0;
            showConnectionOk();
            break;
        case 123:
            hooks.serverNoResponse = 1;
            hooks.connectionNotice = 3;
            showNoResponse();
            break;
        case 110:
            hooks.connectionNotice = 4;
            showNoDataFromServer();
            break;
        case 111:
            hooks.connectionNotice = 5;
            showOutOfHub();
            break;
        case EventModeSecond:
            completeDownload();
            break;
        default:
            break;
    }
    return ResultNone;
}
