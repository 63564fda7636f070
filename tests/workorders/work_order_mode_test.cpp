// The Work order mode as a user drives it: the download question, the connection steps one
// second apart, and the downloaded list on the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "instrument/events.h"
#include "work_order_fixture.h"
#include "world/demo_world.h"

namespace {

class WorkOrderModeTest : public WorkOrderTest {
protected:
    void SetUp() override {
        WorkOrderTest::SetUp();
        std::filesystem::create_directories("serv");
        device.demoMode = 1;
        initDemoWorld();
        device.deviceOn = 1;
        device.ScreenGroup = 0;
        device.OperationMode = 0;
        device.fkeyMenuEnabled = 1;
        device.menuCursor = 3;
        device.map.showTrack = 1;
    }
};

TEST_F(WorkOrderModeTest, YesDownloadsTheFiveWorkOrdersThreeSecondsLater) {
    hostKey(KeyOk);
    EXPECT_EQ(device.OperationMode, 3);
    EXPECT_EQ(device.ModeScreen, 0);
    EXPECT_TRUE(boxShown(200, 6, {"Download", "work order list?"}));
    EXPECT_FALSE(shell.running(2));

    hostKey(KeyF1);
    EXPECT_EQ(device.ModeScreen, 2);
    EXPECT_TRUE(boxShown(200, 6, {"Connect to", "wireless network...", "Please wait"}));
    ASSERT_TRUE(shell.running(6));

    onTimer(6);
    EXPECT_TRUE(boxShown(200, 6, {"Connect to server:", "Demo hub", "", "Please wait"}));
    ASSERT_TRUE(shell.running(7));
    onTimer(7);
    EXPECT_TRUE(boxShown(210, 6, {"Downloading", "work order list", "Please wait"}));
    ASSERT_TRUE(shell.running(5));
    EXPECT_EQ(device.files.workOrderCount, 5);  // the world's count, the list still empty
    onTimer(5);

    EXPECT_EQ(device.ModeScreen, 3);
    const FileState& f = device.files;
    ASSERT_EQ(f.workOrderCount, 5);
    EXPECT_EQ(f.commentCount, 21);
    const int32_t ids[5] = {5, 11, 12, 40, 56};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.workOrderList[i].leakId, ids[i]);
    EXPECT_STREQ(f.workOrderItemText[0], "1.  707");
    EXPECT_TRUE(std::filesystem::exists("serv/list_targets_demo"));
    EXPECT_TRUE(std::filesystem::exists("serv/list_comments_targets_demo"));
    // The screen shows the row that opens the list.
    EXPECT_FALSE(boxShown(210, 6, {"Downloading", "work order list", "Please wait"}));
    EXPECT_EQ(shownPixel(0, 20), kInk[8]);

    // The files hold the download: "No" on the next entry reads them back.
    hostKey(KeyExit);
    EXPECT_EQ(device.OperationMode, 0);
    device.files.workOrderCount = 0;
    hostKey(KeyOk);
    hostKey(KeyF4);
    EXPECT_EQ(device.ModeScreen, 3);
    EXPECT_EQ(device.files.workOrderCount, 5);
    EXPECT_EQ(device.files.commentCount, 21);
    EXPECT_STREQ(device.files.commentList[20], "20.Illegal hook-up");
}

TEST_F(WorkOrderModeTest, ExitOnTheQuestionOrDuringTheConnectionReturnsToTheMenu) {
    hostKey(KeyOk);
    hostKey(KeyExit);
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.menuCursor, 3);

    hostKey(KeyOk);
    hostKey(KeyF1);
    onTimer(6);
    hostKey(KeyExit);
    EXPECT_EQ(device.OperationMode, 0);
    // The connection's remaining steps find the mode menu and leave the list alone.
    device.files.workOrderCount = 0;
    onTimer(7);
    onTimer(5);
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.files.workOrderCount, 0);
}

TEST_F(WorkOrderModeTest, NoWithoutFilesShowsNoWorkOrder) {
    hostKey(KeyOk);
    device.files.workOrderCount = 0;
    hostKey(KeyF4);
    EXPECT_EQ(device.ModeScreen, 3);
    EXPECT_EQ(device.files.workOrderCount, 0);
    hostKey(Key1);
    EXPECT_EQ(device.workOrders.workOrderListOpen, 0);
}

}  // namespace
