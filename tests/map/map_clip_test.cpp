// Cutting polylines to a rectangle.
#include "map/map_clip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs short polylines through clipPolyline against a fixed box and compares what is left. The
// helper splits the input pairs into two coordinate arrays, then follows each run's first index
// and count into the shared point array and copies that stretch into a piece of its own. An empty
// list therefore means that no drawable run remained.
struct Piece {
    std::vector<std::pair<int32_t, int32_t>> points;
};

std::vector<Piece> clip(const std::vector<std::pair<int64_t, int64_t>>& line, Rect box) {
    std::vector<int64_t> xs, ys;
    for (auto [x, y] : line) {
        xs.push_back(x);
        ys.push_back(y);
    }
    // The static result keeps its contents between calls, so both counts are zeroed first and the
    // pieces take copies of its points.
    static ClippedLine out;
    out.pointCount = 0;
    out.runCount = 0;
    clipPolyline(xs.data(), ys.data(), static_cast<int32_t>(xs.size()), box, out);
    std::vector<Piece> pieces;
    for (int32_t r = 0; r < out.runCount; ++r) {
        Piece p;
        for (int32_t i = 0; i < out.runs[r].count; ++i) {
            const MapPoint& q = out.points[out.runs[r].first + i];
            p.points.emplace_back(q.x, q.y);
        }
        pieces.push_back(p);
    }
    return pieces;
}

using Points = std::vector<std::pair<int32_t, int32_t>>;
constexpr Rect kBox{0, 0, 100, 100};

TEST(MapClip, InsideLinesStayAndRepeatedPointsGo) {
    const auto pieces = clip({{10, 10}, {10, 10}, {50, 10}, {50, 60}, {50, 60}}, kBox);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].points, (Points{{10, 10}, {50, 10}, {50, 60}}));
}

TEST(MapClip, SegmentsAreCutAtTheEdges) {
    const auto pieces = clip({{-50, 50}, {150, 50}}, kBox);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].points, (Points{{0, 50}, {100, 50}}));
    const auto diagonal = clip({{-100, -100}, {50, 50}}, kBox);
    ASSERT_EQ(diagonal.size(), 1u);
    EXPECT_EQ(diagonal[0].points, (Points{{0, 0}, {50, 50}}));
}

TEST(MapClip, LeavingAndReenteringBreaksTheLine) {
    // The first leg is cut at y 100, the second lies wholly above the box at y 200, and the third
    // comes back in at (90, 100), which starts a new run.
    const auto pieces = clip({{10, 10}, {10, 200}, {90, 200}, {90, 10}}, kBox);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].points, (Points{{10, 10}, {10, 100}}));
    EXPECT_EQ(pieces[1].points, (Points{{90, 100}, {90, 10}}));
}

TEST(MapClip, OutsideLinesAndSinglePointsGiveNothing) {
    EXPECT_TRUE(clip({{200, 200}, {300, 300}}, kBox).empty());
    EXPECT_TRUE(clip({{-10, 50}, {-10, 60}}, kBox).empty());
    EXPECT_TRUE(clip({{50, 50}}, kBox).empty());
    EXPECT_TRUE(clip({{50, 50}, {50, 50}}, kBox).empty());
    // A corner touched by a passing line leaves one point, which is no line.
    EXPECT_TRUE(clip({{-10, 10}, {10, -10}}, kBox).empty());
}

TEST(MapClip, HugeCoordinatesAreCutIntoTheBox) {
    // 2^40 does not fit an int32, while the clipped points must.
    const int64_t far = int64_t{1} << 40;
    const auto pieces = clip({{-far, 50}, {far, 50}, {far, -far}}, kBox);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].points, (Points{{0, 50}, {100, 50}}));
    // Here x gains only 1 over 2^41 rows and is about 50.5 inside the box, so only the bounds are
    // checked, not the rounding.
    const auto steep = clip({{50, -far}, {51, far}}, kBox);
    ASSERT_EQ(steep.size(), 1u);
    for (auto [x, y] : steep[0].points) {
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 100);
        EXPECT_GE(y, 0);
        EXPECT_LE(y, 100);
    }
}

}  // namespace
