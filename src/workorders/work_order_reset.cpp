/*
 * Zeroes two separate groups of flags in the work-order state, the screen's open windows and the
 * connection's notices; list and selection stay as they are.
 */
#include "workorders/work_order_reset.h"

#include "runtime/device_state.h"

void resetWorkOrdersForModeEntry() {
    WorkOrderState& w = device.workOrders;
    w.workOrderListOpen = 0;
    w.connectionErrorShown = 0;
    w.commentMode = 0;
    w.reportQuestionOpen = 0;
    w.closeRefusalOpen = 0;
}

void clearConnectionNotices() {
    WorkOrderState& w = device.workOrders;
    w.lookingForSignal = 0;
    w.serverNoResponse = 0;
    w.connectionNotice = 0;
    w.noWifiNotice = 0;
}
