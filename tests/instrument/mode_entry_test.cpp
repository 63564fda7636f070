// What entering the Work order mode and leaving any mode reset.
#include "instrument/mode_entry.h"

#include <gtest/gtest.h>

#include "instrument/dispatch.h"
#include "menus/mode_menu.h"
#include "workorders/work_order_fixture.h"

namespace {

TEST_F(WorkOrderTest, LeavingAModeDropsEveryPendingNotice) {
    WorkOrderState& w = device.workOrders;
    w.lookingForSignal = w.serverNoResponse = w.noWifiNotice = 1;
    w.connectionNotice = 2;
    w.connectionErrorShown = 1;
    EXPECT_EQ(leaveMode(), ResultStopTick);
    EXPECT_EQ(w.lookingForSignal, 0);
    EXPECT_EQ(w.serverNoResponse, 0);
    EXPECT_EQ(w.noWifiNotice, 0);
    EXPECT_EQ(w.connectionNotice, 0);
    // Only a mode entry forgets the shown connection error.
    EXPECT_EQ(w.connectionErrorShown, 1);
}

TEST_F(WorkOrderTest, EnteringAModeClosesTheListsAndTheCloseLeakBoxes) {
    for (uint8_t mode : {1, 2, 3}) {
        SCOPED_TRACE(int(mode));
        WorkOrderState& w = device.workOrders;
        w.workOrderListOpen = w.commentMode = w.reportQuestionOpen = w.closeRefusalOpen = 1;
        w.connectionErrorShown = 1;
        w.selectedWorkOrder = 4;
        device.OperationMode = 0;
        device.ScreenGroup = 0;
        device.menuCursor = mode;
        modeMenuKeys(KeyOk);
        EXPECT_EQ(device.OperationMode, mode);
        EXPECT_EQ(w.workOrderListOpen, 0);
        EXPECT_EQ(w.commentMode, 0);
        EXPECT_EQ(w.reportQuestionOpen, 0);
        EXPECT_EQ(w.closeRefusalOpen, 0);
        EXPECT_EQ(w.connectionErrorShown, 0);
        // Only the Work order mode starts its selection from the first work order.
        EXPECT_EQ(w.selectedWorkOrder, mode == 3 ? 0 : 4);
    }
}

// Neither result starts a timer, yet each is the documents' number: the mode's number on
// entry, 21 for "No" to the download, which shows the stored list at once.
TEST_F(WorkOrderTest, EnteringReturnsTheModeNumberAndNoToTheDownloadReturns21) {
    device.ScreenGroup = 0;
    device.OperationMode = 0;
    device.menuCursor = 3;
    EXPECT_EQ(modeMenuKeys(KeyOk), 3);
    EXPECT_EQ(device.ModeScreen, 0);
    EXPECT_EQ(dispatchKey(KeyF4), 21);
    EXPECT_EQ(device.OperationMode, 3);
    EXPECT_EQ(device.ModeScreen, 3);
}

TEST_F(WorkOrderTest, NoDropDownOrDetailsBoxOutlivesItsMode) {
    // A drop-down left open by KeyExit would open one on the next mode's screen.
    device.dropDownOpen = 1;
    device.workOrders.infoBoxOpen = 1;
    leaveMode();
    EXPECT_EQ(device.dropDownOpen, 0);
    device.menuCursor = 2;
    modeMenuKeys(KeyOk);
    EXPECT_EQ(device.dropDownOpen, 0);
    leaveMode();

    // A details box still set (switched off while it was shown) is gone on the next entry.
    device.menuCursor = 3;
    modeMenuKeys(KeyOk);
    EXPECT_EQ(device.workOrders.infoBoxOpen, 0);
}

}  // namespace
