#include "menus/mode_resets.h"

#include "runtime/device_state.h"

void resetWorkOrdersForModeEntry() {
    WorkOrderState& w = device.workOrders;
    w.connectionErrorShown = 0;
    w.closingWorkOrder = -1;
}

void clearPendingConnectionNotices() {
    WorkOrderState& w = device.workOrders;
    w.lookingForSignal = 0;
    w.serverNoResponse = 0;
    w.connectionNotice = 0;
    w.noWifiNotice = 0;
}

void resetWorkOrdersForModeExit() {
    clearPendingConnectionNotices();
    // The drop-down flag is shared by every screen: one left open here would open a drop-down
    // on the next page or mode and take its keys.
    device.dropDownOpen = 0;
}
