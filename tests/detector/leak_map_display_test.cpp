// The leak box and the close-leak notices of the detector's map display.
#include "detector/close_leak_notices.h"
#include "detector/leak_box.h"
#include "detector/leak_map_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "display/small_font.h"
#include "display/text.h"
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

// A palette index that stands for "whatever lies beneath", such as the map.
constexpr uint8_t kAnyColour = 0xFF;

// What a rectangle of the screen should show, in palette indices, built from the documented
// geometry: a fill, a frame and lines of small-font text laid over them.
class ExpectedArea {
public:
    ExpectedArea(int x0, int y0, int x1, int y1, uint8_t fill)
        : x0_(x0), y0_(y0), x1_(x1), y1_(y1), colours_((x1 - x0 + 1) * (y1 - y0 + 1), fill) {}

    void fill(int x0, int y0, int x1, int y1, uint8_t colour) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) at(x, y) = colour;
        }
    }

    void frame(uint8_t colour) {
        for (int x = x0_; x <= x1_; ++x) at(x, y0_) = at(x, y1_) = colour;
        for (int y = y0_; y <= y1_; ++y) at(x0_, y) = at(x1_, y) = colour;
    }

    // The font's glyphs from (x, y), 8 pixels a byte and 2 for "~"; a grave accent is the
    // comma one pixel right and seven up; nothing at x 240 or beyond.
    void text(int x, int y, uint8_t colour, std::string_view s) {
        for (const char ch : s) {
            if (ch == '~') {
                x += 2;
                continue;
            }
            if (ch == '`') {
                glyph(x + 1, y + 7, colour, ',');
            } else {
                glyph(x, y, colour, static_cast<uint8_t>(ch));
            }
            x += 8;
        }
    }

    // Every pixel of the rectangle on the screen in its expected palette colour.
    ::testing::AssertionResult shownBy(const std::function<uint32_t(int, int)>& pixel) const {
        int wrong = 0;
        std::string first;
        for (int y = y0_; y <= y1_; ++y) {
            for (int x = x0_; x <= x1_; ++x) {
                const uint8_t colour = colours_[index(x, y)];
                if (colour == kAnyColour || pixel(x, y) == kInk[colour]) continue;
                if (wrong++ == 0) {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is not colour " +
                            std::to_string(colours_[index(x, y)]);
                }
            }
        }
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ, first " << first;
    }

private:
    void glyph(int x, int y, uint8_t colour, uint8_t code) {
        if (code >= 128) return;
        for (int r = 0; r < 12; ++r) {
            for (int c = 0; c < 8; ++c) {
                const int px = x + c, py = y + 11 - r;
                if (((kSmallFont[code][r] >> (7 - c)) & 1) == 0 || px >= 240) continue;
                if (px >= x0_ && px <= x1_ && py >= y0_ && py <= y1_) at(px, py) = colour;
            }
        }
    }
    size_t index(int x, int y) const {
        return static_cast<size_t>((y - y0_) * (x1_ - x0_ + 1) + (x - x0_));
    }
    uint8_t& at(int x, int y) { return colours_[index(x, y)]; }

    int x0_, y0_, x1_, y1_;
    std::vector<uint8_t> colours_;
};

// The leak box: filled white over 130..239 by 33..83 and framed in the furniture's ink (8);
// the number's row at y 69, then the bands' rows at y 57, 45 and 33, all from x 132.
ExpectedArea leakBoxShowing(uint8_t idColour, std::string_view id, std::string_view aero,
                            std::string_view mid, std::string_view lte) {
    ExpectedArea box(130, 33, 239, 83, 1);
    box.frame(8);
    box.text(132, 69, idColour, id);
    box.text(132, 57, 0, aero);
    box.text(132, 45, 0, mid);
    box.text(132, 33, 0, lte);
    return box;
}

class LeakDisplayTest : public WorkOrderTest {
protected:
    ::testing::AssertionResult onScreen(const ExpectedArea& area) const {
        return area.shownBy([this](int x, int y) { return pixel(x, y); });
    }
};

