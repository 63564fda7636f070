#include "display/arrow.h"
#include "display/circle.h"
#include "display/framebuffer.h"
#include "display/line.h"
#include "display/thick_line.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "display_fixture.h"
#include "runtime/key_codes.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

class ShapesTest : public DisplayTest {
protected:
    std::set<std::pair<int, int>> drawnSet() const {
        const Points p = drawnPoints();
        return {p.begin(), p.end()};
    }
};

TEST_F(ShapesTest, UpArrowHasItsPointAtTheGivenPosition) {
    drawArrow(120, 300, 0, KeyUp);
    EXPECT_EQ(pixel(120, 300), kInk[0]);
    EXPECT_EQ(pixel(119, 300), kCleared);
    EXPECT_EQ(pixel(121, 300), kCleared);
    EXPECT_EQ(pixel(120, 301), kCleared);
    for (int x = 113; x <= 127; ++x) EXPECT_EQ(pixel(x, 285), kInk[0]) << x;
    EXPECT_EQ(pixel(112, 285), kCleared);
    EXPECT_EQ(pixel(128, 285), kCleared);
    EXPECT_EQ(pixel(120, 284), kCleared);
    // Rows of 15, 15, 13, 13, ..., 1, 1 pixels.
    EXPECT_EQ(drawnCount(), 128);
}

struct ArrowCase {
    uint8_t direction;
    int baseX0, baseY0, baseX1, baseY1;  // the 15-pixel base, inclusive
    int beyondX, beyondY;                // the first point past the tip
};

TEST_F(ShapesTest, ArrowsOfTheFourDirections) {
    const ArrowCase cases[] = {
        {KeyUp, 93, 85, 107, 85, 100, 101},
        {KeyDown, 93, 115, 107, 115, 100, 99},
        {KeyRight, 85, 93, 85, 107, 101, 100},
        {KeyLeft, 115, 93, 115, 107, 99, 100},
    };
    for (const ArrowCase& c : cases) {
        clearScreen();
        drawArrow(100, 100, 4, c.direction);
        EXPECT_EQ(drawnCount(), 128) << "direction " << int{c.direction};
        EXPECT_EQ(pixel(100, 100), kInk[4]);
        EXPECT_EQ(pixel(c.beyondX, c.beyondY), kCleared);
        for (int x = c.baseX0; x <= c.baseX1; ++x) {
            for (int y = c.baseY0; y <= c.baseY1; ++y) EXPECT_EQ(pixel(x, y), kInk[4]);
        }
        // One step outwards from the base there is nothing.
        const int outX = c.baseX0 == c.baseX1 ? c.baseX0 + (c.baseX0 < 100 ? -1 : 1) : 100;
        const int outY = c.baseY0 == c.baseY1 ? c.baseY0 + (c.baseY0 < 100 ? -1 : 1) : 100;
        EXPECT_EQ(pixel(outX, outY), kCleared) << "direction " << int{c.direction};
    }
}

TEST_F(ShapesTest, ArrowOfAnUnknownDirectionDrawsNothing) {
    for (uint8_t direction : {0, 14, 19, 255}) drawArrow(100, 100, 0, direction);
    EXPECT_EQ(drawnCount(), 0);
}

TEST_F(ShapesTest, ArrowIsClippedToTheScreenRectangle) {
    device.display.screenRect = {0, 0, 119, 319};
    drawArrow(120, 300, 0, KeyUp);
    // Of each row r the columns 120 .. 127 - r div 2 are cut away: 72 of the 128 pixels.
    EXPECT_EQ(drawnCount(), 56);
    for (const auto& [x, y] : drawnPoints()) EXPECT_LE(x, 119);
    clearScreen();
    device.display.screenRect = {0, 0, 239, 319};
    drawArrow(120, 5, 0, KeyUp);  // the base would lie at y -10
    EXPECT_EQ(pixel(120, 5), kInk[0]);
    for (const auto& [x, y] : drawnPoints()) EXPECT_GE(y, 0);
}

TEST_F(ShapesTest, LineRoundsEveryPointToTheNearestRow) {
    drawLine(0, 0, 10, 3, 0);
    const int expectedY[11] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3};
    Points expected;
    for (int x = 0; x <= 10; ++x) expected.emplace_back(x, expectedY[x]);
    std::sort(expected.begin(), expected.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a < b; });
    EXPECT_EQ(drawnPoints(), expected);
}

TEST_F(ShapesTest, SteepLineWalksAlongY) {
    drawLine(0, 0, 3, 10, 0);
    const int expectedX[11] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3};
    EXPECT_EQ(drawnCount(), 11);
    for (int y = 0; y <= 10; ++y) EXPECT_EQ(pixel(expectedX[y], y), kInk[0]) << y;
}

