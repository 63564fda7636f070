// Connection notices: where each box stands, what it keeps of the screen, and the notice
// that a redraw of a measurement screen brings back.
#include "workorders/connection_notices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/battery.h"
#include "display/message_box.h"
#include "display/softkeys.h"
#include "display/title.h"
#include "work_order_fixture.h"
#include "workorders/connecting_notice.h"

namespace {

// One expected message box: the y of its top, its fill as a palette index, and its lines with
// their padding blanks.
struct Box {
    int top;
    uint8_t fill;
    std::vector<const char*> lines;
};

// One notice and what it should do to the screen. The flags say whether a mark set beforehand is
// wiped; in this table a notice that clears always also clears on the connection screen.
struct NoticeCase {
    const char* name;
    void (*show)();
    bool clearsOnConnectionScreen;  // the screen head is drawn afresh while ModeScreen is 2
    bool clearsAlways;
    // These positions hold for ModeScreen 2 only. "Connect to server:" stands at 200 there but at
    // 288 over a measurement screen.
    std::vector<Box> boxes;  // as drawn on the connection screen
};

// The table is built on the first call and kept, so the returned reference stays valid for the
// whole run.
const std::vector<NoticeCase>& noticeCases() {
    static const std::vector<NoticeCase> cases = {
        {"LookingForSignal",
         showLookingForSignal,
         true,
         false,
         {{200, 6, {"Looking for", "wireless signal"}}}},
        {"NoResponse", showNoResponse, true, false, {{200, 2, {"No response", " from server! "}}}},
        {"ConnectServer",
         showConnectServer,
         true,
         false,
         {{200, 6, {"Connect to server:", "Demo hub", "", "Please wait"}}}},
        {"Downloading",
         showDownloading,
         true,
         true,
         {{210, 6, {"Downloading", "work order list", "Please wait"}}}},
        {"CloseConnection",
         showCloseConnection,
         false,
         false,
         {{200, 6, {"Close connection", "with server", "Please wait"}}}},
        {"Uploading", showUploading, true, true, {{200, 6, {"Uploading report", "Please wait"}}}},
        {"ConnectionOk",
         showConnectionOk,
         true,
         false,
         {{210, 3, {"Connection - OK", "HUB ID - Demo hub"}},
          {160, 6, {" Setup frequency ", "at server", "Please wait"}}}},
        {"NoWifi", showNoWifi, true, false, {{180, 2, {"No WiFi network"}}}},
        {"NoDataFromServer",
         showNoDataFromServer,
         true,
         false,
         {{220, 2, {"No data from server", "You are in area of HUB", "where HSP is offline"}},
          {140, 6, {" Connect to server... "}}}},
        {"OutOfHub", showOutOfHub, true, false, {{200, 6, {"You are out", "of hub boundary"}}}},
        {"PllError", showPllError, true, true, {{190, 2, {"PLL error!"}}}},
        {"ServerStandard",
         showServerStandard,
         true,
         true,
         {{220, 6, {"Server TV standard", "NTSC", "Setup the same standard", "at your device"}}}},
    };
    return cases;
}

TEST_F(WorkOrderTest, EveryNoticeStandsWhereItsTableSays) {
    for (const NoticeCase& c : noticeCases()) {
        SCOPED_TRACE(c.name);
        device.ModeScreen = 2;
        // Clearing first removes the box of the case before, so the box check cannot be met by
        // leftovers, and the mark is then set on a clean screen.
        clearScreen();
        mark();
        c.show();
        for (const Box& b : c.boxes) EXPECT_TRUE(boxShown(b.top, b.fill, b.lines));
        // The mark must survive just where the notice draws without clearing. On this screen
        // CloseConnection keeps it, while NoResponse and Downloading wipe it.
        EXPECT_EQ(marked(), !c.clearsOnConnectionScreen);

        // Over a measurement screen only the notices that always clear start afresh.
        device.ModeScreen = 3;
        // In this second pass only the mark is looked at, not the boxes. NoResponse now keeps it,
        // while Downloading still wipes it.
        clearScreen();
        mark();
        c.show();
        EXPECT_EQ(marked(), !c.clearsAlways);
    }
}

TEST_F(WorkOrderTest, NoticeBoxesAreAsWideAsTheirWidestLine) {
    // "Connection - OK" is narrower than the hub line, so the hub line sets the green box.
    device.ModeScreen = 2;
    showConnectionOk();
    // The left edge is worked out from the hub line alone. If the box were sized by another line,
    // the step from index 1 outside to index 0 at the edge would not fall on this column.
    const int left = boxLeft({"HUB ID - Demo hub"});
    EXPECT_EQ(indexAt(left, 200), 0);
    EXPECT_EQ(indexAt(left - 1, 200), 1);
}

TEST_F(WorkOrderTest, HubIdShowsAtMostSixteenCharactersOfTheName) {
    device.ModeScreen = 2;
    // A name that fills its whole 16-byte slot, without a terminating zero.
    std::memcpy(device.files.serverName[0], "ABCDEFGHIJKLMNOP", 16);
    // With no zero in the slot, the code that builds the line has to stop by count. "HUB ID - " is
    // 9 characters, so the longest line is 9 + 16 = 25.
    clearScreen();
    showConnectionOk();
    EXPECT_TRUE(boxShown(210, 3, {"Connection - OK", "HUB ID - ABCDEFGHIJKLMNOP"}));
}

TEST_F(WorkOrderTest, ConnectServerOverAMeasurementScreenStandsAtTheTop) {
    device.ModeScreen = 3;
    showConnectServer();
    EXPECT_TRUE(boxShown(288, 6, {"Connect to server:", "Demo hub", "", "Please wait"}));
    // The same box must not also stand at 200, its place on the connection screen.
    EXPECT_FALSE(boxShown(200, 6, {"Connect to server:", "Demo hub", "", "Please wait"}));
}

TEST_F(WorkOrderTest, NoDataAndOutOfHubEmptyTheSoftKeys) {
    device.ModeScreen = 2;
    for (void (*show)() : {showNoDataFromServer, showOutOfHub}) {
        clearScreen();
        drawSoftKeys("Level", "+", "-", "Save");
        // Two reference pictures are taken first, one with labels and one with empty keys. The
        // labels are then drawn again so that the notice has something to wipe.
        const auto withLabels = indices();
        clearScreen();
        drawSoftKeys("", "", "", "");
        const auto empty = indices();
        clearScreen();
        drawSoftKeys("Level", "+", "-", "Save");
        show();
        for (int x = 0; x < 240; ++x) {
            // Only the lowest 19 rows, y 0 to 18, are compared, since the notice's own box changes
            // the screen further up.
            for (int y = 0; y < 19; ++y)
                ASSERT_EQ(indexAt(x, y), empty[y * 240 + x]) << x << "," << y;
        }
        // Guards the comparison itself: if the labels left no trace, the loop above would pass
        // without the notice having emptied anything.
        EXPECT_NE(withLabels, empty);
    }
}

// The two pending fields of the work order state, and the notice function whose picture the redraw
// must match.
struct PendingCase {
    uint8_t noWifi;
    uint8_t notice;
    void (*expected)();
};

TEST_F(WorkOrderTest, PendingNoticeIsLaidOverTheRedrawnScreen) {
    // Codes 1 to 5 each bring back their own notice while noWifi is 0. With noWifi at 1 the code
    // no longer matters: both 2 and 0 give the WiFi notice.
    const std::vector<PendingCase> cases = {
        {0, 1, showLookingForSignal}, {0, 2, showConnectServer}, {0, 3, showNoResponse},
        {0, 4, showNoDataFromServer}, {0, 5, showOutOfHub},      {1, 2, showNoWifi},
        {1, 0, showNoWifi},
    };
    // On a measurement screen none of the notices in this table clears, so the mark should remain
    // in both pictures. A redraw that wiped the screen first would therefore differ from the
    // direct call.
    device.ModeScreen = 3;
    for (const PendingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.noWifi) << "/" << int(c.notice));
        // The expected picture comes from calling the notice directly over the same mark, and the
        // whole plane is compared, so position, colours and text are all covered.
        const auto expected = planeOf([&] {
            mark();
            c.expected();
        });
        device.workOrders.noWifiNotice = c.noWifi;
        device.workOrders.connectionNotice = c.notice;
        const auto shown = planeOf([&] {
            mark();
            redrawPendingNotice();
        });
        EXPECT_EQ(shown, expected);
    }
    // Nothing pending: the screen stays as it is.
    device.workOrders.noWifiNotice = 0;
    // Both fields must be 0 for this part, because the last case leaves noWifiNotice at 1.
    device.workOrders.connectionNotice = 0;
    const auto before = planeOf([&] { mark(); });
    EXPECT_EQ(planeOf([&] {
                  mark();
                  redrawPendingNotice();
              }),
              before);
}

