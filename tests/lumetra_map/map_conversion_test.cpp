// lumetra-map on small extracts written in the test: the tiles it writes, read back field by
// field against the projected coordinates of the extract's nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <osmium/osm/location.hpp>

#include "map/map_projection.h"
#include "map_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943278;
// The tests place nodes at a chosen easting with this radius and read them back through
// mercatorProject, so the two have to agree.
constexpr double kEarthRadius = 6378137.0;
// The tiles reach 2300 m beyond their 10 km square.
constexpr int64_t kReach = 2300;

// The Mercator easting turned round: x is the radius times the longitude in radians. For example
// 780000 / 6378137 is about 0.1223 radians, or 7.007 degrees.
double longitudeOfX(double x) {
    return x / kEarthRadius / kRadiansPerDegree;
}

// The metres of a node as the extract stores it: in steps of 1e-7 degrees.
std::pair<int64_t, int64_t> metres(double lat, double lon) {
    // Goes through osmium's own rounding first. Projecting the unrounded doubles could put a node
    // near a half metre on the other side of it, and the exact comparisons would then fail by one.
    // The constructor takes the longitude before the latitude.
    const osmium::Location stored{lon, lat};
    const MapPoint p = mercatorProject(stored.lat(), stored.lon());
    return {p.x, p.y};
}

// Gives each test a folder of its own with an empty store in it. A test builds an extract, runs
// the program over it with `convert`, and finds the result through `tile`; the paths given to the
// program are relative to that folder.
class MapConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so that no two tests of this fixture share a store.
        folder = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder / "store");
    }
    void TearDown() override { fs::remove_all(folder); }

    ProgramRun convert(const TestExtract& extract, const std::string& file,
                       std::vector<std::string> options = {}) {
        extract.write(folder / file);
        // The fixed options go in front and the extract's name last, with the test's own between
        // them: --store store --name Test --index file same.osm.pbf.
        options.insert(options.begin(), {"--store", "store", "--name", "Test"});
        options.push_back(file);
        return runMap(folder, options);
    }

    // Takes the tile's south-west corner in metres, a multiple of 10000. The folder is the 100 km
    // square and the file the tile, both in kilometres: 770000 and 5590000 give
    // 00700_05500/00770_05590.map. The divisions round towards zero, which suits corners that are
    // not negative, as all those asked for here are.
    fs::path tile(int64_t x0, int64_t y0) const {
        char name[160];
        std::snprintf(name, sizeof name, "store/map/%05lld_%05lld/%05lld_%05lld.map",
                      static_cast<long long>(x0 / 100000 * 100), static_cast<long long>(y0 / 100000 * 100),
                      static_cast<long long>(x0 / 1000), static_cast<long long>(y0 / 1000));
        return folder / name;
    }

    fs::path folder;
};

// A latitude near 45 degrees whose metres lie in the middle of a tile's row, so that only
// the tiles east and west of an edge take a street along it.
double midRowLatitude() {
    // Near 45 degrees a step of 0.001 is about 157 m of northing, so the 1000 m window cannot be
    // stepped over, and the 0.2 degrees searched span about 31 km, more than three rows.
    for (double lat = 45.0; lat < 45.2; lat += 0.001) {
        // The northing does not depend on the longitude, so 7.0 serves for any street. Beyond 4500
        // m from either edge a node is well clear of the 2300 m that the next rows reach in.
        const int64_t into = metres(lat, 7.0).second % 10000;
        if (into > 4500 && into < 5500) return lat;
    }
    ADD_FAILURE() << "no latitude in the middle of a row";
    return 45.0;
}

