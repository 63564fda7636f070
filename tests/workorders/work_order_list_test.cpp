// Taking a download into the work-order list, the item texts and the report.
#include "workorders/work_order_list.h"

#include <gtest/gtest.h>

#include <string>

#include "work_order_fixture.h"

namespace {

// The five leaks the demonstration server hands out, with their levels and gaps.
void fillDownloadWithFiveLeaks() {
    // Leak 12 has its strongest level, -9, in a band whose validity is 0, so a text that ignored
    // validity would come out too high. Leak 40 has its invalid band in the middle slot, between
    // two valid ones.
    struct Leak {
        int32_t id;
        int16_t level[3];
        int32_t valid[3];
    } leaks[5] = {{5, {-3, -4, -5}, {10, 10, 10}},
                  {11, {-9, -8, -7}, {10, 10, 10}},
                  {12, {-11, -10, -9}, {10, 10, 0}},
                  {40, {-13, -12, -11}, {10, 0, 10}},
                  {56, {-15, -14, -13}, {10, 10, 10}}};
    WorldState& world = device.world;
    world.downloadCount = 5;
    for (int i = 0; i < 5; ++i) {
        LeakRecord& r = world.downloadBuffer[i];
        // Clearing the whole record first keeps status, comment and channels left by an earlier
        // fill out of the next download.
        r = LeakRecord{};
        r.leakId = leaks[i].id;
        r.x = 1000 * i;
        r.y = -1000 * i;
        for (int k = 0; k < 3; ++k) {
            r.bandLevel[k] = leaks[i].level[k];
            r.bandValid[k] = leaks[i].valid[k];
        }
        // These are in Hz, while the channel plan holds kHz: 142000000 here has to meet 142000 in
        // roundedFreqKhz.
        r.bandFreq[0] = 142000000;
        r.bandFreq[1] = 436000000;
        r.bandFreq[2] = 795000000;
    }
}

TEST_F(WorkOrderTest, DownloadMatchesBandChannelsAndResetsStatusAndComment) {
    fillDownloadWithFiveLeaks();
    WorldState& world = device.world;
    // Any index other than -1 would do; it shows that taking a download drops the work order in
    // hand.
    world.currentWorkOrder = 3;
    // 142000 kHz is channel 7; a second channel rounding there later in the plan wins.
    device.detector.roundedFreqKhz[20] = 142000;
    // The fixture's 30 channels run from 100000 to 274000 kHz, so without this line nothing in the
    // plan would match the second band.
    device.detector.roundedFreqKhz[25] = 436000;
    // A channel beyond the plan's count is never matched.
    device.detector.roundedFreqKhz[40] = 795000;
    device.files.channelCount = 30;
    for (int i = 0; i < 5; ++i) {
        world.downloadBuffer[i].status = static_cast<uint8_t>(i + 1);  // 1..5 as received
        world.downloadBuffer[i].comment = 9;
        // Band 2 finds no channel, so this value has to come through unchanged. Had it stayed 0, a
        // kept value would look the same as a match with channel 0.
        world.downloadBuffer[i].bandChannel[2] = 77;
        // A byte in the reserved area shows that the record is copied as a whole, not just its
        // named fields.
        world.downloadBuffer[i].reserved71[3] = 0xA5;
    }

    takeDownload();

    const FileState& f = device.files;
    EXPECT_EQ(world.currentWorkOrder, -1);
    ASSERT_EQ(f.workOrderCount, 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const LeakRecord& r = f.workOrderList[i];
        EXPECT_EQ(r.leakId, world.downloadBuffer[i].leakId);
        EXPECT_EQ(r.bandChannel[0], 20);
        EXPECT_EQ(r.bandChannel[1], 25);
        EXPECT_EQ(r.bandChannel[2], 77);  // no match: as received
        EXPECT_EQ(r.comment, 0);
        EXPECT_EQ(r.reserved71[3], 0xA5);
        // Only a received status 4 is listed as "Closed no leak".
        EXPECT_EQ(r.status, i + 1 == 4 ? 5 : 0);
    }
}

TEST_F(WorkOrderTest, DownloadCountBeyondTheListTakesWhatFits) {
    // The download buffer is left unfilled because only the count matters here: too large a count
    // is cut to kMaxWorkOrders and a negative one becomes an empty list.
    device.world.downloadCount = 100000;
    takeDownload();
    EXPECT_EQ(device.files.workOrderCount, kMaxWorkOrders);
    device.world.downloadCount = -4;
    takeDownload();
    EXPECT_EQ(device.files.workOrderCount, 0);
}

// The number is 1000 * 10^(dB / 20) with the fraction cut off, in a field five wide. Leak 5 has -3
// dB as its best band: 1000 * 0.7079 gives 707. Leak 12 may use only -11 and -10, so it gives 316.
TEST_F(WorkOrderTest, ItemTextsShowTheStrongestValidBandRightAligned) {
    fillDownloadWithFiveLeaks();
    takeDownload();
    buildWorkOrderTexts();
    const char* const expected[5] = {"1.  707", "2.  446", "3.  316", "4.  281", "5.  223"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(device.files.workOrderItemText[i], expected[i]);
    // Invalid bands count as -1000 dB.
    EXPECT_EQ(device.files.workOrderList[2].bandLevel[2], -1000);
    // Building the texts writes to the list itself: the level of an invalid band is overwritten,
    // so the received -12 is gone after the first call.
    EXPECT_EQ(device.files.workOrderList[3].bandLevel[1], -1000);

    struct Case {
        int16_t level;
        const char* text;
    } cases[] = {
        {0, "1. 1000"}, {-1, "1.  891"}, {-21, "1.   89"}, {-41, "1.    8"}, {40, "1. 100000"}};
    for (const Case& c : cases) {
        LeakRecord& r = device.files.workOrderList[0];
        r.bandLevel[0] = r.bandLevel[1] = r.bandLevel[2] = c.level;
        r.bandValid[0] = r.bandValid[1] = r.bandValid[2] = 10;
        buildWorkOrderTexts();
        EXPECT_STREQ(device.files.workOrderItemText[0], c.text);
    }
    LeakRecord& none = device.files.workOrderList[0];
    // With all three bands at -1000 dB the value falls far below 1 and is cut to 0, so the item
    // still gets a number.
    none.bandValid[0] = none.bandValid[1] = none.bandValid[2] = 0;
    buildWorkOrderTexts();
    EXPECT_STREQ(device.files.workOrderItemText[0], "1.    0");
}

TEST_F(WorkOrderTest, ReportOfAllFiveWorkOrders) {
    fillDownloadWithFiveLeaks();
    takeDownload();
    FileState& f = device.files;
    for (int i = 0; i < 5; ++i) {
        // The statuses become 0, 1, 2, 3 and 5. Status 4 is left out, since takeDownload turns a
        // received 4 into 5.
        f.workOrderList[i].status = static_cast<uint8_t>(i == 4 ? 5 : i);
        f.workOrderList[i].comment = static_cast<uint8_t>(3 * i);
    }
    // Mode 3 reports the whole list and leaves it in place; mode 1, tested below, reports one work
    // order and removes it.
    device.OperationMode = 3;
    buildReport();
    const WorkOrderState& w = device.workOrders;
    ASSERT_EQ(w.reportCount, 5);
    const int32_t ids[5] = {5, 11, 12, 40, 56};
    const int codes[5] = {-1, 20, 10, 5, 1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.report[i].leakId, ids[i]);
        EXPECT_EQ(w.report[i].code, codes[i]);
        EXPECT_EQ(w.report[i].comment, 3 * i);
        EXPECT_EQ(w.reportCodes[i].leakId, ids[i]);
        EXPECT_EQ(w.reportCodes[i].code, codes[i]);
    }
    // The list itself stays as it was.
    EXPECT_EQ(f.workOrderCount, 5);
}

TEST_F(WorkOrderTest, DetectorReportMovesTheClosedWorkOrderToTheSentLeaks) {
    fillDownloadWithFiveLeaks();
    takeDownload();
    FileState& f = device.files;
    WorldState& world = device.world;
    // Status 3 becomes code 5 in the report, as in the full report above.
    f.workOrderList[1].status = 3;
    f.workOrderList[1].comment = 7;
    // One leak already counts as sent, so the closed work order has to be appended at index 1 and
    // not written over entry 0.
    world.sentCount = 1;
    world.currentWorkOrder = 1;
    device.OperationMode = 1;

    buildReport();

    const WorkOrderState& w = device.workOrders;
    ASSERT_EQ(w.reportCount, 1);
    EXPECT_EQ(w.report[0].leakId, 11);
    EXPECT_EQ(w.report[0].code, 5);
    EXPECT_EQ(w.report[0].comment, 7);
    EXPECT_EQ(world.currentWorkOrder, -1);
    ASSERT_EQ(world.sentCount, 2);
    EXPECT_EQ(world.sentLeakList[1].leakId, 11);
    ASSERT_EQ(f.workOrderCount, 4);
    const int32_t rest[4] = {5, 12, 40, 56};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.workOrderList[i].leakId, rest[i]);
}

TEST_F(WorkOrderTest, DetectorReportWithoutAWorkOrderInHandReportsNothing) {
    fillDownloadWithFiveLeaks();
    takeDownload();
    device.OperationMode = 1;
    // The indices are none in hand, the first one past the five entries, and one beyond the list's
    // capacity.
    for (int32_t index : {-1, 5, 300}) {
        device.world.currentWorkOrder = index;
        // A stale count shows that the early way out still empties the report.
        device.workOrders.reportCount = 9;
        buildReport();
        EXPECT_EQ(device.workOrders.reportCount, 0);
        EXPECT_EQ(device.files.workOrderCount, 5);
        EXPECT_EQ(device.world.sentCount, 0);
        EXPECT_EQ(device.world.currentWorkOrder, -1);
    }
}

}  // namespace
