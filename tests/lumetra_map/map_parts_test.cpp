// The converter's parts on cases the small extracts do not reach: a street that leaves a tile
// and comes back, an outline round a tile's corner, the spelling of single letters.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "name_text.h"
#include "tile_cutter.h"
#include "tile_encoding.h"
#include "tile_set.h"

namespace {

// Covers 0 to 100 both ways, so a cut point is known by a coordinate of 0 or 100.
const MetreBox kBox{0, 0, 100, 100};

// Followed along its way, the line leaves at (100, 50), turns outside, comes back at (100, 80) and
// leaves through the top at (50, 100). The part outside must not be joined up along the edge. The
// last line's northings span the box, but it stays west of it throughout.
TEST(TileCutterTest, ALineThatLeavesAndComesBackGivesTwoPieces) {
    const std::vector<PointRun> pieces =
        clipLine({{10, 50}, {150, 50}, {150, 80}, {50, 80}, {50, 200}}, kBox);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], (PointRun{{10, 50}, {100, 50}}));
    EXPECT_EQ(pieces[1], (PointRun{{100, 80}, {50, 80}, {50, 100}}));
    EXPECT_TRUE(clipLine({{-50, -50}, {-10, 200}}, kBox).empty());
}

// The ring surrounds the box's corner (100, 100), which is none of its own points, so the clipping
// has to add it or the outline would be cut off aslant.
TEST(TileCutterTest, ARingRoundTheCornerKeepsTheCornerAndCloses) {
    const PointRun part = clipRing({{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}}, kBox);
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(part.front(), part.back());
    PointRun corners(part.begin(), part.end() - 1);
    // Where the clipped ring begins and which way it runs are left open, so the corners are
    // compared in sorted order.
    std::sort(corners.begin(), corners.end(),
              [](const MetrePoint& a, const MetrePoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    EXPECT_EQ(corners, (PointRun{{50, 50}, {50, 100}, {100, 50}, {100, 100}}));
    EXPECT_TRUE(clipRing({{200, 200}, {300, 200}, {300, 300}, {200, 200}}, kBox).empty());
}

TEST(TileCutterTest, RunsOfAtMostTheLimitMeetEndToStart) {
    PointRun run;
    for (int i = 0; i < 10; ++i) run.push_back({i, 0});
    // Ten points with a limit of 4 give 0 to 3, 3 to 6 and 6 to 9: each run after the first
    // repeats one point and adds three.
    const std::vector<PointRun> runs = splitRun(run, 4);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].front().x, 0);
    EXPECT_EQ(runs[0].back().x, 3);
    EXPECT_EQ(runs[1].front().x, 3);
    EXPECT_EQ(runs[2].back().x, 9);
    // A single point draws no line, so it gives no run at all.
    EXPECT_EQ(splitRun(PointRun{{1, 1}}, 4).size(), 0u);
}

// The tiles of a few streets across four tiles, written with a spill bound of `spillBytes`.
TileFiles tilesSpilledAt(size_t spillBytes, const std::string& folder) {
    TileSet set;
    set.spillFolder = folder;
    set.spillBytes = spillBytes;
    std::string error;
    // The streets run from 775000 to 786600 m east and lie between about 5594600 and 5606700 m
    // north, so together they cross the edges at 780000 and 5600000. The classes go round from 1
    // to 15.
    for (int i = 0; i < 40; ++i) {
        TileObject street;
        street.isRoad = true;
        street.classOrKind = static_cast<uint8_t>(1 + i % 15);
        street.name = "Street " + std::to_string(i);
        for (int k = 0; k < 30; ++k) {
            street.xs.push_back(775000 + 400 * k);
            street.ys.push_back(5595000 + 300 * i - 13 * k);
        }
        EXPECT_TRUE(addObject(set, street, error)) << error;
    }
    TileFiles files;
    TileSetCounts counts;
    // The writer keeps each tile's bytes under its path instead of writing a file, so two runs can
    // be compared whole. Returning true reports success.
    EXPECT_TRUE(writeTiles(
        set,
        [&files](const std::string& path, const std::vector<uint8_t>& bytes, std::string&) {
            files[path] = bytes;
            return true;
        },
        counts, error))
        << error;
    EXPECT_EQ(counts.tiles, static_cast<int64_t>(files.size()));
    return files;
}

TEST(TileSetTest, TilesSpilledToFilesComeOutAsTheyWouldFromMemory) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lumetra-map-spill-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The bound of 1 GiB is far more than forty streets need, so this run stays in memory, while
    // the bound of one byte below is passed by the first street. Equal results mean that spilling
    // changes neither the order nor the bytes.
    const TileFiles held = tilesSpilledAt(size_t{1} << 30, folder.string());
    const TileFiles spilled = tilesSpilledAt(1, folder.string());
    EXPECT_GE(held.size(), 4u);
    EXPECT_EQ(spilled, held);
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the spill files are read and removed";
    std::filesystem::remove_all(folder);
}

TEST(NameTextTest, LettersAreSpelledInTheFont) {
    // An ASSERT, so no spelling is tried on a table that is out of order.
    ASSERT_TRUE(labelTableIsSorted());
    // One letter may become two, as with ß, Æ and Þ. A character without a spelling gives one
    // question mark however many bytes it has: the two of 東京 take six bytes. Bytes that are no
    // valid UTF-8 give one mark each, so the overlong three-byte form gives three.
    const std::pair<const char*, const char*> cases[] = {
        {"Champs-Élysées", "Champs-Elysees"},
        {"Straße", "Strasse"},
        {"Łąka", "Laka"},
        {"Ærøskøbing", "AEroskobing"},
        {"Þingvellir", "Thingvellir"},
        {"O’Connell – Quay", "O'Connell - Quay"},
        {"東京 Road", "?? Road"},
        {"bad \xC3 byte", "bad ? byte"},
        {"over\xE0\x80\xAFlong", "over???long"},
        {"  padded  ", "padded"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(labelText(in), out) << in;
}

}  // namespace
