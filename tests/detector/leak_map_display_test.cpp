// The leak box and the close-leak notices of the detector's map display.
#include "detector/close_leak_notices.h"
#include "detector/leak_box.h"
#include "detector/leak_map_display.h"

#include <gtest/gtest.h>

#include <string>

#include "detector/status_strip.h"
#include "display/lines.h"
#include "display/list.h"
#include "display/message_box.h"
#include "display/softkeys.h"
#include "workorders/work_order_fixture.h"

namespace {

LeakRecord leakWith(int32_t id, int16_t l0, int16_t l1, int16_t l2) {
    // Everything not set below is zero, so status and comment start at entry 0. The levels are in
    // dB, and a bandValid of 0 instead of 10 makes the box show dashes for that band.
    LeakRecord r{};
    r.leakId = id;
    r.bandLevel[0] = l0;
    r.bandLevel[1] = l1;
    r.bandLevel[2] = l2;
    r.bandValid[0] = r.bandValid[1] = r.bandValid[2] = 10;
    return r;
}

class LeakDisplayTest : public WorkOrderTest {
protected:
    // Builds the expected box from plain drawing calls, so the tests compare pixels and not just
    // texts. Y grows upwards: the ID line at 69 is the top one and the bands follow 12 pixels
    // apart.
    std::vector<uint8_t> leakBoxWith(uint8_t idColour, const char* id, const char* b0,
                                     const char* b1, const char* b2) {
        return planeOf([&] {
            fillRect(130, 33, 239, 83, 1);
            frameRect(130, 33, 239, 83, 8);
            drawText(132, 69, idColour, id);
            drawText(132, 57, 0, b0);
            drawText(132, 45, 0, b1);
            drawText(132, 33, 0, b2);
        });
    }
};

TEST_F(LeakDisplayTest, LeakBoxShowsFieldStrengthsAlignedRight) {
    // -3 dB: 707 uV/m; 20 dB: 10000; -50 dB: 3 (10^-2.5 * 1000 = 3.16).
    const LeakRecord leak = leakWith(11, -3, 20, -50);
    EXPECT_EQ(planeOf([&] { drawLeakBox(leak); }),
              leakBoxWith(0, "ID: 11", "AERO: 707~\001V/m ", "MID :10000~\001V/m ",
                          "LTE :   3~\001V/m "));
    // -25 dB: 56 uV/m, two blanks.
    EXPECT_EQ(
        planeOf([&] { drawLeakBox(leakWith(5, -25, -25, -25)); }),
        leakBoxWith(0, "ID: 5", "AERO:  56~\001V/m ", "MID :  56~\001V/m ", "LTE :  56~\001V/m "));
}

TEST_F(LeakDisplayTest, LeakWithoutNumberAndInvalidBand) {
    // 0 dB is 1000 uV/m and -8 dB is 10^-0.4 * 1000 = 398. The -90 must not appear, because the
    // band is marked invalid below. Number 0 gives the red text in place of an ID.
    LeakRecord leak = leakWith(0, 0, -8, -90);
    leak.bandValid[2] = 0;
    EXPECT_EQ(planeOf([&] { drawLeakBox(leak); }),
              leakBoxWith(2, "updating leak", "AERO:1000~\001V/m ", "MID : 398~\001V/m ",
                          "LTE :  -----"));
}

TEST_F(LeakDisplayTest, CloseLeakQuestionCutsTheCodeLine) {
    device.files.workOrderCount = 2;
    device.files.workOrderList[1] = leakWith(40, -1, -1, -1);
    device.files.workOrderList[1].status = 2;
    device.files.workOrderList[1].comment = 1;
    device.files.commentCount = 2;
    std::strcpy(device.files.commentList[1], "18.Tag door /Filter Installed");
    device.world.currentWorkOrder = -1;  // the question is about the order being closed
    device.workOrders.closingWorkOrder = 1;
    // The index alone does not identify the order, since the list can change while the question is
    // open. The leak number has to match the record at that index.
    device.workOrders.closingLeakId = 40;

    auto expected = [&](const char* level, const char* code) {
        return planeOf([&] {
            const char* const lines[] = {"Press Send report to", "close leak # 40",
                                         "with below comments:", level, code};
            drawMessageBox(210, 6, 5, lines, "");
            drawSoftKeys("Send report", "", "", "Back");
        });
    };
    // "Code:" and the first 22 characters of the comment: 27 in all.
    EXPECT_EQ(planeOf(drawCloseLeakQuestion),
              expected("Level: Closed<10", "Code:18.Tag door /Filter In"));
    EXPECT_EQ(std::string("Code:18.Tag door /Filter In").size(), 27u);
    // Drawing the question also marks it as open, and the key handling goes by this flag.
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 1);

