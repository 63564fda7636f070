// What lies over the work-order screen's map, as its one table answers it: the save question
// over the drop-down, over the details box, over the list, and nothing of the list's while it
// is closed.
#include "workorders/work_order_overlays.h"

#include <gtest/gtest.h>

#include "work_order_fixture.h"
#include "workorders/work_order_keys.h"

namespace {

using WorkOrderOverlaysTest = WorkOrderTest;

TEST_F(WorkOrderOverlaysTest, TheListsPartsComeTopFirst) {
    device.workOrders.workOrderListOpen = 1;
    ASSERT_NE(topOverlay(workOrderOverlays()), nullptr);
    EXPECT_EQ(topOverlay(workOrderOverlays())->keys, &workOrderListKeys);
    device.workOrders.infoBoxOpen = 1;
    EXPECT_EQ(topOverlay(workOrderOverlays())->keys, &workOrderInfoBoxKeys);
    device.dropDownOpen = 1;
    EXPECT_EQ(topOverlay(workOrderOverlays())->keys, &workOrderDropDownKeys);
    // All three are the screen's own picture; only the save question is drawn over it.
    EXPECT_FALSE(overlayDrawnOver(workOrderOverlays()));
    device.display.indexPlaneFrozen = 1;
    EXPECT_TRUE(topOverlay(workOrderOverlays())->takesEveryKey);
    EXPECT_TRUE(overlayDrawnOver(workOrderOverlays()));
}

TEST_F(WorkOrderOverlaysTest, AClosedListLeavesTheMapUncovered) {
    device.workOrders.workOrderListOpen = 0;
    device.workOrders.infoBoxOpen = 1;
    device.dropDownOpen = 1;
    EXPECT_EQ(topOverlay(workOrderOverlays()), nullptr);
}

TEST_F(WorkOrderOverlaysTest, ClosingLeavesTheMapUncovered) {
    device.workOrders.workOrderListOpen = 1;
    device.workOrders.infoBoxOpen = 1;
    device.workOrders.commentMode = 1;
    device.dropDownOpen = 1;
    device.display.indexPlaneFrozen = 1;
    closeOverlays(workOrderOverlays());
    EXPECT_EQ(device.workOrders.workOrderListOpen, 0);
    EXPECT_EQ(device.workOrders.infoBoxOpen, 0);
    EXPECT_EQ(device.workOrders.commentMode, 0);
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.display.indexPlaneFrozen, 0);
}

}  // namespace