TEST_F(LeakDisplayTest, LeakBoxShowsTheNumberAndEachBandsFieldStrength) {
    // Field strength v = trunc(1000 * 10^(level / 20)) uV/m, with one blank in front for each
    // of 1000, 100 and 10 that v is below.
    const struct {
        const char* why;
        LeakRecord leak;
        uint8_t idColour;
        const char *id, *aero, *mid, *lte;
    } cases[] = {
        {"-3 dB: 707.9; 20 dB: 10000, wider than the room left; -50 dB: 3.16",
         leakWith(11, -3, 20, -50), 0, "ID: 11", "AERO: 707~\001V/m ", "MID :10000~\001V/m ",
         "LTE :   3~\001V/m "},
        {"-25 dB: 56.2, below 1000 and 100", leakWith(5, -25, -25, -25), 0, "ID: 5",
         "AERO:  56~\001V/m ", "MID :  56~\001V/m ", "LTE :  56~\001V/m "},
        {"exactly 100, 10 and 1 are not below themselves: one, two and three blanks",
         leakWith(40, -20, -40, -60), 0, "ID: 40", "AERO: 100~\001V/m ", "MID :  10~\001V/m ",
         "LTE :   1~\001V/m "},
        {"0 dB is 1000 uV/m, no blank; -8 dB: 398.1; a leak without number in red",
         leakWith(0, 0, -8, -8), 2, "updating leak", "AERO:1000~\001V/m ", "MID : 398~\001V/m ",
         "LTE : 398~\001V/m "},
        {"a five-digit number", leakWith(12345, 1, 6, 26), 0, "ID: 12345", "AERO:1122~\001V/m ",
         "MID :1995~\001V/m ", "LTE :19952~\001V/m "},
    };
    for (const auto& c : cases) {
        clearScreen();
        drawLeakBox(c.leak);
        EXPECT_TRUE(onScreen(leakBoxShowing(c.idColour, c.id, c.aero, c.mid, c.lte))) << c.why;
    }
}

TEST_F(LeakDisplayTest, LeakBoxShowsDashesForABandWithoutLevel) {
    for (int band = 0; band < 3; ++band) {
        LeakRecord leak = leakWith(56, -25, -25, -25);
        leak.bandValid[band] = 0;
        std::string rows[3] = {"AERO:  56~\001V/m ", "MID :  56~\001V/m ", "LTE :  56~\001V/m "};
        rows[band] = std::string(band == 0 ? "AERO" : band == 1 ? "MID " : "LTE ") + ":  -----";
        clearScreen();
        drawLeakBox(leak);
        EXPECT_TRUE(onScreen(leakBoxShowing(0, "ID: 56", rows[0], rows[1], rows[2])))
            << "band " << band;
    }
}

TEST_F(LeakDisplayTest, LeakBoxLeavesTheScreenAroundItAlone) {
    drawLeakBox(leakWith(11, -3, 20, -50));
    // The cleared screen's grey (255) stays next to every edge of the box.
    for (int y = 32; y <= 84; ++y) EXPECT_EQ(pixel(129, y), kCleared) << y;
    for (int x = 129; x <= 239; ++x) {
        EXPECT_EQ(pixel(x, 32), kCleared) << x;
        EXPECT_EQ(pixel(x, 84), kCleared) << x;
    }
}

// A notice box with upper edge 210 and five lines: filled yellow (6) and framed in black down
// to 210 - 5 * 20 - 8 = 102, its sides (219 - w) / 2 in from the screen's edges for a widest
// line w pixels wide, line i at y 210 - 20 i, centred on x 120.
ExpectedArea noticeBox(int widest, const std::vector<std::pair<int, std::string_view>>& lines) {
    const int m = (219 - widest) / 2;
    ExpectedArea box(m, 102, 239 - m, 210, 6);
    box.frame(0);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        box.text(lines[i].first, 190 - 20 * i, 0, lines[i].second);
    }
    return box;
}

// One field of the soft-key bar between two separators (or the bar's frame), x0..x1 inside
// them: the bar's grey (9) with the label at (textX, 3) in the bar's ink.
ExpectedArea softKeyField(int x0, int x1, int textX, std::string_view label) {
    ExpectedArea field(x0, 1, x1, 18, 9);
    field.text(textX, 3, 8, label);
    return field;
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
    device.workOrders.closingLeakId = 40;

    // "Code:" and the comment's first 22 characters, 27 in all and 216 pixels wide, the widest
    // line: the box spans x 1..238. The other lines are 160, 120, 160 and 128 pixels wide.
    drawCloseLeakQuestion();
    EXPECT_TRUE(onScreen(noticeBox(216, {{40, "Press Send report to"},
                                         {60, "close leak # 40"},
                                         {40, "with below comments:"},
                                         {56, "Level: Closed<10"},
                                         {12, "Code:18.Tag door /Filter In"}})));
    // Fields of 88, 0, 0 and 32 pixels: gaps 6, 43, 43 and 28, separators at 94, 137, 179.
    EXPECT_TRUE(onScreen(softKeyField(1, 93, 3, "Send report")));
    EXPECT_TRUE(onScreen(softKeyField(180, 238, 193, "Back")));
    EXPECT_EQ(device.workOrders.reportQuestionOpen, 1);

    // A comment index past the list shows no text rather than what lies beyond it; the widest
    // line is then 160 pixels and the box spans x 29..210.
    device.files.workOrderList[1].comment = 2;
    std::strcpy(device.files.commentList[2], "stale text");
    clearScreen();
    drawCloseLeakQuestion();
    EXPECT_TRUE(onScreen(noticeBox(160, {{40, "Press Send report to"},
                                         {60, "close leak # 40"},
                                         {40, "with below comments:"},
                                         {56, "Level: Closed<10"},
                                         {100, "Code:"}})));
}

