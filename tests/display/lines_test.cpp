/*
 * Checks straight lines, dotted lines, frames and filled rectangles by reading back which points
 * changed. The end coordinates are inclusive, a range that ends below its start draws nothing, and
 * parts off the screen are cut away. The expected point lists follow the order of drawnPoints:
 * rows from the bottom up, and left to right within a row.
 */
#include <set>

#include "display/framebuffer.h"
#include "display/lines.h"
#include "display_fixture.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

class LinesTest : public DisplayTest {};

// Reversed ends are not swapped. The two rectangles are each reversed in one direction only, so
// both directions have to be tested.
TEST_F(LinesTest, RangesEndingBelowTheirStartDrawNothing) {
    vline(20, 10, 5, 0);
    hline(20, 10, 5, 0);
    fillRect(10, 10, 5, 20, 0);
    fillRect(5, 20, 10, 10, 0);
    dottedVline(20, 10, 5, 0);
    dottedHline(20, 10, 5, 0);
    EXPECT_EQ(drawnCount(), 0);
}

TEST_F(LinesTest, SinglePixelFillRect) {
    fillRect(5, 5, 5, 5, 2);
    EXPECT_EQ(drawnPoints(), (Points{{5, 5}}));
    EXPECT_EQ(pixel(5, 5), kInk[2]);
    EXPECT_EQ(indexAt(5, 5), 2);
}

// The first argument is the fixed coordinate: x for vline, y for hline. The next two are the range
// along the line.
TEST_F(LinesTest, LinesAreInclusiveAtBothEnds) {
    vline(7, 3, 5, 0);
    EXPECT_EQ(drawnPoints(), (Points{{7, 3}, {7, 4}, {7, 5}}));
    clearScreen();
    hline(9, 2, 4, 0);
    EXPECT_EQ(drawnPoints(), (Points{{2, 9}, {3, 9}, {4, 9}}));
}

struct DottedCase {
    bool vertical;
    int32_t from, to;
    std::set<int> expected;  // positions along the line that are drawn
};

// The dots are counted from the given start, even when it is off the screen: -3 leads to -3, -1,
// 1, 3, of which 1 and 3 show. Moving the start to 0 first would wrongly give 0 and 2.
TEST_F(LinesTest, DottedLinesDrawEverySecondPixelFromTheStart) {
    const DottedCase cases[] = {
        {false, 0, 3, {0, 2}},         {false, 5, 5, {5}},      {false, 4, 9, {4, 6, 8}},
        {false, -3, 3, {1, 3}},  // the dots keep their places when the start is off screen
        {false, 236, 400, {236, 238}}, {true, 5, 9, {5, 7, 9}}, {true, -4, 2, {0, 2}},
        {true, 317, 319, {317, 319}},
    };
    for (const DottedCase& c : cases) {
        clearScreen();
        if (c.vertical) {
            dottedVline(30, c.from, c.to, 0);
        } else {
            dottedHline(30, c.from, c.to, 0);
        }
        std::set<int> drawn;
        for (const auto& [x, y] : drawnPoints()) {
            // The other coordinate must stay at 30, since the set below holds only positions along
            // the line.
            EXPECT_EQ(c.vertical ? x : y, 30);
            drawn.insert(c.vertical ? y : x);
        }
        EXPECT_EQ(drawn, c.expected)
            << (c.vertical ? "vertical " : "horizontal ") << c.from << ".." << c.to;
    }
}

TEST_F(LinesTest, FrameRectDrawsOnlyThePerimeter) {
    frameRect(10, 20, 30, 40, 8);
    // Two full sides of 21 pixels, and two of 21 less the shared corners, 19 each: 80 in all.
    EXPECT_EQ(drawnCount(), 2 * 21 + 2 * 19);
    for (int x : {10, 30}) {
        for (int y = 20; y <= 40; ++y) EXPECT_EQ(pixel(x, y), kInk[8]) << x << "," << y;
    }
    for (int y : {20, 40}) {
        for (int x = 10; x <= 30; ++x) EXPECT_EQ(pixel(x, y), kInk[8]) << x << "," << y;
    }
    EXPECT_EQ(pixel(11, 21), kCleared);
    EXPECT_EQ(pixel(29, 39), kCleared);
}

TEST_F(LinesTest, FillRectCoversTheRectangleAndItsIndices) {
    fillRect(10, 20, 19, 24, 13);
    EXPECT_EQ(drawnCount(), 10 * 5);
    for (int y = 20; y <= 24; ++y) {
        for (int x = 10; x <= 19; ++x) {
            EXPECT_EQ(pixel(x, y), kInk[13]);
            EXPECT_EQ(indexAt(x, y), 13);
        }
    }
    // The neighbours just outside still hold the background index, 1.
    EXPECT_EQ(indexAt(9, 20), 1);
    EXPECT_EQ(indexAt(20, 24), 1);
}

// -5..2 leaves columns and rows 0 to 2, so 9 pixels; 230.. and 310.. leave 10 by 10.
TEST_F(LinesTest, FiguresReachingPastTheScreenAreCutAtItsEdges) {
    fillRect(-5, -5, 2, 2, 0);
    EXPECT_EQ(drawnCount(), 9);
    clearScreen();
    fillRect(230, 310, 1000, 1000, 0);
    EXPECT_EQ(drawnCount(), 100);
    clearScreen();
    // Lines lying wholly outside must vanish, not be moved to the nearest edge or run into the
    // neighbouring row of the buffer.
    vline(-1, 0, 319, 0);
    vline(240, 0, 319, 0);
    hline(-1, 0, 239, 0);
    hline(320, 0, 239, 0);
    EXPECT_EQ(drawnCount(), 0);
    hline(0, -100, 100000, 0);
    EXPECT_EQ(drawnCount(), 240);
}

}  // namespace
