/*
 * Checks the fixed decorations of a screen: the battery symbol, the title and the antenna hint.
 * The battery tests set the level in the shared device state before drawing, because the symbol
 * reads it from there. Shapes are probed pixel by pixel, while the title is compared with a whole
 * frame built from simpler drawing calls. The cleared grey differs from palette white, so a probe
 * can tell an area painted white from one left untouched.
 */
#include "display/battery.h"
#include "display/framebuffer.h"
#include "display/lines.h"
#include "display/notices.h"
#include "display/text.h"
#include "display/title.h"
#include "display_fixture.h"

namespace {

class FurnitureTest : public DisplayTest {};

struct BatteryCase {
    uint8_t level;
    int32_t edge;    // b = 30 - level div 4, the left edge of the charge
    uint8_t charge;  // its colour
};

// The edge uses integer division: 26 and 25 both give 30 - 6 = 24, yet 26 is green and 25 red. A
// level of 200 would give 30 - 50 = -20 and is held at 5, the same as 100.
TEST_F(FurnitureTest, BatteryChargeGrowsFromTheRightEdge) {
    const BatteryCase cases[] = {
        {70, 13, 3}, {100, 5, 3}, {26, 24, 3}, {25, 24, 2}, {10, 28, 2}, {200, 5, 3},
    };
    for (const BatteryCase& c : cases) {
        device.batteryLevel = c.level;
        drawBatterySymbol();
        const int level = c.level;
        for (int x = c.edge + 1; x <= 29; ++x) {
            EXPECT_EQ(pixel(x, 312), kInk[c.charge]) << "level " << level << " x " << x;
        }
        // With the edge at 5 the charge fills the whole inside, leaving no white strip to probe.
        if (c.edge > 6) {
            EXPECT_EQ(pixel(c.edge - 1, 312), kInk[1]) << level;
        }
        // The charge ends in a black line over the full height, and the outer frame stays intact
        // around it.
        for (int y = 307; y <= 317; ++y) {
            EXPECT_EQ(pixel(c.edge, y), kInk[0]) << level;
            EXPECT_EQ(pixel(5, y), kInk[0]);
            EXPECT_EQ(pixel(30, y), kInk[0]);
        }
        for (int x = 5; x <= 30; ++x) {
            EXPECT_EQ(pixel(x, 307), kInk[0]);
            EXPECT_EQ(pixel(x, 317), kInk[0]);
        }
        clearScreen();
    }
}

// Level 0 puts the edge at 30, on the right frame line, so the inside is white throughout.
TEST_F(FurnitureTest, EmptyBatteryShowsNoCharge) {
    device.batteryLevel = 0;
    drawBatterySymbol();
    EXPECT_EQ(pixel(29, 312), kInk[1]);
    EXPECT_EQ(pixel(6, 312), kInk[1]);
}

TEST_F(FurnitureTest, BatteryTerminalOnTheLeft) {
    device.batteryLevel = 70;
    drawBatterySymbol();
    for (int y = 310; y <= 314; ++y) EXPECT_EQ(pixel(2, y), kInk[0]);
    for (int x = 2; x <= 5; ++x) {
        EXPECT_EQ(pixel(x, 310), kInk[0]);
        EXPECT_EQ(pixel(x, 314), kInk[0]);
    }
    // The terminal is an outline: its inside keeps the cleared grey and is not painted white like
    // the battery's.
    EXPECT_EQ(pixel(3, 312), kCleared);
    EXPECT_EQ(pixel(1, 312), kCleared);
    EXPECT_EQ(pixel(3, 309), kCleared);
    for (const auto& [x, y] : drawnPoints()) {
        EXPECT_TRUE(x >= 2 && x <= 30 && y >= 307 && y <= 317) << x << "," << y;
    }
}

// The text is 33 columns wide, 104 to 136, whose middle is 120. The underline spans the same
// columns, one row above the text's y of 305.
TEST_F(FurnitureTest, TitleIsCentredAndUnderlined) {
    const auto expected = frameOf([] {
        hline(306, 104, 136, 0);
        drawText(104, 305, 0, "Back");
    });
    drawTitle("Back");
    EXPECT_EQ(differences(frame(), expected), 0);
    EXPECT_EQ(pixel(104, 306), kInk[0]);
    EXPECT_EQ(pixel(136, 306), kInk[0]);
    EXPECT_EQ(pixel(103, 306), kCleared);
}

TEST_F(FurnitureTest, AntennaHint) {
    drawAntennaHint();
    EXPECT_EQ(pixel(200, 315), kInk[8]);  // the arrow's point
    EXPECT_EQ(pixel(200, 316), kCleared);
    // The arrow is symmetrical about x = 200: a base of 7 columns to either side, and a shaft of 3
    // to either side.
    for (int x = 193; x <= 207; ++x) EXPECT_EQ(pixel(x, 300), kInk[8]) << x;
    for (int x = 197; x <= 203; ++x) {
        for (int y = 289; y <= 299; ++y) EXPECT_EQ(pixel(x, y), kInk[8]);
    }
    EXPECT_EQ(pixel(196, 295), kCleared);
    EXPECT_EQ(pixel(200, 288), kCleared);
    // "Antenna" is 56 wide, so it starts at 172; the top of the "A" is in columns 3 and 4.
    EXPECT_EQ(pixel(175, 281), kInk[0]);
    EXPECT_EQ(pixel(176, 281), kInk[0]);
    EXPECT_EQ(pixel(174, 281), kCleared);
}

}  // namespace