TEST_F(LeakDisplayTest, CloseRefusalShowsTwoRedLinesOverItsEmptyOnes) {
    drawCloseRefusal();
    // Lines of 0, 0, 192, 168 and 216 pixels; the red texts of 120 and 104 pixels centred on
    // x 120 at y 190 and 170, the grave accent drawn as an apostrophe.
    ExpectedArea box = noticeBox(216, {{120, ""},
                                       {120, ""},
                                       {24, "Go to walk mode or drive"},
                                       {36, "far away to assign ID"},
                                       {12, "for updating leak at server"}});
    box.text(60, 190, 2, "You can`t close");
    box.text(68, 170, 2, "updating leak");
    EXPECT_TRUE(onScreen(box));
    // Fields of 0, 0, 0 and 32 pixels: gaps 60, 60, 60 and 28, separators at 60, 120 and 180.
    EXPECT_TRUE(onScreen(softKeyField(1, 59, 0, "")));
    EXPECT_TRUE(onScreen(softKeyField(181, 238, 194, "Back")));
    EXPECT_EQ(device.workOrders.closeRefusalOpen, 1);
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

    // Text over the map: only its ink is known.
    ::testing::AssertionResult inkShown(int x, int y, uint8_t colour, std::string_view text) const {
        ExpectedArea area(x, y, std::min(239, x + 8 * static_cast<int>(text.size())), y + 11,
                          kAnyColour);
        area.text(x, y, colour, text);
        return onScreen(area);
    }
    ::testing::AssertionResult closeLeakShown() const {
        return inkShown(0, 34, 0, "1.Close leak");
    }
    ::testing::AssertionResult leakBoxFrameShown() const {
        ExpectedArea frame(130, 33, 239, 83, kAnyColour);
        frame.frame(8);
        return onScreen(frame);
    }
};

TEST_F(MapDisplayTest, HubLineGpsStateStatusStripAndSoftKeys) {
    device.gpsFix = 1;
    device.settings.lteLevel = 1;
    device.detector.displayClock = {2026, 3, 2, 8, 5, 9, 0};
    device.detector.fix.clock = {2026, 4, 7, 1, 1, 1, 0};
    drawLeakMapDisplay();
    EXPECT_TRUE(inkShown(5, 288, 0, "HUB -"));
    EXPECT_TRUE(inkShown(53, 288, 0, "Demo hub"));
    EXPECT_TRUE(inkShown(190, 288, 5, "GPS-OK"));

    // The time box over 0..68, the LTE box over 68..155 (yellow, its text from x 74) and the
    // date box over 155..239, each 15 pixels high from y 19 and framed in black, their texts
    // from 2 pixels inside; the soft-key bar's upper edge, drawn after them, is their lower one.
    ExpectedArea strip(0, 19, 239, 33, 1);
    strip.fill(68, 19, 155, 33, 6);
    for (const int x : {0, 68, 155, 239}) strip.fill(x, 19, x, 33, 0);
    strip.fill(0, 33, 239, 33, 0);
    strip.text(2, 19, 0, "08:05:09");
    strip.text(74, 19, 0, "LTE~-65~dBm");
    strip.text(157, 19, 0, "07.04.2026");
    strip.fill(0, 19, 239, 19, 8);
    EXPECT_TRUE(onScreen(strip));

    // Fields of 40, 8, 8 and 32 pixels: gaps 20, 52, 52 and 28, separators at 60, 120 and 180.
    EXPECT_TRUE(onScreen(softKeyField(1, 59, 10, "Level")));
    EXPECT_TRUE(onScreen(softKeyField(61, 119, 86, "+")));
    EXPECT_TRUE(onScreen(softKeyField(121, 179, 146, "-")));
    EXPECT_TRUE(onScreen(softKeyField(181, 238, 194, "Save")));

    // No work order and no leak in hand: neither the close key nor the leak box.
    EXPECT_FALSE(closeLeakShown());
    EXPECT_FALSE(leakBoxFrameShown());

    device.gpsFix = 0;
    drawLeakMapDisplay();
    EXPECT_TRUE(inkShown(190, 288, 2, "GPS-NO"));
}

TEST_F(MapDisplayTest, SignalIconStandsAt220317) {
    drawLeakMapDisplay();
    // The antenna's horizontal line from x 215 to 226 at y 317, its mast down from there.
    ExpectedArea antenna(215, 307, 226, 317, kAnyColour);
    antenna.fill(215, 317, 226, 317, 0);
    antenna.fill(220, 307, 220, 317, 0);
    EXPECT_TRUE(onScreen(antenna));
}

