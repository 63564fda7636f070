// The work-order screen: the list window, the status column and drop-down, the details
// box, the comment list, and the keys that move between them.
#include "workorders/work_order_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display/lines.h"
#include "display/list.h"
#include "display/message_box.h"
#include "display/softkeys.h"
#include "display/title.h"
#include "instrument/dispatch.h"
#include "storage/target_list.h"
#include "work_order_fixture.h"
#include "workorders/leak_texts.h"
#include "workorders/work_order_list.h"

namespace {

// Opens on the list screen with five work orders and three comments. The tests draw or send keys,
// then compare regions of the screen with the same widgets drawn directly, so a change in a
// widget's look does not break them.
class WorkOrderScreenTest : public WorkOrderTest {
protected:
    void SetUp() override {
        WorkOrderTest::SetUp();
        device.ModeScreen = 3;
        device.map.showTrack = 1;
        // Needs the channel plan and the cleared device from the base SetUp, and goes through
        // buildWorkOrderTexts, so the item texts match the records from the start.
        setWorkOrders(5);
        device.files.commentCount = 3;
        std::strcpy(device.files.commentList[0], "00.No comment");
        std::strcpy(device.files.commentList[1], "01.Defective Drop");
        std::strcpy(device.files.commentList[2], "02.Defective Drop Splice");
    }

    // Fills the first n records and their texts; n may go up to kMaxWorkOrders. The distinct ids
    // and positions let a test tell which record was picked.
    void setWorkOrders(int n) {
        FileState& f = device.files;
        f.workOrderCount = n;
        for (int i = 0; i < n; ++i) {
            LeakRecord& r = f.workOrderList[i];
            r = LeakRecord{};
            r.leakId = 100 + i;
            r.x = 50 * i;
            r.y = 70 * i;
            // The first band is the strongest up to index 16. From index 17 on the fixed -20 dB of
            // the second band is at least as strong, so later items show 100.
            r.bandLevel[0] = static_cast<int16_t>(-3 - i);
            r.bandLevel[1] = -20;
            r.bandLevel[2] = -45;
            r.bandValid[0] = r.bandValid[1] = r.bandValid[2] = 10;
            r.bandChannel[0] = 7;
            r.bandChannel[1] = 12;
            r.bandChannel[2] = 29;
        }
        buildWorkOrderTexts();
    }

    // What drawList leaves for the given rows and cursor, on a cleared screen.
    std::vector<uint8_t> listPlane(int x0, int x1, int top, int rows, bool grey,
                                   std::vector<const char*> items, int cursor) {
        // The style is a copy of the device's, so the changes stay in this call. planeOf clears
        // the screen before and after, which is why the tests save indices() before they ask for
        // an expected plane.
        return planeOf([&] {
            ListStyle s = device.display.listStyle;
            s.x0 = x0;
            s.x1 = x1;
            s.top = top;
            s.rowHeight = 16;
            s.visibleRows = static_cast<uint8_t>(rows);
            s.greyAll = grey ? 1 : 0;
            drawList(s, static_cast<int32_t>(items.size()), cursor, items.data());
        });
    }

    // The pixels of `plane` inside x0..x1, y0..y1 equal those of `expected`.
    bool sameIn(const std::vector<uint8_t>& plane, const std::vector<uint8_t>& expected, int x0,
                int y0, int x1, int y1) {
        // Both corners belong to the region, and a plane row is 240 pixels wide. The first
        // difference ends the search, so a failure prints one position instead of thousands.
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (plane[y * 240 + x] != expected[y * 240 + x]) {
                    ADD_FAILURE() << "first difference at (" << x << ", " << y
                                  << "): " << int(plane[y * 240 + x]) << " instead of "
                                  << int(expected[y * 240 + x]);
                    return false;
                }
            }
        }
        return true;
    }

    // The pointers lead into the device's own text buffers: they follow a later
    // buildWorkOrderTexts and do not keep the old wording.
    std::vector<const char*> itemTexts(int n) {
        std::vector<const char*> t;
        for (int i = 0; i < n; ++i) t.push_back(device.files.workOrderItemText[i]);
        return t;
    }
};

