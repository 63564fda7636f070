// The status strip: clock and date boxes, the LTE box and the signal icon.
#include "detector/status_strip.h"

#include <gtest/gtest.h>

#include "display/lines.h"
#include "workorders/work_order_fixture.h"

namespace {

FixClock clockAt(int hour, int minute, int second) {
    // The date is always 2 March 2026, with a day and month that differ so that swapping them
    // shows. Hour 255 fits the byte and means no time.
    FixClock c{};
    c.year = 2026;
    c.month = 3;
    c.day = 2;
    c.hour = static_cast<uint8_t>(hour);
    c.minute = static_cast<uint8_t>(minute);
    c.second = static_cast<uint8_t>(second);
    return c;
}

class StatusStripTest : public WorkOrderTest {
protected:
    // A framed box of `width` filled with `fill` at (x, y) with `text` from x + dx.
    std::vector<uint8_t> boxWith(int x, int y, int width, uint8_t fill, int dx, const char* text) {
        // The frame uses the same corners as the fill and is drawn over its edge. Without a text
        // only the empty box remains.
        return planeOf([&] {
            fillRect(x, y, x + width, y + 14, fill);
            frameRect(x, y, x + width, y + 14, 0);
            if (text) drawText(x + dx, y, 0, text);
        });
    }
};

TEST_F(StatusStripTest, TimeBoxAddsTheOffsetOnceAndKeepsTwoDigits) {
    // The hour wraps both ways: 8 - 9 = -1 becomes 23, and 22 + 3 = 25 becomes 1. Adding -2 twice
    // would show 04 instead of 06.
    struct Case {
        int offset;
        int hour;
        const char* text;
    } cases[] = {{0, 8, "08:05:09"},
                 {-2, 8, "06:05:09"},
                 {-9, 8, "23:05:09"},
                 {3, 22, "01:05:09"},
                 {0, 0, "00:05:09"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        device.settings.clockOffsetHours = static_cast<int16_t>(c.offset);
        EXPECT_EQ(planeOf([&] { drawTimeBox(0, 19, clockAt(c.hour, 5, 9)); }),
                  boxWith(0, 19, 68, 1, 2, c.text));
    }
}

TEST_F(StatusStripTest, NoTimeAndNoDateLeaveTheBoxesEmpty) {
    EXPECT_EQ(planeOf([&] { drawTimeBox(0, 19, clockAt(255, 0, 0)); }),
              boxWith(0, 19, 68, 1, 2, nullptr));
    // The time and year stay valid, so the day and month of 255 are what keep the date box empty.
    FixClock invalid = clockAt(1, 2, 3);
    invalid.day = 255;
    invalid.month = 255;
    EXPECT_EQ(planeOf([&] { drawDateBox(155, 19, invalid); }), boxWith(155, 19, 84, 1, 2, nullptr));
}

TEST_F(StatusStripTest, DateBoxShowsDayMonthAndYear) {
    EXPECT_EQ(planeOf([&] { drawDateBox(155, 19, clockAt(1, 2, 3)); }),
              boxWith(155, 19, 84, 1, 2, "02.03.2026"));
}

TEST_F(StatusStripTest, LteBoxOnlyWhileTheMeasurementIsOn) {
    const auto blank = planeOf([] {});
    device.settings.lteLevel = 0;
    EXPECT_EQ(planeOf([&] { drawLteBox(68, 19); }), blank);
    device.settings.lteLevel = 1;
    // The strip's boxes share their border columns: the time box ends at 68, where this one
    // starts, and 68 + 87 = 155 is where the date box starts.
    EXPECT_EQ(planeOf([&] { drawLteBox(68, 19); }), boxWith(68, 19, 87, 6, 6, "LTE~-65~dBm"));
}

TEST_F(StatusStripTest, SignalIconShowsTheBarsUnlessLookingForSignal) {
    // Count the inked columns right of the antenna: one per bar.
    auto barColumns = [this] {
        // The antenna reaches to column 226, so counting starts at 227. The break counts a column
        // once, however tall its bar is.
        int n = 0;
        for (int x = 227; x < 240; ++x) {
            for (int y = 300; y < 320; ++y) {
                if (indexAt(x, y) == 0) {
                    ++n;
                    break;
                }
            }
        }
        return n;
    };
    for (int bars : {4, 5}) {
        device.world.signalBars = static_cast<uint8_t>(bars);
        // Cleared in each round, or the ink of the round before would be counted again.
        clearScreen();
        drawSignalIcon(220, 317);
        EXPECT_EQ(barColumns(), bars);
        // The antenna: its top bar and its two-pixel mast.
        EXPECT_EQ(indexAt(215, 317), 0);
        EXPECT_EQ(indexAt(226, 317), 0);
        EXPECT_EQ(indexAt(220, 307), 0);
        EXPECT_EQ(indexAt(221, 307), 0);
        // One row below the mast is still background, so the mast ends at 307.
        EXPECT_EQ(indexAt(220, 306), 1);
    }
    // signalBars is still 5 from the last round, so the flag alone removes the bars. The antenna
    // stays.
    device.workOrders.lookingForSignal = 1;
    clearScreen();
    drawSignalIcon(220, 317);
    EXPECT_EQ(barColumns(), 0);
    EXPECT_EQ(indexAt(220, 310), 0);
}

TEST_F(StatusStripTest, SignalIconIsNotCutByTheMapWindow) {
    device.world.signalBars = 5;
    // The window covers rows 48 to 288, and the icon stands above it at about 307 to 317. Clipped
    // to this window, the icon would leave no pixel.
    device.display.drawWindow = {0, 48, 239, 288};
    drawSignalIcon(220, 317);
    EXPECT_EQ(indexAt(216, 316), 0);  // first pixel of the left stroke
    EXPECT_EQ(indexAt(225, 316), 0);
}

}  // namespace
