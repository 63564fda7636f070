// The shipped town as the build makes it: its store loads in the instrument and the map shows
// its streets in their classes' colours and its outlines; its drive runs along its streets,
// a point a second.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/xml_input.hpp>
#include <osmium/visitor.hpp>
#include <regex>
#include <sstream>

#include "device_fixture.h"
#include "display/framebuffer.h"
#include "instrument/startup_load.h"
#include "map/map.h"
#include "map/map_window.h"
#include "runtime/device_state.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTown = LUMETRA_TOWN_DIR;
// The town's 0,0 in the description's origin line.
constexpr double kOriginLat = 45.03;
constexpr double kOriginLon = 6.95;
// Lumetra Avenue runs east-west through the origin; Station Road north from it.
constexpr uint8_t kArterial = 13;     // classes 3 and 4: the avenue is primary
constexpr uint8_t kCollector = 14;    // classes 5..8: Station Road is secondary
constexpr uint8_t kResidential = 15;  // class 9
constexpr uint8_t kOutline = 11;

class TownMapTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_TRUE(fs::exists(kTown / "filestore/map/Lumetra_Town.inf")) << "the town target builds it";
        for (const fs::directory_entry& e : fs::directory_iterator(kTown / "filestore")) {
            fs::copy(e.path(), scratch / e.path().filename(), fs::copy_options::recursive);
        }
        startupLoad();
        device.brightnessFactor = 1.0;
        initPalette();
        initDrawingState();
        device.OperationMode = 3;
        setMapWindow(0, 38, 239, 302);
        resetMapForModeEntry();
    }

    void drawAt(double lat, double lon, int32_t zoom) {
        const MapPoint p = mercatorProject(lat, lon);
        device.map.zoom = zoom;
        device.map.heading = 0;
        device.map.autoFollow = 0;
        device.map.mapCentre = p;
        prepareMapView();
        clearScreen();
        drawMap();
    }

    int count(uint8_t colour) const {
        int n = 0;
        for (int y = 39; y <= 301; ++y) {
            for (int x = 1; x <= 238; ++x) n += indexAt(x, y) == colour;
        }
        return n;
    }

    // The colour is drawn within 3 pixels of (x, y).
    bool near(int x, int y, uint8_t colour) const {
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                if (indexAt(x + dx, y + dy) == colour) return true;
            }
        }
        return false;
    }

    // The screen point of a point of the town, in metres east and north of its origin, with
    // the view at the origin: the map's metres are the town's stretched by 1/cos(latitude).
    static std::pair<int, int> screenOf(double east, double north, int32_t zoom) {
        const double stretch = 1.0 / std::cos(kOriginLat * 0.017453292519943295);
        return {119 + static_cast<int>(std::lround(east * stretch / (1 << zoom))),
                170 + static_cast<int>(std::lround(north * stretch / (1 << zoom)))};
    }
};

TEST_F(TownMapTest, TheTownIsTheOnlyMapListed) {
    ASSERT_EQ(device.files.mapCount, 1);
    EXPECT_STREQ(device.files.mapNames[0], "Lumetra_Town");
}

TEST_F(TownMapTest, StreetsShowInTheirClassesColours) {
    drawAt(kOriginLat, kOriginLon, 2);
    ASSERT_EQ(device.map.noMap, 0);
    // The avenue west of the centre, Station Road north of it, Mill Road 300 m north and Elm
    // Street 300 m east.
    const auto avenue = screenOf(-200, 0, 2);
    const auto station = screenOf(0, 150, 2);
    const auto mill = screenOf(-150, 300, 2);
    const auto elm = screenOf(300, 150, 2);
    EXPECT_TRUE(near(avenue.first, avenue.second, kArterial));
    EXPECT_TRUE(near(station.first, station.second, kCollector));
    EXPECT_TRUE(near(mill.first, mill.second, kResidential));
    EXPECT_TRUE(near(elm.first, elm.second, kResidential));
    EXPECT_FALSE(near(screenOf(-150, 150, 2).first, screenOf(-150, 150, 2).second, kResidential))
        << "no street in the park";
    EXPECT_GT(count(kArterial), 300);
    EXPECT_GT(count(kResidential), 300);
    EXPECT_EQ(count(kOutline), 0) << "outlines vanish at zoom 2";
    // Close up the houses along the avenue and the labels show.
    drawAt(kOriginLat, kOriginLon, 0);
    EXPECT_GT(count(kOutline), 200);
    EXPECT_GT(count(0), 60);
}