TEST_F(WorkOrderScreenTest, ClosedListShowsOneRowOrNoWorkOrder) {
    drawWorkOrderScreen();
    const auto shown = indices();
    ListStyle s = device.display.listStyle;
    s.x1 = 239;
    s.top = 38;
    s.rowHeight = 18;
    // The closed list is a single row without a cursor, because there is nothing to select until
    // it is opened.
    s.noCursor = 1;
    const char* const open[] = {"1.Work order list"};
    const auto expected = planeOf([&] { drawList(s, 1, 0, open); });
    EXPECT_TRUE(sameIn(shown, expected, 0, 20, 239, 38));

    setWorkOrders(0);
    // The screen still shows the expected plane's cleared state here, so the second drawing starts
    // from an empty screen.
    drawWorkOrderScreen();
    const auto shownEmpty = indices();
    const char* const none[] = {"No work order"};
    EXPECT_TRUE(sameIn(shownEmpty, planeOf([&] { drawList(s, 1, 0, none); }), 0, 20, 239, 38));
}

// The window starts at the selection minus one, held between 0 and the count minus three. With
// five work orders, selection 2 starts at 1 and puts the cursor on row 1, while selection 4 would
// start at 3 but is held at 2, so the cursor drops to row 2.
TEST_F(WorkOrderScreenTest, ListWindowKeepsTheSelectionInTheMiddleExceptAtTheEnds) {
    device.workOrders.workOrderListOpen = 1;
    struct Case {
        int selected;
        int first;      // first work order in the window
        int statusRow;  // cursor row of the status column
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        device.workOrders.selectedWorkOrder = static_cast<uint8_t>(c.selected);
        // One differing status in the window's middle row makes a status column that starts at the
        // wrong work order visible; with equal statuses a shift would go unseen. It is put back to
        // 0 below, so the next case starts clean.
        device.files.workOrderList[c.first + 1].status = 3;
        drawWorkOrderScreen();
        const auto shown = indices();
        // The left list gets all five texts and finds its own window from the cursor, while the
        // status column gets just the three visible texts and a cursor counted within the window.
        // Both have to scroll alike, or a status would stand beside the wrong leak.
        EXPECT_TRUE(sameIn(shown, listPlane(0, 110, 68, 3, false, itemTexts(5), c.selected), 0, 20,
                           109, 68));
        std::vector<const char*> statuses;
        for (int k = 0; k < 3; ++k) {
            statuses.push_back(leakStatusText(device.files.workOrderList[c.first + k].status));
        }
        EXPECT_TRUE(sameIn(shown, listPlane(110, 239, 68, 3, false, statuses, c.statusRow), 111, 20,
                           239, 68));
        device.files.workOrderList[c.first + 1].status = 0;
    }
}

TEST_F(WorkOrderScreenTest, ReceivedStatusFourIsListedAsClosedNoLeak) {
    WorldState& world = device.world;
    world.downloadCount = 3;
    for (int i = 0; i < 3; ++i) {
        world.downloadBuffer[i] = device.files.workOrderList[i];
        // A received 5 is also listed as open: the number that means "Closed no leak" in the list
        // does not mean it in a download.
        world.downloadBuffer[i].status = static_cast<uint8_t>(3 + i);  // 3, 4, 5 received
    }
    takeDownload();
    buildWorkOrderTexts();
    device.workOrders.workOrderListOpen = 1;
    device.workOrders.selectedWorkOrder = 1;
    drawWorkOrderScreen();
    const auto shown = indices();
    EXPECT_TRUE(sameIn(shown,
                       listPlane(110, 239, 68, 3, false, {"Open", "Closed no leak", "Open"}, 1),
                       111, 20, 239, 68));
}

// The window shrinks with the list and its lower edge stays above the soft keys: the top is 16 * n
// + 20, which gives 36 for one row, 52 for two and 68 for the usual three.
TEST_F(WorkOrderScreenTest, OneOrTwoWorkOrdersGiveOneOrTwoRows) {
    device.workOrders.workOrderListOpen = 1;
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        setWorkOrders(n);
        // The last work order is selected, so the cursor also has to land on the last row of a
        // short window.
        device.workOrders.selectedWorkOrder = static_cast<uint8_t>(n - 1);
        drawWorkOrderScreen();
        const auto shown = indices();
        const int top = 16 * n + 20;
        EXPECT_TRUE(
            sameIn(shown, listPlane(0, 110, top, n, false, itemTexts(n), n - 1), 0, 20, 109, 68));
    }
}