// The street has to appear in both tiles, each with its own cut end. The expected points are
// worked out here from the nodes and compared exactly, including the rounding.
TEST_F(MapConversionTest, StreetAcrossATileEdgeIsCutAtEachTilesReach) {
    const double lat = midRowLatitude();
    const int64_t edge = 780000;  // between the tiles 770 and 780 km east
    TestExtract extract;
    // The nodes lie at 774400, 779000 and 785600 m. The west tile reaches to 782300 and so holds
    // a, b and a cut between b and c. The east one reaches back to 777700 and holds a cut between
    // a and b, then b and c. The next tiles on either side begin their reach beyond a and c.
    const int64_t a = extract.node(lat, longitudeOfX(edge - 5600));
    // The latitudes differ, so the northing of a cut has to be interpolated. The 0.004 degrees are
    // about 630 m, too little to bring b within reach of the row to the north.
    const int64_t b = extract.node(lat + 0.004, longitudeOfX(edge - 1000));
    const int64_t c = extract.node(lat + 0.002, longitudeOfX(edge + 5600));
    extract.way({a, b, c}, {{"highway", "primary"}, {"name", "Edge Road"}});
    const ProgramRun run = convert(extract, "edge.osm");
    ASSERT_EQ(run.status, 0) << run.err;

    const auto pa = metres(extract.nodes[0].lat, extract.nodes[0].lon);
    const auto pb = metres(extract.nodes[1].lat, extract.nodes[1].lon);
    const auto pc = metres(extract.nodes[2].lat, extract.nodes[2].lon);
    // Whole-number division drops the metres within the row and leaves the tile's southern edge.
    const int64_t row = pa.second / 10000 * 10000;
    // Where p -> q meets the vertical line at x, rounded to the metre.
    const auto cut = [](int64_t x, std::pair<int64_t, int64_t> p, std::pair<int64_t, int64_t> q) {
        // The share of the way from p to q at which x lies. For the west tile's cut it is about
        // (782300 - 779000) / (785600 - 779000), one half. p and q must differ in x.
        const double t = static_cast<double>(x - p.first) / static_cast<double>(q.first - p.first);
        return std::make_pair(x, static_cast<int64_t>(std::llround(
                                     static_cast<double>(p.second) +
                                     t * static_cast<double>(q.second - p.second))));
    };

    const ReadTile west = readTile(tile(770000, row));
    EXPECT_EQ(west.xmin, 770000);
    EXPECT_EQ(west.ymin, row);
    EXPECT_EQ(west.xmax, 780000);
    EXPECT_EQ(west.ymax, row + 10000);
    ASSERT_EQ(west.objects.size(), 1u);
    const ReadObject& w = west.objects[0];
    EXPECT_EQ(w.kind, 1);
    EXPECT_EQ(w.isRoad, 1);
    EXPECT_EQ(w.roadClass, 4);  // primary
    EXPECT_EQ(w.name, "Edge Road");
    ASSERT_EQ(w.points.size(), 3u);
    // Nodes within the reach come through untouched, though b to c goes on beyond the tile.
    EXPECT_EQ(w.points[0], pa);
    EXPECT_EQ(w.points[1], pb);
    EXPECT_EQ(w.points[2], cut(edge + kReach, pb, pc));

    const ReadTile east = readTile(tile(780000, row));
    ASSERT_EQ(east.objects.size(), 1u);
    const ReadObject& e = east.objects[0];
    ASSERT_EQ(e.points.size(), 3u);
    EXPECT_EQ(e.points[0], cut(edge - kReach, pa, pb));
    EXPECT_EQ(e.points[1], pb);
    EXPECT_EQ(e.points[2], pc);
    EXPECT_EQ(e.name, "Edge Road");

    // Nothing else: the rows north and south lie beyond the reach.
    size_t tiles = 0;
    for (const auto& [name, bytes] : folderFiles(folder / "store/map")) tiles += name.ends_with(".map");
    EXPECT_EQ(tiles, 2u);
    // The two tiles and the .inf that names the map.
    EXPECT_EQ(folderFiles(folder / "store/map").size(), 3u);
    EXPECT_EQ(readTile(tile(770000, row)).objects.size(), 1u);
    // Objects and roads are counted per tile, so this single street counts twice, while its three
    // nodes are counted once.
    EXPECT_NE(run.out.find("Test: 2 tiles, 2 objects, 2 roads, 0 names changed, 3 nodes"),
              std::string::npos)
        << run.out;
}

TEST_F(MapConversionTest, LongStreetIsSplitIntoRunsOf255PointsThatMeet) {
    const double lat = midRowLatitude();
    TestExtract extract;
    std::vector<int64_t> ids;
    // Points 10 m apart from 773000 to 775990 m, clear of the neighbours' reach, which ends at
    // 772300 and begins again at 777700. One tile therefore gets the whole street, and any split
    // comes from its length. The latitude steps of about 1.6 m survive the rounding to metres.
    for (int i = 0; i < 300; ++i) {
        ids.push_back(extract.node(lat + 0.00001 * (i % 7), longitudeOfX(773000 + 10.0 * i)));
    }
    extract.way(ids, {{"highway", "residential"}});
    const ProgramRun run = convert(extract, "long.osm");
    ASSERT_EQ(run.status, 0) << run.err;
    const int64_t row = metres(lat, 7.0).second / 10000 * 10000;
    const ReadTile t = readTile(tile(770000, row));
    ASSERT_EQ(t.objects.size(), 2u);
    // The tile lists its streets in drawing order; the pieces are kept in order.
    const ReadObject& first = t.objects[0].points.size() == 255 ? t.objects[0] : t.objects[1];
    const ReadObject& second = t.objects[0].points.size() == 255 ? t.objects[1] : t.objects[0];
    ASSERT_EQ(first.points.size(), 255u);
    // 255 and 46 make 301, one more than the nodes, because the point at index 254 ends the first
    // piece and begins the second. Without it the drawn street would have a gap.
    ASSERT_EQ(second.points.size(), 46u);
    for (int i = 0; i < 300; ++i) {
        const auto expected = metres(extract.nodes[i].lat, extract.nodes[i].lon);
        if (i < 255) {
            EXPECT_EQ(first.points[i], expected) << "point " << i;
        }
        // Overlaps the check above at 254, so the shared point is compared in both pieces.
        if (i >= 254) {
            EXPECT_EQ(second.points[i - 254], expected) << "point " << i;
        }
    }
    EXPECT_EQ(first.roadClass, 9);
    EXPECT_EQ(second.roadClass, 9);
}