struct TrackPoint {
    double lat;
    double lon;
    std::string time;
};

std::vector<TrackPoint> readTrack(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    EXPECT_NE(text.find("<gpx version=\"1.1\""), std::string::npos);
    const std::regex point("<trkpt lat=\"([-0-9.]+)\" lon=\"([-0-9.]+)\"><time>([^<]+)</time></trkpt>");
    std::vector<TrackPoint> points;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), point); m != std::sregex_iterator(); ++m) {
        points.push_back({std::stod((*m)[1]), std::stod((*m)[2]), (*m)[3]});
    }
    return points;
}

// The streets of the town's extract as segments in the map's metres.
struct StreetSegments : osmium::handler::Handler {
    std::vector<std::pair<MapPoint, MapPoint>> segments;
    void way(const osmium::Way& way) {
        if (way.tags().get_value_by_key("highway") == nullptr) return;
        for (size_t i = 0; i + 1 < way.nodes().size(); ++i) {
            const osmium::Location a = way.nodes()[i].location();
            const osmium::Location b = way.nodes()[i + 1].location();
            segments.emplace_back(mercatorProject(a.lat(), a.lon()), mercatorProject(b.lat(), b.lon()));
        }
    }
};

double distanceToSegment(const MapPoint& p, const MapPoint& a, const MapPoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

TEST(TownDriveTest, TheDriveRunsAlongTheStreetsAtTenMetresASecond) {
    const std::vector<TrackPoint> track = readTrack(kTown / "town.gpx");
    ASSERT_GE(track.size(), 120u) << "at least two minutes";
    ASSERT_LE(track.size(), 600u) << "at most ten minutes";
    EXPECT_EQ(track.front().time, "2027-01-04T09:00:00Z");

    osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location> index;
    osmium::handler::NodeLocationsForWays<decltype(index)> locations{index};
    StreetSegments streets;
    osmium::io::Reader reader{(kTown / "town.osm").string()};
    osmium::apply(reader, locations, streets);
    reader.close();
    ASSERT_GT(streets.segments.size(), 20u);

    for (size_t i = 0; i < track.size(); ++i) {
        const MapPoint p = mercatorProject(track[i].lat, track[i].lon);
        double nearest = 1e9;
        for (const auto& [a, b] : streets.segments) nearest = std::min(nearest, distanceToSegment(p, a, b));
        EXPECT_LE(nearest, 2.0) << "point " << i << " lies off the streets";
        if (i == 0) continue;
        // The ground distance, over a flat map of the town.
        const double east = (track[i].lon - track[i - 1].lon) * 111319.491 *
                            std::cos(kOriginLat * 0.017453292519943295);
        const double north = (track[i].lat - track[i - 1].lat) * 111132.954;
        const double step = std::hypot(east, north);
        EXPECT_LE(step, 10.01) << "point " << i;
        if (i + 1 < track.size()) {
            EXPECT_GE(step, 7.0) << "point " << i << " (a corner shortens a step)";
        }
    }
    // A point every second.
    for (size_t i = 1; i < track.size(); ++i) {
        const int before = std::stoi(track[i - 1].time.substr(14, 2)) * 60 + std::stoi(track[i - 1].time.substr(17, 2));
        const int now = std::stoi(track[i].time.substr(14, 2)) * 60 + std::stoi(track[i].time.substr(17, 2));
        EXPECT_EQ(now - before, 1) << track[i].time;
    }
}

}  // namespace
