// The map display's keys: closing a work order through the status and comment drop-downs and
// the report question, the refusal for a leak without a number, and the map's own keys.
#include <gtest/gtest.h>

#include <cstdio>

#include "detector/detector_keys.h"
#include "detector_screen_fixture.h"

namespace {

class MapDisplayKeysTest : public DetectorScreenTest {
protected:
    void SetUp() override {
        DetectorScreenTest::SetUp();
        device.displayType = 3;
        FileState& f = device.files;
        f.workOrderCount = 5;
        for (int i = 0; i < 5; ++i) {
            f.workOrderList[i] = {};
            f.workOrderList[i].leakId = 101 + i;
            f.workOrderList[i].x = 1000 * i;
            f.workOrderList[i].y = -500 * i;
            f.workOrderList[i].status = 3;
            f.workOrderList[i].comment = 7;
        }
        f.commentCount = 21;
        for (int i = 0; i < 21; ++i) std::snprintf(f.commentList[i], 32, "%02d.Comment", i);
        device.world.currentWorkOrder = -1;
        device.world.currentLeak = {};
        device.world.currentLeak.leakId = -1;
        device.map.zoom = 1;
    }
    const LeakRecord& order(int i) const { return device.files.workOrderList[i]; }
};

TEST_F(MapDisplayKeysTest, ClosingAWorkOrderGoesThroughStatusCommentAndReport) {
    device.world.currentWorkOrder = 2;
    EXPECT_EQ(measurementKeys(Key1), 0);
    EXPECT_EQ(device.map.mapCentre.x, 2000);
    EXPECT_EQ(device.map.mapCentre.y, -1000);
    EXPECT_EQ(order(2).status, 0);
    EXPECT_EQ(order(2).comment, 0);
    EXPECT_EQ(device.dropDownOpen, 1);

    measurementKeys(KeyDown);
    measurementKeys(KeyDown);
    EXPECT_EQ(order(2).status, 2);
    measurementKeys(EventTick);  // the tick only redraws: the drop-down stays
    EXPECT_EQ(device.dropDownOpen, 1);
    measurementKeys(KeyOk);  // a closing status goes on to the comment list
    EXPECT_EQ(device.workOrders.commentMode, 1);
    measurementKeys(KeyDown);
    EXPECT_EQ(order(2).comment, 1);
    EXPECT_EQ(order(2).status, 2);
    measurementKeys(KeyOk);
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.workOrders.commentMode, 0);
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 1);

    EXPECT_EQ(measurementKeys(KeyF2), 0);  // only the answers count
    EXPECT_EQ(device.map.zoom, 1);
    EXPECT_EQ(measurementKeys(KeyF1), 22);  // "Send report"
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 0);
    EXPECT_EQ(device.world.sentCount, 1);
    EXPECT_EQ(device.world.sentLeakList[0].leakId, 103);
    EXPECT_EQ(device.files.workOrderCount, 4);
}

TEST_F(MapDisplayKeysTest, OpenStatusOrNoCommentsCloseTheDropDownAtOnce) {
    device.world.currentWorkOrder = 0;
    measurementKeys(Key1);
    measurementKeys(KeyOk);  // "Open": nothing to report
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 0);

    device.files.commentCount = 0;
    measurementKeys(Key1);
    measurementKeys(KeyDown);
    measurementKeys(KeyOk);
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 1);
    EXPECT_EQ(measurementKeys(KeyF4), 0);  // "Back"
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 0);
    EXPECT_EQ(device.files.workOrderCount, 5);
    EXPECT_EQ(order(0).status, 1);
}

TEST_F(MapDisplayKeysTest, ALeakWithoutNumberIsRefusedAndNoLeakOnlyRedraws) {
    device.world.currentLeak.leakId = 0;
    measurementKeys(Key1);
    EXPECT_EQ(device.workOrders.closeRefusalOpen, 1);
    EXPECT_EQ(device.dropDownOpen, 0);
    mark();
    EXPECT_EQ(measurementKeys(KeyF1), 0);
    EXPECT_EQ(device.displayType, 3);
    EXPECT_TRUE(marked());
    measurementKeys(KeyF4);
    EXPECT_EQ(device.workOrders.closeRefusalOpen, 0);
    EXPECT_FALSE(marked());

    device.world.currentLeak.leakId = -1;
    measurementKeys(Key1);
    EXPECT_EQ(device.workOrders.closeRefusalOpen, 0);
    // A work-order index beyond the list is no work order.
    device.world.currentWorkOrder = 9;
    measurementKeys(Key1);
    EXPECT_EQ(device.dropDownOpen, 0);
}

TEST_F(MapDisplayKeysTest, MapKeysZoomPanFollowAndSave) {
    measurementKeys(KeyF2);
    EXPECT_EQ(device.map.zoom, 0);
    measurementKeys(KeyF3);
    measurementKeys(KeyF3);
    EXPECT_EQ(device.map.zoom, 2);
    device.map.autoFollow = 1;
    const MapPoint before = device.map.mapCentre;
    measurementKeys(KeyRight);
    EXPECT_EQ(device.map.autoFollow, 0);
    EXPECT_NE(device.map.mapCentre.x, before.x);
    measurementKeys(KeyOk);
    EXPECT_EQ(device.map.autoFollow, 1);
    measurementKeys(KeyF4);
    EXPECT_EQ(device.display.indexPlaneFrozen, 1);
    measurementKeys(KeyF4);
    EXPECT_EQ(device.display.indexPlaneFrozen, 0);
    measurementKeys(KeyF1);
    EXPECT_EQ(device.displayType, 0);
}

TEST_F(MapDisplayKeysTest, TickReachesTheMapOnlyInDemonstration) {
    mark();
    measurementKeys(EventTick);
    EXPECT_FALSE(marked());
    device.demoMode = 0;
    mark();
    measurementKeys(EventTick);
    EXPECT_TRUE(marked());
    EXPECT_EQ(measurementKeys(EventGpsRefresh), 0);  // the fix of event 150 redraws instead
    EXPECT_FALSE(marked());
}

}  // namespace
