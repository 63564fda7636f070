// The map display's keys: closing a work order through the status and comment drop-downs and
// the report question, the refusal for a leak without a number, and the map's own keys.
#include <gtest/gtest.h>

#include <cstdio>

#include "detector/detector_keys.h"
#include "detector/leak_map_display.h"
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

// Guards a confirmed report dropped while the screen said "Uploading report": the route
// starting over sets the current work order to -1 under the drop-down and the question.
TEST_F(MapDisplayKeysTest, TheReportGoesOutForTheWorkOrderTheQuestionWasAskedAbout) {
    device.world.currentWorkOrder = 2;
    measurementKeys(Key1);
    device.world.currentWorkOrder = -1;  // the route starts over under the drop-down
    measurementKeys(KeyDown);
    EXPECT_EQ(order(2).status, 1);
    EXPECT_GT(countIn(0, 33, 126, 129, 8), 0);  // the status list is still shown
    measurementKeys(KeyOk);
    measurementKeys(KeyOk);
    ASSERT_EQ(device.workOrders.reportQuestionOpen, 1);
    device.world.currentWorkOrder = 0;  // and a round later it is another one
    EXPECT_EQ(measurementKeys(KeyF1), 22);
    EXPECT_EQ(device.workOrders.reportCount, 1);
    EXPECT_EQ(device.workOrders.report[0].leakId, 103);
    EXPECT_EQ(device.world.sentCount, 1);
    EXPECT_EQ(device.world.sentLeakList[0].leakId, 103);
    EXPECT_EQ(device.files.workOrderCount, 4);
    EXPECT_EQ(order(0).leakId, 101);
    EXPECT_EQ(order(2).leakId, 104);
}

TEST_F(MapDisplayKeysTest, AReportWhoseWorkOrderLeftTheListClaimsNoUpload) {
    device.world.currentWorkOrder = 4;
    measurementKeys(Key1);
    measurementKeys(KeyDown);
    measurementKeys(KeyOk);
    measurementKeys(KeyOk);
    ASSERT_EQ(device.workOrders.reportQuestionOpen, 1);
    device.files.workOrderCount = 4;  // the record is gone
    EXPECT_EQ(measurementKeys(KeyF1), 0);
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 0);
    EXPECT_EQ(device.workOrders.reportCount, 0);
    EXPECT_EQ(device.world.sentCount, 0);
    // The map display, not "Uploading report".
    EXPECT_EQ(region(0, 0, 239, 319), regionOf(drawLeakMapDisplay, 0, 0, 239, 319));

    // The same for a drop-down whose record changed under it.
    device.world.currentWorkOrder = 1;
    measurementKeys(Key1);
    device.files.workOrderList[1].leakId = 999;
    measurementKeys(KeyDown);
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(order(1).status, 0);
}

// Guards keys taken by a close-leak question hidden under the exit question: "Yes" sent the
// report and "No" closed the hidden question, leaving the exit question open unseen.
TEST_F(MapDisplayKeysTest, TheExitQuestionTakesTheKeysOverTheCloseLeakNotices) {
    device.world.currentWorkOrder = 2;
    measurementKeys(Key1);
    measurementKeys(KeyDown);
    measurementKeys(KeyOk);
    measurementKeys(KeyOk);
    ASSERT_EQ(device.workOrders.reportQuestionOpen, 1);
    const std::vector<uint8_t> asked = indices();
    measurementKeys(KeyExit);
    ASSERT_EQ(device.detector.exitQuestionOpen, 1);
    EXPECT_EQ(measurementKeys(KeyOk), 0);  // only the exit question's answers count
    EXPECT_EQ(device.world.sentCount, 0);
    EXPECT_EQ(measurementKeys(KeyF4), 0);  // "No": the close-leak question is shown again
    EXPECT_EQ(device.detector.exitQuestionOpen, 0);
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 1);
    EXPECT_EQ(indices(), asked);
    EXPECT_EQ(measurementKeys(KeyF1), 22);  // and it is answered as shown
    EXPECT_EQ(device.world.sentCount, 1);

    // The refusal comes back the same way.
    device.world.currentWorkOrder = -1;
    device.world.currentLeak.leakId = 0;
    drawLeakMapDisplay();
    measurementKeys(Key1);
    ASSERT_EQ(device.workOrders.closeRefusalOpen, 1);
    const std::vector<uint8_t> refused = indices();
    measurementKeys(KeyExit);
    measurementKeys(KeyF4);
    EXPECT_EQ(device.workOrders.closeRefusalOpen, 1);
    EXPECT_EQ(indices(), refused);

    // "Yes" leaves the mode, and the question it made moot is closed.
    measurementKeys(KeyExit);
    EXPECT_EQ(measurementKeys(KeyF1), 4);
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.workOrders.closeRefusalOpen, 0);
    EXPECT_EQ(device.world.sentCount, 1);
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