TEST_F(MapDisplayTest, NewLeakWithoutNumberGetsTheBoxAndTheCloseKey) {
    device.world.currentLeak = leakWith(0, 0, -8, -90);
    device.world.currentLeak.bandValid[2] = 0;
    drawLeakMapDisplay();
    EXPECT_TRUE(closeLeakShown());
    EXPECT_TRUE(onScreen(leakBoxShowing(2, "updating leak", "AERO:1000~\001V/m ",
                                        "MID : 398~\001V/m ", "LTE :  -----")));
}

// A drop-down list from x 0 to x1: rows 16 pixels high from `top` down, each framed in the
// furniture's ink, the cursor's row filled with that ink and its text white, the others white
// with black text, every text from x 2 one pixel above its row's lower edge.
ExpectedArea dropDown(int x1, int top, const std::vector<std::string_view>& items, int cursor) {
    const int rows = static_cast<int>(items.size());
    ExpectedArea list(0, top - 16 * rows, x1, top, 1);
    for (int k = 0; k < rows; ++k) {
        const int y1 = top - 16 * k, y0 = y1 - 16;
        list.fill(0, y0, x1, y1, k == cursor ? 8 : 1);
        list.fill(0, y1, x1, y1, 8);
        list.fill(0, y0, x1, y0, 8);
        list.fill(0, y0, 0, y1, 8);
        list.fill(x1, y0, x1, y1, 8);
        list.text(2, y0 + 1, k == cursor ? 1 : 0, items[static_cast<size_t>(k)]);
    }
    return list;
}

TEST_F(MapDisplayTest, WorkOrderBeingClosedShowsItsBoxAndItsDropDowns) {
    device.world.currentWorkOrder = 1;
    device.world.currentLeak = leakWith(0, 0, 0, 0);
    device.files.workOrderList[1].status = 3;
    device.files.workOrderList[1].comment = 1;
    drawLeakMapDisplay();
    EXPECT_TRUE(closeLeakShown());
    // The work order's box, not the current leak's: -2, -4 and -6 dB are 794, 630 and 501.
    EXPECT_TRUE(onScreen(leakBoxShowing(0, "ID: 21", "AERO: 794~\001V/m ", "MID : 630~\001V/m ",
                                        "LTE : 501~\001V/m ")));

    // The six statuses from y 129 down to 33, x 0..126, the order's status 3 as the cursor.
    device.workOrders.closingWorkOrder = 1;
    device.workOrders.closingLeakId = device.files.workOrderList[1].leakId;
    device.dropDownOpen = 1;
    drawLeakMapDisplay();
    EXPECT_TRUE(onScreen(dropDown(
        126, 129, {"Open", "Closed<20", "Closed<10", "Closed<5", "Closed<2", "Closed no leak"},
        3)));
    EXPECT_FALSE(closeLeakShown());
    // Fields of 56, 0, 0 and 72 pixels: gaps 6, 50, 50 and 6, separators at 62, 112 and 162.
    EXPECT_TRUE(onScreen(softKeyField(1, 61, 3, "Page Up")));
    EXPECT_TRUE(onScreen(softKeyField(163, 238, 165, "Page Down")));

    // The comments from y 250 down, across the screen, the order's comment 1 as the cursor.
    device.workOrders.commentMode = 1;
    drawLeakMapDisplay();
    EXPECT_TRUE(onScreen(dropDown(239, 250, {"00.No comment", "01.Defective Drop"}, 1)));
}

TEST_F(MapDisplayTest, IsolatorReplacesTheSaveKey) {
    device.workOrders.isolatorConnected = 1;
    drawLeakMapDisplay();
    // Lines of 168 and 96 pixels: the box spans x 25..214 and y 250 - 2 * 20 - 8 = 202..250.
    ExpectedArea box(25, 202, 214, 250, 6);
    box.frame(0);
    box.text(36, 230, 0, "Connected to Isolator");
    box.text(72, 210, 0, "in Walk mode");
    EXPECT_TRUE(onScreen(box));
    EXPECT_TRUE(onScreen(softKeyField(1, 59, 10, "Level")));
    EXPECT_TRUE(onScreen(softKeyField(181, 238, 194, "    ")));
}

TEST_F(MapDisplayTest, PendingConnectNoticeIsDrawnLast) {
    // The notice hangs down from row 288 over the map, so anything drawn after it could cover it.
    device.workOrders.connectionNotice = 2;
    drawLeakMapDisplay();
    EXPECT_TRUE(boxShown(288, 6, {"Connect to server:", "Demo hub", "", "Please wait"}));
}

}  // namespace