// The selection is a byte and ends exactly at 255, so one more step down would wrap to the first
// work order if the end were not checked before adding.
TEST_F(WorkOrderScreenTest, AFullListStillShowsThreeRowsAndStopsAtItsLastWorkOrder) {
    // 256 work orders: a count that no longer fits a byte still opens a three-row window.
    setWorkOrders(kMaxWorkOrders);
    dispatchKey(Key1);
    // 255 presses reach the end; the other 45 press against it.
    for (int i = 0; i < 300; ++i) dispatchKey(KeyDown);
    EXPECT_EQ(device.workOrders.selectedWorkOrder, 255);
    drawWorkOrderScreen();
    const auto shown = indices();
    EXPECT_TRUE(sameIn(shown, listPlane(0, 110, 68, 3, false, itemTexts(kMaxWorkOrders), 255), 0,
                       20, 109, 68));
    // This record's first band is at -258 dB, so its second band, at -20 dB, sets the number. The
    // three-digit index also makes the text longer than the others.
    EXPECT_STREQ(device.files.workOrderItemText[255], "256.  100");
}

TEST_F(WorkOrderScreenTest, StatusDropDownStandsOverTheSoftKeyBarAndGreysTheList) {
    device.workOrders.workOrderListOpen = 1;
    device.workOrders.selectedWorkOrder = 3;
    device.files.workOrderList[3].status = 2;
    device.dropDownOpen = 1;
    drawWorkOrderScreen();
    const auto shown = indices();
    // The drop-down offers the six statuses in the order of their numbers, so the record's status
    // 2 is also the cursor row.
    std::vector<const char*> statuses(kLeakStatusTexts, kLeakStatusTexts + 6);
    // Six rows of 16 on a base of 20 reach up to 116, so the drop-down covers the three-row status
    // column completely.
    EXPECT_TRUE(sameIn(shown, listPlane(110, 239, 116, 6, false, statuses, 2), 110, 20, 239, 116));
    EXPECT_TRUE(sameIn(shown, listPlane(0, 110, 68, 3, true, itemTexts(5), 3), 0, 20, 109, 68));
    // The soft keys are drawn without labels while the drop-down is open, so no label offers an
    // action that does not apply.
    const auto emptyKeys = planeOf([] { drawSoftKeys("", "", "", ""); });
    EXPECT_TRUE(sameIn(shown, emptyKeys, 0, 0, 239, 19));
}

TEST_F(WorkOrderScreenTest, DetailsBoxLinesAndTheInvalidBand) {
    // Band 2 is made invalid and band 1 gets a channel the plan does not hold, so the box shows
    // three kinds of line: complete, without a name, and dashes only.
    device.files.workOrderList[2].bandValid[2] = 0;
    device.files.workOrderList[2].bandChannel[1] = 200;  // outside the plan: no name
    device.workOrders.selectedWorkOrder = 2;
    // The box takes no arguments and reads selectedWorkOrder, so the selection has to be set
    // before drawing.
    const auto shown = planeOf(drawWorkOrderInfo);
    const auto expected = planeOf([] {
        // -5 dB: 562 uV/m; -20 dB: 100.
        const char* const lines[] = {"Leak ID - 102", "QAM channel    Level ", "CH7  562 \001V/m",
                                     "  100 \001V/m", "  ---         ---"};
        drawMessageBox(300, 6, 5, lines, "");
        // The line under the heading is as wide as its text: "Leak ID - 102" has 13 characters,
        // and 4 pixels for each on both sides of the centre give 68 to 172.
        hline(281, 120 - 4 * 13, 120 + 4 * 13, 0);
        drawSoftKeys("", "", "", "Back");
    });
    EXPECT_EQ(shown, expected);
}

TEST_F(WorkOrderScreenTest, CommentListScreen) {
    // The argument is the cursor row, here the second comment. The entire plane is compared, so
    // anything drawn outside the list, title and keys would fail as well.
    const auto shown = planeOf([] { drawCommentList(1); });
    const auto expected = planeOf([] {
        drawTitle("Comments");
        ListStyle s = device.display.listStyle;
        s.x1 = 239;
        s.top = 299;
        s.visibleRows = 14;
        const char* const items[] = {device.files.commentList[0], device.files.commentList[1],
                                     device.files.commentList[2]};
        drawList(s, 3, 1, items);
        drawSoftKeys("Page Up", "    ", "    ", "Page Down");
    });
    EXPECT_EQ(shown, expected);
}