TEST_F(MapConversionTest, MultipolygonGivesItsOuterAndInnerRingsAsOutlines) {
    const double lat = midRowLatitude();
    TestExtract extract;
    // Four corners, with the first id repeated at the end as a closed way needs. The calls in the
    // braces run from left to right, so the ids follow the corners round. `size` is in degrees.
    const auto square = [&](double south, double west, double size) {
        std::vector<int64_t> ring = {extract.node(south, west), extract.node(south, west + size),
                                     extract.node(south + size, west + size),
                                     extract.node(south + size, west)};
        ring.push_back(ring.front());
        return ring;
    };
    const std::vector<int64_t> outer = square(lat, 6.96, 0.01);
    const std::vector<int64_t> inner = square(lat + 0.003, 6.963, 0.003);
    // Both ways go without tags, so the water can come only from the relation's tags and not from
    // a ring mapped on its own.
    const int64_t outerWay = extract.way(outer, {});
    const int64_t innerWay = extract.way(inner, {});
    extract.relation({{outerWay, "outer"}, {innerWay, "inner"}},
                     {{"type", "multipolygon"}, {"natural", "water"}, {"name", "Lake"}});
    const ProgramRun run = convert(extract, "lake.osm.pbf");
    ASSERT_EQ(run.status, 0) << run.err;
    const int64_t row = metres(lat, 7.0).second / 10000 * 10000;
    const ReadTile t = readTile(tile(770000, row));
    ASSERT_EQ(t.objects.size(), 2u);
    // Each ring closes on its first point and holds the four corners of its square.
    const auto corners = [&](const std::vector<int64_t>& ring) {
        std::vector<std::pair<int64_t, int64_t>> ps;
        // Leaves out the repeated last id. Node ids count from one in the order the nodes were
        // added, so an id less one is the index into `nodes`.
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
            const TestExtract::Node& n = extract.nodes[static_cast<size_t>(ring[i] - 1)];
            ps.push_back(metres(n.lat, n.lon));
        }
        // Sorted, because the converter may begin a ring at another corner or go round the other
        // way. The rings themselves are sorted below for the same reason.
        std::sort(ps.begin(), ps.end());
        return ps;
    };
    std::vector<std::vector<std::pair<int64_t, int64_t>>> rings;
    for (const ReadObject& o : t.objects) {
        EXPECT_EQ(o.kind, 2);  // water
        EXPECT_EQ(o.isRoad, 0);
        EXPECT_EQ(o.roadClass, 0);
        EXPECT_EQ(o.name, "");  // outlines carry no label
        ASSERT_EQ(o.points.size(), 5u);
        EXPECT_EQ(o.points.front(), o.points.back());
        // Drops the closing point, checked just above to be the same as the first, so that four
        // corners are compared with four.
        std::vector<std::pair<int64_t, int64_t>> ps(o.points.begin(), o.points.end() - 1);
        std::sort(ps.begin(), ps.end());
        rings.push_back(ps);
    }
    std::sort(rings.begin(), rings.end());
    std::vector<std::vector<std::pair<int64_t, int64_t>>> expected = {corners(outer), corners(inner)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rings, expected);
}

TEST_F(MapConversionTest, NamesAreSpelledInTheFontsCharactersAndCounted) {
    const double lat = midRowLatitude();
    TestExtract extract;
    const auto street = [&](double north, const std::string& name) {
        extract.way({extract.node(lat + north, 6.96), extract.node(lat + north, 6.97)},
                    {{"highway", "tertiary"}, {"name", name}});
    };
    // The cases in turn: letters with a spelling of their own, where ß becomes two letters; a name
    // that needs no change; one of 300 characters, kept to its first 255; and five Cyrillic
    // letters that become five question marks, with a tab that becomes a blank.
    street(0.000, "Große Straße in Łódź, café");
    street(0.001, "Plain Street");
    street(0.002, std::string(300, 'x'));
    street(0.003, "Улица Tab\there");
    const ProgramRun run = convert(extract, "names.osm");
    ASSERT_EQ(run.status, 0) << run.err;
    const int64_t row = metres(lat, 7.0).second / 10000 * 10000;
    std::vector<std::string> names;
    for (const ReadObject& o : readTile(tile(770000, row)).objects) names.push_back(o.name);
    // Compared as a sorted set, since the tile's order is that of drawing and not that of the
    // extract.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"Grosse Strasse in Lodz, cafe", "Plain Street",
                                         std::string(255, 'x'), "????? Tab here"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // Every name but Plain Street. Cutting a name to length counts as a change too.
    EXPECT_NE(run.out.find(", 3 names changed,"), std::string::npos) << run.out;
}