TEST_F(ShapesTest, LineUsesSinglePrecisionSlopes) {
    // 13/22 and 15/22 in single precision put these half-way points on the other side of
    // the rounding threshold than the exact values would.
    drawLine(0, 0, 22, 13, 0);
    EXPECT_EQ(pixel(11, 6), kInk[0]);
    EXPECT_EQ(pixel(11, 7), kCleared);
    clearScreen();
    drawLine(0, 0, 22, 15, 0);
    EXPECT_EQ(pixel(11, 8), kInk[0]);
    EXPECT_EQ(pixel(11, 7), kCleared);
}

TEST_F(ShapesTest, LineKeepsItsInterceptAndSumsInSinglePrecision) {
    // Slope 11/14 and intercept 83 - 24 k as 32-bit numbers (0.785714269, 64.1428528): at x 31
    // the point sums to 88.4999924 and stays on row 88, where the exact 88.5 would go up; at
    // x 45 it sums to exactly 99.5 and goes up, where a double-precision sum leaves 99.4999924.
    // The steep line is the same line with x and y exchanged.
    drawLine(24, 83, 52, 105, 0);
    EXPECT_EQ(pixel(31, 88), kInk[0]);
    EXPECT_EQ(pixel(31, 89), kCleared);
    EXPECT_EQ(pixel(45, 100), kInk[0]);
    EXPECT_EQ(pixel(45, 99), kCleared);
    clearScreen();
    drawLine(83, 24, 105, 52, 0);
    EXPECT_EQ(pixel(88, 31), kInk[0]);
    EXPECT_EQ(pixel(89, 31), kCleared);
    EXPECT_EQ(pixel(100, 45), kInk[0]);
    EXPECT_EQ(pixel(99, 45), kCleared);
}

TEST_F(ShapesTest, LineOfOnePointDrawsNothing) {
    drawLine(50, 50, 50, 50, 0);
    EXPECT_EQ(drawnCount(), 0);
}

TEST_F(ShapesTest, LineIsClippedToTheDrawWindow) {
    device.display.drawWindow = {5, 0, 8, 319};
    drawLine(0, 10, 20, 10, 0);
    EXPECT_EQ(drawnPoints(), (Points{{5, 10}, {6, 10}, {7, 10}, {8, 10}}));
    clearScreen();
    device.display.drawWindow = {0, 0, 239, 319};
    drawLine(-1000000, 100, 1000000, 100, 0);
    EXPECT_EQ(drawnCount(), 240);
}

TEST_F(ShapesTest, CircleOfRadiusZeroIsOnePoint) {
    drawCircle(50, 60, 0, 0, 0, 0, 239, 319);
    EXPECT_EQ(drawnPoints(), (Points{{50, 60}}));
}

TEST_F(ShapesTest, CirclesFollowTheMidpointOutline) {
    // One octant (u, v) of each circle; the other seven are its mirror images.
    const struct {
        int32_t radius;
        std::vector<std::pair<int, int>> octant;
        size_t points;
    } cases[] = {
        {3, {{0, 3}, {1, 3}, {2, 2}}, 16},
        {8, {{0, 8}, {1, 8}, {2, 8}, {3, 7}, {4, 7}, {5, 6}}, 44},
    };
    for (const auto& c : cases) {
        clearScreen();
        drawCircle(50, 60, c.radius, 0, 0, 0, 239, 319);
        std::set<std::pair<int, int>> expected;
        for (const auto& [u, v] : c.octant) {
            for (int sx : {-1, 1}) {
                for (int sy : {-1, 1}) {
                    expected.insert({50 + sx * u, 60 + sy * v});
                    expected.insert({50 + sx * v, 60 + sy * u});
                }
            }
        }
        EXPECT_EQ(expected.size(), c.points);
        EXPECT_EQ(drawnSet(), expected) << "radius " << c.radius;
    }
}

TEST_F(ShapesTest, CircleRadiusIsASigned16BitValue) {
    drawCircle(50, 60, -1, 0, 0, 0, 239, 319);
    drawCircle(50, 60, 65535, 0, 0, 0, 239, 319);  // -1 in 16 bits
    EXPECT_EQ(drawnCount(), 0);
    drawCircle(50, 60, 65536, 0, 0, 0, 239, 319);  // 0 in 16 bits
    EXPECT_EQ(drawnPoints(), (Points{{50, 60}}));
}

TEST_F(ShapesTest, CircleIsClippedToItsRectangle) {
    drawCircle(50, 60, 3, 0, 50, 60, 239, 319);
    for (const auto& [x, y] : drawnPoints()) {
        EXPECT_GE(x, 50);
        EXPECT_GE(y, 60);
    }
    EXPECT_EQ(drawnCount(), 5);  // (50,63) (51,63) (52,62) (53,61) (53,60)
    clearScreen();
    drawCircle(0, 0, 10, 0, 0, 0, 239, 319);  // three quarters lie off the screen
    for (const auto& [x, y] : drawnPoints()) EXPECT_NEAR(std::hypot(x, y), 10.0, 1.0);
}

