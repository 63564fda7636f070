// Where a picture differs from the one before it.
#include "host/window/picture_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hands pairs of pictures to pictureChanges and checks the rectangles that come back. A case
// paints its points onto a copy of a one-colour picture, then checks that the points are covered,
// how many rectangles there are and how many pixels they hold. Coverage alone would also pass for
// one rectangle over the whole picture; the pixel count is what shows a tight fit.
constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 200;

bool covered(const std::vector<PixelRect>& rects, int32_t x, int32_t y) {
    for (const PixelRect& r : rects) {
        // The right and bottom edges lie outside: x 5 with width 4 covers 5 to 8.
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    }
    return false;
}

// Each case changes some pixels of a plain picture: the rectangles cover every one of them,
// and are as many and as big as said.
TEST(PictureChanges, RectanglesCoverEveryChangedPixelBandByBand) {
    struct Point {
        int32_t x, y;
    };
    struct Case {
        const char* what;
        std::vector<Point> changed;
        size_t rects;
        int32_t coveredPixels;  // in all the rectangles
    };
    // x takes the even values 0 to 38 and y those from 0 to 198, so the rectangle round them is 39
    // by 199.
    std::vector<Point> everyOtherRow;
    for (int32_t y = 0; y < kHeight; y += 2) everyOtherRow.push_back({y % kWidth, y});
    // Twenty points in column 3, from row 0 to row 190: one rectangle round them is 1 by 191.
    std::vector<Point> manyBands;
    for (int32_t y = 0; y < kHeight; y += 10) manyBands.push_back({3, y});
    std::vector<Point> corners = {{0, 0}, {kWidth - 1, kHeight - 1}};
    const Case cases[] = {
        {"nothing", {}, 0, 0},
        {"one pixel", {{17, 33}}, 1, 1},
        {"two in a row", {{5, 4}, {30, 4}}, 1, 26},
        {"a few rows apart: one band", {{5, 10}, {8, 15}}, 1, 4 * 6},
        {"far apart: two bands", {{5, 10}, {8, 40}}, 2, 2},
        {"the two corners", corners, 2, 2},
        {"every other row: one band", everyOtherRow, 1, (kWidth - 1) * (kHeight - 1)},
        {"six bands", {manyBands.begin(), manyBands.begin() + 6}, 6, 6},
        {"more bands than are shown apart: the rectangle round them", manyBands, 1, 191},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> before(static_cast<size_t>(kWidth) * kHeight, 0x204060);
        std::vector<uint32_t> after = before;
        for (const Point& p : c.changed) after[static_cast<size_t>(p.y) * kWidth + p.x] = 0xFFFFFF;
        const std::vector<PixelRect> rects =
            pictureChanges(before.data(), after.data(), kWidth, kHeight);
        for (const Point& p : c.changed) EXPECT_TRUE(covered(rects, p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(rects.size(), c.rects);
        int32_t pixels = 0;
        for (const PixelRect& r : rects) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, kWidth);
            EXPECT_LE(r.y + r.height, kHeight);
            // A pixel shared by two rectangles counts twice, so an overlap shows in the sum.
            pixels += r.width * r.height;
        }
        EXPECT_EQ(pixels, c.coveredPixels);
    }
}

}  // namespace