TEST_F(MapConversionTest, PbfXmlAndAFileIndexGiveTheSameTiles) {
    const double lat = midRowLatitude();
    TestExtract extract;
    std::vector<int64_t> ring;
    // Twelve points of an oval round 6.99 degrees, 0.5236 being about a twelfth of a turn in
    // radians. It lies between about 777790 and 778460 m, within the reach of the tile east of
    // 780000 as well, so the outline goes into two tiles.
    for (int i = 0; i < 12; ++i) {
        ring.push_back(extract.node(lat + 0.002 * std::sin(i * 0.5236), 6.99 + 0.003 * std::cos(i * 0.5236)));
    }
    ring.push_back(ring.front());
    extract.way(ring, {{"building", "yes"}});
    extract.way({extract.node(lat, 6.95), extract.node(lat + 0.01, 7.05)},
                {{"highway", "motorway"}, {"name", "A1"}});
    extract.way({extract.node(lat, 6.95), extract.node(lat + 0.001, 6.951)}, {{"highway", "footway"}});
    ASSERT_EQ(convert(extract, "same.osm").status, 0);
    // The files after the XML run, kept as the measure for the next two. Those write the same map
    // name into the same store, so any difference comes from the input's form or the index.
    const auto fromXml = folderFiles(folder / "store/map");
    ASSERT_EQ(convert(extract, "same.osm.pbf", {"--index", "file"}).status, 0);
    EXPECT_EQ(folderFiles(folder / "store/map"), fromXml);
    // An editor's file, every id below zero, the same again.
    extract.write(folder / "edited.osm", true);
    ASSERT_EQ(runMap(folder, {"--store", "store", "--name", "Test", "edited.osm"}).status, 0);
    EXPECT_EQ(folderFiles(folder / "store/map"), fromXml);
    // Paths come with their layer only, as the narrowest class.
    ASSERT_EQ(convert(extract, "same.osm", {"--layers", "roads,paths"}).status, 0);
    // Indexed by road class, with 15 as the highest that is looked for.
    int classes[16] = {};
    int outlines = 0;
    for (const auto& [name, bytes] : folderFiles(folder / "store/map")) {
        // The folder also holds the .inf, which is no tile to read.
        if (!name.ends_with(".map")) continue;
        for (const ReadObject& o : readTile(folder / "store/map" / name).objects) {
            if (o.isRoad == 1) ++classes[o.roadClass];
            outlines += o.isRoad == 0;
        }
    }
    EXPECT_GT(classes[1], 0);   // the motorway
    EXPECT_GT(classes[15], 0);  // the footway
    EXPECT_EQ(outlines, 0);     // no buildings asked for
}

TEST_F(MapConversionTest, BoundingBoxCutsWhatLiesOutside) {
    const double lat = midRowLatitude();
    TestExtract extract;
    // This street crosses the box's eastern side at 6.97 and has to be cut there. The second lies
    // west and north of the box but within the tile's reach, so it would be a second object if the
    // box did not keep it out.
    const int64_t a = extract.node(lat, 6.96);
    const int64_t b = extract.node(lat, 6.98);
    extract.way({a, b}, {{"highway", "secondary"}});
    extract.way({extract.node(lat + 0.01, 6.90), extract.node(lat + 0.01, 6.91)},
                {{"highway", "secondary"}});
    // The box is given as west, south, east, north.
    const ProgramRun run =
        convert(extract, "box.osm", {"--bbox", "6.95,44.9,6.97," + std::to_string(lat + 0.005)});
    ASSERT_EQ(run.status, 0) << run.err;
    const int64_t row = metres(lat, 7.0).second / 10000 * 10000;
    const ReadTile t = readTile(tile(770000, row));
    ASSERT_EQ(t.objects.size(), 1u);
    ASSERT_EQ(t.objects[0].points.size(), 2u);
    EXPECT_EQ(t.objects[0].points[0], metres(lat, 6.96));
    // Only the easting of the cut end is compared: that is the coordinate the box decides.
    EXPECT_EQ(t.objects[0].points[1].first, metres(lat, 6.97).first);
}

}  // namespace