TEST_F(ShapesTest, StraightThickLineOfWidthTwoIsThreePixelsThick) {
    drawThickLine(10, 50, 20, 50, 2.0, 0);
    EXPECT_EQ(drawnCount(), 11 * 3);
    for (int x = 10; x <= 20; ++x) {
        for (int y = 49; y <= 51; ++y) EXPECT_EQ(pixel(x, y), kInk[0]);
    }
    clearScreen();
    drawThickLine(30, 3, 30, 1, 2.0, 0);
    EXPECT_EQ(drawnCount(), 3 * 3);
    for (int x = 29; x <= 31; ++x) {
        for (int y = 1; y <= 3; ++y) EXPECT_EQ(pixel(x, y), kInk[0]);
    }
}

TEST_F(ShapesTest, DiagonalThickLineEndsAreCutSquare) {
    // The rays of the brightness symbol: width 2 from (8, 5) to (6, 3).
    drawThickLine(8, 5, 6, 3, 2.0, 0);
    const std::set<std::pair<int, int>> expected = {{6, 3}, {6, 4}, {7, 3}, {7, 4},
                                                    {7, 5}, {8, 4}, {8, 5}};
    EXPECT_EQ(drawnSet(), expected);
}

struct ThickSpan {
    int along;   // the column, or the row of a steep segment
    int lo, hi;  // the cross-section drawn there, inclusive
};

TEST_F(ShapesTest, ThickLineEndsAreCutByThePerpendicularsThroughThem) {
    // (20, 20)-(28, 24) of width 8: slope 0.5, so hA 1 and hB 4; the perpendiculars of slope -2
    // through the ends set the lower bound of the columns 19..21 and the upper one of 27..29.
    const ThickSpan rising[] = {{19, 22, 23}, {20, 20, 24}, {21, 18, 24}, {22, 17, 25},
                                {23, 17, 25}, {24, 18, 26}, {25, 18, 26}, {26, 19, 27},
                                {27, 19, 26}, {28, 20, 24}, {29, 20, 22}};
    // The falling segment, given from its right end, is the mirror image about x 24: there the
    // perpendiculars cut the opposite bounds. The steep segments are the transposes.
    const struct {
        int x0, y0, x1, y1;
        bool mirrored, steep;
    } cases[] = {
        {20, 20, 28, 24, false, false},
        {28, 20, 20, 24, true, false},
        {20, 20, 24, 28, false, true},
        {20, 28, 24, 20, true, true},
    };
    for (const auto& c : cases) {
        std::set<std::pair<int, int>> expected;
        for (const ThickSpan& s : rising) {
            const int along = c.mirrored ? 48 - s.along : s.along;
            for (int b = s.lo; b <= s.hi; ++b) {
                expected.insert(c.steep ? std::pair{b, along} : std::pair{along, b});
            }
        }
        clearScreen();
        drawThickLine(c.x0, c.y0, c.x1, c.y1, 8.0, 0);
        EXPECT_EQ(drawnSet(), expected)
            << "(" << c.x0 << ", " << c.y0 << ")-(" << c.x1 << ", " << c.y1 << ")";
    }
}

TEST_F(ShapesTest, WideSegmentKeepsWithinItsWidth) {
    drawThickLine(20, 100, 60, 100, 10.0, 0);
    EXPECT_EQ(drawnCount(), 41 * 11);
    EXPECT_EQ(pixel(20, 95), kInk[0]);
    EXPECT_EQ(pixel(60, 105), kInk[0]);
    EXPECT_EQ(pixel(19, 100), kCleared);
    EXPECT_EQ(pixel(61, 100), kCleared);

    clearScreen();
    drawThickLine(50, 50, 150, 120, 6.0, 0);
    const double dx = 100, dy = 70, length = std::hypot(dx, dy);
    for (const auto& [x, y] : drawnPoints()) {
        const double along = ((x - 50) * dx + (y - 50) * dy) / length;
        const double across = std::fabs((x - 50) * dy - (y - 50) * dx) / length;
        EXPECT_GE(along, -1.5) << x << "," << y;
        EXPECT_LE(along, length + 1.5) << x << "," << y;
        EXPECT_LE(across, 3.0 + 1.5) << x << "," << y;
    }
    for (int x = 50; x <= 150; ++x) {
        const int y = static_cast<int>(50 + (x - 50) * dy / dx);
        EXPECT_EQ(pixel(x, y), kInk[0]) << "centre line at x " << x;
    }
}

TEST_F(ShapesTest, ThickLineRejectsDegenerateInput) {
    drawThickLine(40, 40, 40, 40, 5.0, 0);
    drawThickLine(2000000001, 40, 100, 40, 5.0, 0);
    drawThickLine(-2000000001, 40, 100, 40, 5.0, 0);
    EXPECT_EQ(drawnCount(), 0);
}

TEST_F(ShapesTest, ThickLineIsClippedToTheDrawWindow) {
    device.display.drawWindow = {0, 0, 100, 100};
    drawThickLine(50, 90, 50, 200, 4.0, 0);
    for (const auto& [x, y] : drawnPoints()) EXPECT_LE(y, 100);
    EXPECT_EQ(pixel(50, 100), kInk[0]);
    EXPECT_EQ(pixel(50, 101), kCleared);
}

}  // namespace