TEST_F(WorkOrderScreenTest, ListKeysMoveTheSelectionAndStopAtTheEnds) {
    EXPECT_EQ(dispatchKey(Key1), ResultNone);
    EXPECT_EQ(device.workOrders.workOrderListOpen, 1);
    // Opening the list stops the map from following the position, because from now on the
    // selection decides what the map shows.
    EXPECT_EQ(device.map.autoFollow, 0);
    dispatchKey(KeyUp);
    EXPECT_EQ(device.workOrders.selectedWorkOrder, 0);
    // Four steps reach the last of five work orders; the other two show that the selection stops
    // there and does not wrap as the status drop-down does.
    for (int i = 0; i < 6; ++i) dispatchKey(KeyDown);
    EXPECT_EQ(device.workOrders.selectedWorkOrder, 4);
    // Work order 4 lies at 50 * 4 and 70 * 4, so the map has moved to the selected leak.
    EXPECT_EQ(device.map.mapCentre.x, 200);
    EXPECT_EQ(device.map.mapCentre.y, 280);
    dispatchKey(KeyUp);
    EXPECT_EQ(device.workOrders.selectedWorkOrder, 3);
    dispatchKey(KeyF4);
    EXPECT_EQ(device.workOrders.workOrderListOpen, 0);
}

TEST_F(WorkOrderScreenTest, KeyOneWithAnEmptyListDoesNothing) {
    // An open but empty list would leave the selection pointing at no record, so the key is
    // ignored.
    setWorkOrders(0);
    dispatchKey(Key1);
    EXPECT_EQ(device.workOrders.workOrderListOpen, 0);
}

TEST_F(WorkOrderScreenTest, DetailsBoxTakesOnlyBackButTheSelectionStillMoves) {
    dispatchKey(Key1);
    dispatchKey(KeyF3);
    EXPECT_EQ(device.workOrders.infoBoxOpen, 1);
    // Ok would open the status drop-down and F1 would send the report and close the list; with the
    // box open both are ignored.
    dispatchKey(KeyOk);
    EXPECT_EQ(device.dropDownOpen, 0);
    dispatchKey(KeyF1);
    EXPECT_EQ(device.workOrders.workOrderListOpen, 1);
    dispatchKey(KeyDown);
    EXPECT_EQ(device.workOrders.selectedWorkOrder, 1);
    EXPECT_EQ(device.workOrders.infoBoxOpen, 1);
    // F4 closes one layer at a time: first the box, and the list only on another press.
    dispatchKey(KeyF4);
    EXPECT_EQ(device.workOrders.infoBoxOpen, 0);
    EXPECT_EQ(device.workOrders.workOrderListOpen, 1);
}

// Walks the whole edit of one work order. Moving in the drop-down or the comment list changes the
// record at once, but the file is written only when the last step is confirmed.
TEST_F(WorkOrderScreenTest, StatusThenCommentThenTheTargetListIsWritten) {
    // The mode test, which sets demoMode, finds its list under a name ending in _demo; here the
    // plain name is used.
    const std::string path = "serv/list_targets";
    std::filesystem::create_directories("serv");
    dispatchKey(Key1);
    dispatchKey(KeyDown);
    dispatchKey(KeyOk);
    ASSERT_EQ(device.dropDownOpen, 1);
    dispatchKey(KeyDown);
    dispatchKey(KeyDown);
    EXPECT_EQ(device.files.workOrderList[1].status, 2);
    EXPECT_FALSE(std::filesystem::exists(path));
    dispatchKey(KeyOk);
    // A status other than "Open" goes on to the comments.
    EXPECT_EQ(device.workOrders.commentMode, 1);
    EXPECT_EQ(indexAt(120, 306), 0);  // the "Comments" title's underline row is drawn
    dispatchKey(KeyDown);
    dispatchKey(KeyDown);
    EXPECT_EQ(device.files.workOrderList[1].comment, 2);
    EXPECT_FALSE(std::filesystem::exists(path));
    dispatchKey(KeyOk);
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.workOrders.commentMode, 0);
    ASSERT_TRUE(std::filesystem::exists(path));

    // The file holds what the screen shows.
    device.files.workOrderCount = 0;
    device.files.workOrderList[1] = LeakRecord{};
    ASSERT_EQ(loadTargetList(), 1);
    EXPECT_EQ(device.files.workOrderCount, 5);
    EXPECT_EQ(device.files.workOrderList[1].leakId, 101);
    EXPECT_EQ(device.files.workOrderList[1].status, 2);
    EXPECT_EQ(device.files.workOrderList[1].comment, 2);
}

// The second Ok confirms the status "Open", for which no comment is asked, so the file is written
// straight away.
TEST_F(WorkOrderScreenTest, OpenStatusClosesTheDropDownAtOnce) {
    std::filesystem::create_directories("serv");
    dispatchKey(Key1);
    dispatchKey(KeyOk);
    dispatchKey(KeyOk);
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.workOrders.commentMode, 0);
    EXPECT_TRUE(std::filesystem::exists("serv/list_targets"));
}

