// Server connection events that reach the measurement screens: the state that remembers a
// pending notice changes and the screen is redrawn with it; an error screen stops measuring.
#include "detector/detector_keys.h"
#include "detector/detector_screens.h"
#include "detector/pending_hooks.h"
#include "runtime/device_state.h"

int32_t serverEvent(KeyCode code) {
    switch (code) {
        case 124:
            hooks.noWifiNotice = 1;
            break;
        case 125:
            hooks.noWifiNotice = 0;
            break;
        case 120:
            hooks.lookingForSignal = 0;
            hooks.connectionNotice = 2;
            break;
        case 121:
            hooks.lookingForSignal = 1;
            hooks.connectionNotice = 1;
            break;
        case 122:
            hooks.serverNoResponse = 0;
            hooks.connectionNotice = 0;
            drawDetectorScreen();
            showConnectionOk();
            return 0;
        case 123:
            hooks.serverNoResponse = 1;
            hooks.connectionNotice = 3;
            break;
        case 110:
            hooks.connectionNotice = 4;
            break;
        case 111:
            hooks.connectionNotice = 5;
            break;
        case 105:
            showChannelNotAvailable();
            hooks.connectionErrorShown = 1;
            return 0;
        case 108:
            showPllError();
            hooks.connectionErrorShown = 1;
            return 0;
        case 109:
            showServerStandard();
            hooks.connectionErrorShown = 1;
            return 0;
        default:
            return 1;
    }
    drawDetectorScreen();
    return 0;
}
