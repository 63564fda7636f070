// What lies over the detector's measurement screens, as the one table answers it: top first,
// the close-leak notices only over the map display, and all of it closed at once.
#include "detector/detector_overlays.h"

#include <gtest/gtest.h>

#include "detector/close_leak_notices.h"
#include "detector/detector_screen.h"
#include "detector_screen_fixture.h"
#include "runtime/screen_states.h"
#include "trace/trace_save.h"

namespace {

using DetectorOverlaysTest = DetectorScreenTest;

// Opens three overlays together and closes them from the top down. detectorOverlays() supplies the
// table, and topOverlay() answers with its highest open entry, or null when there is none. The
// exit question comes before the report question, and the drop-down is left for last.
TEST_F(DetectorOverlaysTest, WhatIsOpenOverTheMapDisplayComesTopFirst) {
    device.displayType = DisplayMap;
    device.dropDownOpen = 1;
    device.workOrders.reportQuestionOpen = 1;
    device.detector.exitQuestionOpen = 1;
    const Overlay* top = topOverlay(detectorOverlays());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->draw, &drawExitQuestion);
    device.detector.exitQuestionOpen = 0;
    top = topOverlay(detectorOverlays());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->draw, &drawCloseLeakQuestion);
    EXPECT_TRUE(overlayDrawnOver(detectorOverlays()));
    device.workOrders.reportQuestionOpen = 0;
    // The drop-down is part of the map display's picture: a redraw keeps it.
    top = topOverlay(detectorOverlays());
    ASSERT_NE(top, nullptr);
    // The drop-down's entry has no draw function, so it counts as open for topOverlay() but not
    // for overlayDrawnOver().
    EXPECT_EQ(top->draw, nullptr);
    EXPECT_FALSE(top->takesEveryKey);
    EXPECT_FALSE(overlayDrawnOver(detectorOverlays()));
}

TEST_F(DetectorOverlaysTest, TheRefusalLiesUnderTheReportQuestionAndOverTheSaveQuestion) {
    device.displayType = DisplayMap;
    device.display.indexPlaneFrozen = 1;
    device.workOrders.closeRefusalOpen = 1;
    // Stops the test on a null entry before the lines below read its draw pointer. The frozen
    // index plane stands for an open save question.
    ASSERT_NE(topDrawnOverlay(detectorOverlays()), nullptr);
    EXPECT_EQ(topDrawnOverlay(detectorOverlays())->draw, &drawCloseRefusal);
    device.workOrders.reportQuestionOpen = 1;
    EXPECT_EQ(topDrawnOverlay(detectorOverlays())->draw, &drawCloseLeakQuestion);
    // Both notices must be closed before the save question, open throughout, becomes the top one.
    device.workOrders.reportQuestionOpen = 0;
    device.workOrders.closeRefusalOpen = 0;
    EXPECT_EQ(topDrawnOverlay(detectorOverlays())->draw, &askSaveTrace);
}

TEST_F(DetectorOverlaysTest, TheCloseLeakNoticesLieOnlyOverTheMapDisplay) {
    device.displayType = DisplaySignal;
    device.workOrders.reportQuestionOpen = 1;
    device.workOrders.closeRefusalOpen = 1;
    device.dropDownOpen = 1;
    // Three flags are set, yet nothing counts as open, because these entries also depend on the
    // map display. The save question has no such condition and shows up on Signal.
    EXPECT_EQ(topOverlay(detectorOverlays()), nullptr);
    device.display.indexPlaneFrozen = 1;
    ASSERT_NE(topOverlay(detectorOverlays()), nullptr);
    EXPECT_EQ(topOverlay(detectorOverlays())->draw, &askSaveTrace);
}

TEST_F(DetectorOverlaysTest, ClosingLeavesNothingOverAnyScreen) {
    // The map display is used because every one of these overlays can be open there, so a flag
    // left set would show in topOverlay().
    device.displayType = DisplayMap;
    device.detector.exitQuestionOpen = 1;
    device.workOrders.reportQuestionOpen = 1;
    device.workOrders.closeRefusalOpen = 1;
    device.display.indexPlaneFrozen = 1;
    device.dropDownOpen = 1;
    // commentMode makes the drop-down list comments instead of statuses. Closing resets it too, so
    // that the next drop-down starts with the statuses.
    device.workOrders.commentMode = 1;
    closeOverlays(detectorOverlays());
    EXPECT_EQ(topOverlay(detectorOverlays()), nullptr);
    EXPECT_EQ(device.detector.exitQuestionOpen, 0);
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 0);
    EXPECT_EQ(device.workOrders.closeRefusalOpen, 0);
    EXPECT_EQ(device.display.indexPlaneFrozen, 0);
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.workOrders.commentMode, 0);
}

}  // namespace