    // A comment index past the list shows no text rather than what lies beyond it.
    device.files.workOrderList[1].comment = 2;
    std::strcpy(device.files.commentList[2], "stale text");
    EXPECT_EQ(planeOf(drawCloseLeakQuestion), expected("Level: Closed<10", "Code:"));
}

TEST_F(LeakDisplayTest, CloseRefusalShowsTwoRedLines) {
    const auto shown = planeOf(drawCloseRefusal);
    const auto expected = planeOf([&] {
        // The two empty lines keep room in the box for the red lines, which are drawn separately
        // at 190 and 170 because they need another colour.
        const char* const lines[] = {"", "", "Go to walk mode or drive", "far away to assign ID",
                                     "for updating leak at server"};
        drawMessageBox(210, 6, 5, lines, "");
        drawCentredText(120, 190, 2, 0, "You can`t close");
        drawCentredText(120, 170, 2, 0, "updating leak");
        drawSoftKeys("", "", "", "Back");
    });
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(device.workOrders.closeRefusalOpen, 1);
    int red = 0;
    // Counts colour 2 in pixel row 195, five rows above the base of the first red line. Equal
    // pictures alone would not prove that any red text is visible.
    for (int x = 0; x < 240; ++x) red += shown[190 * 240 + x + 240 * 5] == 2;
    EXPECT_GT(red, 0);
}

}  // namespace

namespace {

class MapDisplayTest : public LeakDisplayTest {
protected:
    void SetUp() override {
        LeakDisplayTest::SetUp();
        device.OperationMode = 1;
        device.ModeScreen = 3;
        device.world.currentWorkOrder = -1;
        // Leak number -1 means no leak in hand, unlike 0, which is a leak still waiting for its
        // number. Tests that want a box replace this record.
        device.world.currentLeak = leakWith(-1, 0, 0, 0);
        device.world.signalBars = 5;
        device.files.workOrderCount = 3;
        // The numbers 20 to 22 tell the orders apart, and a different level in each band would
        // reveal swapped lines in the box.
        for (int i = 0; i < 3; ++i) device.files.workOrderList[i] = leakWith(20 + i, -2, -4, -6);
        device.files.commentCount = 2;
        std::strcpy(device.files.commentList[0], "00.No comment");
        std::strcpy(device.files.commentList[1], "01.Defective Drop");
    }

    // The region x0..x1, y0..y1 of the map display equals that of `expected`.
    void expectRegion(const std::vector<uint8_t>& shown, const std::vector<uint8_t>& expected,
                      int x0, int y0, int x1, int y1) {
        // Counting first gives one failure message for the whole rectangle instead of one for each
        // pixel. Both corners belong to the region.
        int differing = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) differing += shown[y * 240 + x] != expected[y * 240 + x];
        }
        EXPECT_EQ(differing, 0) << "in " << x0 << "," << y0 << ".." << x1 << "," << y1;
    }

    bool closeLeakShown(const std::vector<uint8_t>& shown) {
        // Only the inked pixels of the label are compared, because the map behind it may have any
        // colour. The 12 characters are 8 pixels wide each, which gives the 96 columns searched
        // below.
        const auto text = planeOf([] { drawText(0, 34, 0, "1.Close leak"); });
        for (int y = 34; y < 46; ++y) {
            for (int x = 0; x < 96; ++x) {
                if (text[y * 240 + x] == 0 && shown[y * 240 + x] != 0) return false;
            }
        }
        return true;
    }
};

TEST_F(MapDisplayTest, HeadStatusStripAndSoftKeys) {
    device.gpsFix = 1;
    device.settings.lteLevel = 1;
    // The two clocks differ on purpose: the strip takes its time from displayClock but its date
    // from the fix, so a mix-up would show 01:01:01 or 02.03.2026.
    device.detector.displayClock = {2026, 3, 2, 8, 5, 9, 0};
    device.detector.fix.clock = {2026, 4, 7, 1, 1, 1, 0};
    const auto shown = planeOf(drawLeakMapDisplay);
    const auto expected = planeOf([] {
        drawText(5, 288, 0, "HUB -");
        drawText(53, 288, 0, "Demo hub");
        drawText(190, 288, 5, "GPS-OK");
        drawSignalIcon(220, 317);
        drawLteBox(68, 19);
        drawTimeBox(0, 19, device.detector.displayClock);
        drawDateBox(155, 19, device.detector.fix.clock);
        drawSoftKeys("Level", "+", "-", "Save");
    });
    // Only the regions drawn in the expected picture are compared, since the map itself fills the
    // rest of the screen.
    expectRegion(shown, expected, 0, 0, 239, 33);       // soft keys and the strip
    expectRegion(shown, expected, 0, 288, 100, 299);    // hub line
    expectRegion(shown, expected, 190, 288, 239, 299);  // GPS state
    expectRegion(shown, expected, 214, 300, 239, 317);  // signal icon
    // No work order and no leak in hand: neither the close key nor the leak box.
    EXPECT_FALSE(closeLeakShown(shown));
    EXPECT_NE(shown[60 * 240 + 235], 8);
}