TEST_F(WorkOrderTest, WifiNoticeHidesAPendingConnectNotice) {
    device.ModeScreen = 3;
    device.workOrders.noWifiNotice = 1;
    device.workOrders.connectionNotice = 2;
    redrawPendingNotice();
    // Both boxes are looked for where they would stand in ModeScreen 3, the connect notice at 288,
    // so the second check fails if both were drawn.
    EXPECT_TRUE(boxShown(180, 2, {"No WiFi network"}));
    EXPECT_FALSE(boxShown(288, 6, {"Connect to server:", "Demo hub", "", "Please wait"}));
}

// Builds the expected screen from the basic drawing calls, independently of the notice function,
// so that whole screens can be compared.
class ChannelNoticeTest : public WorkOrderTest {
protected:
    // The expected screen of the channel notice offering the four given channel names.
    std::vector<uint8_t> noticeWith(const std::vector<std::string>& names) {
        // names must hold at least four entries. They outlive the drawing, so the c_str pointers
        // put in the line array stay valid. The line count is 5 even for empty names, which keeps
        // the box at the same number of lines.
        return planeOf([&] {
            clearScreen();
            drawBatterySymbol();
            drawTitle("3.Work order");
            const char* const head[] = {"Channel is", "   not available  "};
            drawMessageBox(240, 2, 2, head, "");
            const char* const lines[] = {"Available channels", names[0].c_str(), names[1].c_str(),
                                         names[2].c_str(), names[3].c_str()};
            drawMessageBox(192, 6, 5, lines, "");
            drawSoftKeys("", "", "", "Exit");
        });
    }
};