TEST_F(WorkOrderScreenTest, WithoutCommentsAClosedStatusClosesTheDropDown) {
    std::filesystem::create_directories("serv");
    // With no comments to choose from, going on to the comment list would leave the user on an
    // empty screen.
    device.files.commentCount = 0;
    dispatchKey(Key1);
    dispatchKey(KeyOk);
    // From status 0 the cursor goes round to the last of the six, unlike the work-order list,
    // which stops at its ends.
    dispatchKey(KeyUp);  // wraps to "Closed no leak"
    EXPECT_EQ(device.files.workOrderList[0].status, 5);
    dispatchKey(KeyOk);
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.workOrders.commentMode, 0);
}

TEST_F(WorkOrderScreenTest, SendReportReportsEveryWorkOrderAndClosesTheList) {
    // Status 1 is reported as code 20. The other four are still open and count in the report too,
    // so the total is five.
    device.files.workOrderList[4].status = 1;
    dispatchKey(Key1);
    EXPECT_EQ(dispatchKey(KeyF1), 23);
    EXPECT_EQ(device.workOrders.workOrderListOpen, 0);
    EXPECT_EQ(device.workOrders.reportCount, 5);
    EXPECT_EQ(device.workOrders.report[4].code, 20);
    EXPECT_TRUE(boxShown(200, 6, {"Uploading report", "Please wait"}));
}

// With the list closed the same soft keys work on the map: F1 switches the track on and off
// instead of sending the report, F2 lowers the zoom number and F3 raises it. Moving the map by
// hand stops the following, and Ok starts it again.
TEST_F(WorkOrderScreenTest, MapKeysWithTheListClosed) {
    device.map.zoom = 1;
    device.map.autoFollow = 1;
    dispatchKey(KeyF1);
    EXPECT_EQ(device.map.showTrack, 0);
    dispatchKey(KeyF1);
    EXPECT_EQ(device.map.showTrack, 1);
    dispatchKey(KeyF2);
    EXPECT_EQ(device.map.zoom, 0);
    dispatchKey(KeyF3);
    dispatchKey(KeyF3);
    EXPECT_EQ(device.map.zoom, 2);
    dispatchKey(KeyLeft);
    EXPECT_EQ(device.map.autoFollow, 0);
    dispatchKey(KeyOk);
    EXPECT_EQ(device.map.autoFollow, 1);
}

TEST_F(WorkOrderScreenTest, SaveQuestionFreezesTheScreenAndSavesItWithoutTheQuestion) {
    // The folder has to exist before the answer, as the trace is written into it.
    std::filesystem::create_directories("trace/Work orders");
    drawWorkOrderScreen();
    // This plane is what the saved picture should hold. Freezing keeps the question box out of it,
    // so the comparison after the ignored keys also shows that the box left no pixels in it.
    const auto before = indices();
    const int32_t zoom = device.map.zoom;
    dispatchKey(KeyF4);
    EXPECT_EQ(device.display.indexPlaneFrozen, 1);
    // Only the answers act: the map does not move.
    dispatchKey(KeyF2);
    dispatchKey(Key1);
    EXPECT_EQ(device.map.zoom, zoom);
    EXPECT_EQ(device.workOrders.workOrderListOpen, 0);
    EXPECT_EQ(indices(), before);
    dispatchKey(KeyF1);
    EXPECT_EQ(device.display.indexPlaneFrozen, 0);
    int traces = 0;
    // The file's name is not fixed here, so the folder is searched and the files are counted.
    for (const auto& e : std::filesystem::directory_iterator("trace/Work orders")) {
        ++traces;
        EXPECT_EQ(e.path().extension(), ".bmp");
        EXPECT_EQ(std::filesystem::file_size(e.path()), 38518u);
    }
    EXPECT_EQ(traces, 1);

    // F4 opens the question and, pressed again, answers no; that answer has to release the plane
    // as well, or later drawing would no longer reach it.
    dispatchKey(KeyF4);
    dispatchKey(KeyF4);
    EXPECT_EQ(device.display.indexPlaneFrozen, 0);
}

TEST_F(WorkOrderScreenTest, ExitLeavesForTheModeMenuFromEveryState) {
    // The deepest state is set directly: an open list with its drop-down. Exit has to leave from
    // there in one press, not just close the drop-down, and the menu cursor returns to this mode's
    // entry.
    device.workOrders.workOrderListOpen = 1;
    device.dropDownOpen = 1;
    EXPECT_EQ(dispatchKey(KeyExit), ResultStopTick);
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.menuCursor, 3);
}

}  // namespace