TEST_F(MapDisplayTest, NewLeakWithoutNumberGetsTheBoxAndTheCloseKey) {
    device.world.currentLeak = leakWith(0, 0, -8, -90);
    device.world.currentLeak.bandValid[2] = 0;
    const auto shown = planeOf(drawLeakMapDisplay);
    // drawLeakBox itself serves as the reference here, as its contents are checked pixel by pixel
    // in the tests above.
    const auto box = planeOf([] { drawLeakBox(device.world.currentLeak); });
    expectRegion(shown, box, 130, 33, 239, 83);
    EXPECT_TRUE(closeLeakShown(shown));
}

TEST_F(MapDisplayTest, WorkOrderBeingClosedShowsItsBoxAndItsDropDowns) {
    device.world.currentWorkOrder = 1;
    // This leak without a number would get a box of its own, so the test also shows that the
    // current work order goes first.
    device.world.currentLeak = leakWith(0, 0, 0, 0);
    device.files.workOrderList[1].status = 3;
    device.files.workOrderList[1].comment = 1;
    auto shown = planeOf(drawLeakMapDisplay);
    expectRegion(shown, planeOf([] { drawLeakBox(device.files.workOrderList[1]); }), 130, 33, 239,
                 83);
    EXPECT_TRUE(closeLeakShown(shown));

    // Status drop-down, then the comment list.
    device.workOrders.closingWorkOrder = 1;
    // The drop-down belongs to the order named by index and leak number together, so both are set
    // before it is opened.
    device.workOrders.closingLeakId = device.files.workOrderList[1].leakId;
    device.dropDownOpen = 1;
    shown = planeOf(drawLeakMapDisplay);
    auto expected = planeOf([] {
        // Only the right edge, top and row height differ from the device's list style. Six rows of
        // 16 pixels reach from 129 down to 33, the region compared below.
        ListStyle s = device.display.listStyle;
        s.x1 = 126;
        s.top = 129;
        s.rowHeight = 16;
        const char* const texts[] = {"Open",     "Closed<20", "Closed<10",
                                     "Closed<5", "Closed<2",  "Closed no leak"};
        drawList(s, 6, 3, texts);
        drawSoftKeys("Page Up", "", "", "Page Down");
    });
    expectRegion(shown, expected, 0, 0, 239, 18);
    expectRegion(shown, expected, 0, 33, 126, 129);
    // The drop-down stays open and only changes from statuses to comments. Two rows of 16 pixels
    // from 250 end at 218, and entry 1 is selected because it is the order's comment.
    device.workOrders.commentMode = 1;
    shown = planeOf(drawLeakMapDisplay);
    expected = planeOf([] {
        ListStyle s = device.display.listStyle;
        s.x1 = 239;
        s.top = 250;
        s.rowHeight = 16;
        const char* const texts[] = {device.files.commentList[0], device.files.commentList[1]};
        drawList(s, 2, 1, texts);
    });
    expectRegion(shown, expected, 0, 218, 239, 250);
}

TEST_F(MapDisplayTest, IsolatorReplacesTheSaveKey) {
    device.workOrders.isolatorConnected = 1;
    const auto shown = planeOf(drawLeakMapDisplay);
    const auto expected = planeOf([] {
        const char* const lines[] = {"Connected to Isolator", "in Walk mode"};
        drawMessageBox(250, 6, 2, lines, "");
        // The fourth label is blank rather than "Save", while the level and zoom keys stay as they
        // are.
        drawSoftKeys("Level", "+", "-", "    ");
    });
    expectRegion(shown, expected, 0, 0, 239, 19);
    expectRegion(shown, expected, 0, 202, 239, 250);
}

TEST_F(MapDisplayTest, PendingConnectNoticeIsDrawnLast) {
    // The notice hangs down from row 288 over the map, so anything drawn after it could cover it.
    device.workOrders.connectionNotice = 2;
    drawLeakMapDisplay();
    EXPECT_TRUE(boxShown(288, 6, {"Connect to server:", "Demo hub", "", "Please wait"}));
}

}  // namespace
