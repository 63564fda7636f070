// Server connection events that reach the measurement screens: the state that remembers a
// pending notice changes and the screen is redrawn with it; an error screen stops measuring.
#include "detector/detector_keys.h"
#include "detector/detector_screens.h"
#include "runtime/device_state.h"
#include "workorders/connection_notices.h"

int32_t serverEvent(KeyCode code) {
    switch (code) {
        case 124:
            device.workOrders.noWifiNotice = 1;
            break;
        case 125:
            device.workOrders.noWifiNotice = 0;
            break;
        case 120:
            device.workOrders.lookingForSignal = 0;
            device.workOrders.connectionNotice = 2;
            break;
        case 121:
            device.workOrders.lookingForSignal = 1;
            device.workOrders.connectionNotice = 1;
            break;
        case 122:
            device.workOrders.serverNoResponse = 0;
            device.workOrders.connectionNotice = 0;
            drawDetectorScreen();
            showConnectionOk();
            return 0;
        case 123:
            device.workOrders.serverNoResponse = 1;
            device.workOrders.connectionNotice = 3;
            break;
        case 110:
            device.workOrders.connectionNotice = 4;
            break;
        case 111:
            device.workOrders.connectionNotice = 5;
            break;
        case 105:
            showChannelNotAvailable();
            device.workOrders.connectionErrorShown = 1;
            return 0;
        case 108:
            showPllError();
            device.workOrders.connectionErrorShown = 1;
            return 0;
        case 109:
            showServerStandard();
            device.workOrders.connectionErrorShown = 1;
            return 0;
        default:
            return 1;
    }
    drawDetectorScreen();
    return 0;
}