// The three checks build on each other: offers set for one remain in force for the next.
TEST_F(ChannelNoticeTest, OffersTheServersChannelsWhereThePlanHasThem) {
    // Nothing offered: channels 10, 15, 20 and 25.
    EXPECT_EQ(planeOf(showChannelNotAvailable), noticeWith({"CH10", "CH15", "CH20", "CH25"}));

    // Channel 7 (142000 kHz) and channel 3 are offered in the second and fourth place; the
    // third place offers a frequency no channel has and keeps its default.
    device.workOrders.serverChannelFreq[1] = 142000;
    // Places count from 0, so entry 2 is the third place. Its frequency matches nothing in the
    // plan, and CH20 stays.
    device.workOrders.serverChannelFreq[2] = 141000;
    device.workOrders.serverChannelFreq[3] = 118000;
    EXPECT_EQ(planeOf(showChannelNotAvailable), noticeWith({"CH10", "CH7", "CH20", "CH3"}));

    // Two channels rounding to the same frequency: the later one is offered.
    device.detector.roundedFreqKhz[12] = 142000;
    // Channels 7 and 12 now both round to 142000, so only the second place changes, from CH7 to
    // CH12.
    EXPECT_EQ(planeOf(showChannelNotAvailable), noticeWith({"CH10", "CH12", "CH20", "CH3"}));
}

TEST_F(ChannelNoticeTest, AShortPlanLeavesMissingChannelsEmpty) {
    // Channels 10 and 15 lie below a count of 16, but 20 and 25 do not, so the last two default
    // places have no name to show.
    device.files.channelCount = 16;
    EXPECT_EQ(planeOf(showChannelNotAvailable), noticeWith({"CH10", "CH15", "", ""}));
}

}  // namespace
