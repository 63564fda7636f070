// The leak box and the close-leak notices of the detector's map display.
#include "workorders/leak_map_display.h"

#include <gtest/gtest.h>

#include <string>

#include "work_order_fixture.h"

namespace {

// Makes a record with three band levels in dB, all marked valid. The other fields stay zero, so a
// test that needs a status or a comment sets it afterwards.
LeakRecord leakWith(int32_t id, int16_t l0, int16_t l1, int16_t l2) {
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
    // Values are padded to four places, as in " 707" and "   3". The five digits of 10000 take one
    // more and push the unit to the right.
    EXPECT_EQ(planeOf([&] { drawLeakBox(leak); }),
              leakBoxWith(0, "ID: 11", "AERO: 707~\001V/m ", "MID :10000~\001V/m ",
                          "LTE :   3~\001V/m "));
    // -25 dB: 56 uV/m, two blanks.
    EXPECT_EQ(
        planeOf([&] { drawLeakBox(leakWith(5, -25, -25, -25)); }),
        leakBoxWith(0, "ID: 5", "AERO:  56~\001V/m ", "MID :  56~\001V/m ", "LTE :  56~\001V/m "));
}

TEST_F(LeakDisplayTest, LeakWithoutNumberAndInvalidBand) {
    // 0 dB is the reference of 1000, and -8 dB gives 10^-0.4 * 1000 = 398. A leak id of 0 shows
    // "updating leak" in colour 2 instead of a number.
    LeakRecord leak = leakWith(0, 0, -8, -90);
    // With validity 0 the band shows dashes, whatever its level.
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
    // Indices count from 0: this picks the second work order, whose comment 1 in turn picks the
    // second text. Both lie within the counts set above.
    device.world.currentWorkOrder = 1;

    // Only the level and code lines differ between the checks; the rest of the screen is fixed.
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
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 1);

    // A comment index past the list shows no text rather than what lies beyond it.
    device.files.workOrderList[1].comment = 2;
    // Index 2 equals commentCount and is the first one past the list. The text put there would
    // appear if the drawing did not check the count.
    std::strcpy(device.files.commentList[2], "stale text");
    EXPECT_EQ(planeOf(drawCloseLeakQuestion), expected("Level: Closed<10", "Code:"));
}

TEST_F(LeakDisplayTest, CloseRefusalShowsTwoRedLines) {
    const auto shown = planeOf(drawCloseRefusal);
    const auto expected = planeOf([&] {
        // The two empty lines leave room in the box for the red lines, which are drawn after it
        // because its fill would cover them.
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
    // Counts pixels of colour 2 in row 190 + 5 = 195, which runs through the first red line.
    // Equality alone would also hold if the centred text left no pixels in either picture.
    for (int x = 0; x < 240; ++x) red += shown[190 * 240 + x + 240 * 5] == 2;
    EXPECT_GT(red, 0);
}

}  // namespace
