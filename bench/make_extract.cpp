// make_extract FILE NODES: writes a made-up OpenStreetMap extract of about NODES nodes for
// lumetra-map's speed measurement (scripts/bench), with libosmium's writer: a country-size
// spread of streets (40 nodes each, every class, some names with letters beyond ASCII) and
// houses (closed ways of 4 corners), and a lake as a multipolygon for every thousand
// streets. The same NODES always gives the same file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <osmium/builder/attr.hpp>
#include <osmium/io/any_output.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace osmium::builder::attr;  // NOLINT: the builder's attribute words

constexpr int kStreetNodes = 40;
constexpr int kHouseNodes = 4;
// The area: 4 degrees of longitude by 3 of latitude, about 300 by 330 km.
constexpr double kWest = 8.0, kSouth = 46.0, kWidth = 4.0, kHeight = 3.0;
constexpr const char* kHighways[] = {"motorway", "primary", "secondary", "tertiary",
                                     "residential", "residential", "residential", "service",
                                     "unclassified", "footway"};
constexpr const char* kNames[] = {"Hauptstraße", "Rue de l'Église", "Mill Road", "Łąkowa",
                                  "Station Road", "Bahnhofstraße", "Via Roma", "High Street"};

bool isStreet(int64_t object) {
    return object % 10 < 3;
}

struct Writer {
    osmium::io::Writer out;
    osmium::memory::Buffer buffer{1 << 20, osmium::memory::Buffer::auto_grow::yes};

    explicit Writer(const char* path)
        : out(path, osmium::io::overwrite::allow, osmium::io::fsync::no) {}
    void flushIfFull() {
        if (buffer.committed() > (8u << 20)) {
            out(std::move(buffer));
            buffer = osmium::memory::Buffer{1 << 20, osmium::memory::Buffer::auto_grow::yes};
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_extract FILE NODES\n");
        return 2;
    }
    const int64_t wanted = std::atoll(argv[2]);
    Writer w(argv[1]);
    std::mt19937_64 random(20270104);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    // The nodes, object by object; each object's nodes are numbered one after the other.
    std::vector<int64_t> firstNode;
    int64_t node = 1;
    for (int64_t object = 0; node <= wanted; ++object) {
        firstNode.push_back(node);
        double lat = kSouth + kHeight * unit(random);
        double lon = kWest + kWidth * unit(random);
        if (isStreet(object)) {
            const double heading = 6.283185307 * unit(random);
            for (int i = 0; i < kStreetNodes; ++i) {
                osmium::builder::add_node(w.buffer, _id(node++), _version(1),
                                          _location(osmium::Location{lon, lat}));
                const double turn = heading + 0.3 * (unit(random) - 0.5);
                lat += 0.0003 * std::sin(turn);
                lon += 0.0004 * std::cos(turn);
            }
        } else {
            const double size = 0.0001 + 0.0002 * unit(random);
            const double corners[kHouseNodes][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (const auto& c : corners) {
                osmium::builder::add_node(
                    w.buffer, _id(node++), _version(1),
                    _location(osmium::Location{lon + size * c[1], lat + size * c[0]}));
            }
        }
        w.flushIfFull();
    }
    // The ways.
    int64_t way = 1;
    std::vector<int64_t> lakes;
    for (size_t object = 0; object < firstNode.size(); ++object) {
        std::vector<osmium::object_id_type> refs;
        const int n = isStreet(static_cast<int64_t>(object)) ? kStreetNodes : kHouseNodes;
        for (int i = 0; i < n; ++i) refs.push_back(firstNode[object] + i);
        if (isStreet(static_cast<int64_t>(object))) {
            const char* highway = kHighways[object / 10 % 10];
            osmium::builder::add_way(w.buffer, _id(way++), _version(1), _nodes(refs),
                                     _tag("highway", highway),
                                     _tag("name", kNames[object / 100 % 8]));
            if (object % 1000 == 0) lakes.push_back(way - 1);
        } else {
            refs.push_back(refs.front());
            if (object % 1000 == 5) {
                lakes.push_back(way);  // a lake's shore: an untagged closed way
                osmium::builder::add_way(w.buffer, _id(way++), _version(1), _nodes(refs));
            } else {
                osmium::builder::add_way(w.buffer, _id(way++), _version(1), _nodes(refs),
                                         _tag("building", "yes"));
            }
        }
        w.flushIfFull();
    }
    // The lakes: each a multipolygon of one closed shore.
    int64_t relation = 1;
    for (size_t i = 1; i < lakes.size(); i += 2) {
        osmium::builder::add_relation(
            w.buffer, _id(relation++), _version(1),
            _member(osmium::item_type::way, lakes[i], "outer"),
            _tag("type", "multipolygon"), _tag("natural", "water"));
    }
    w.out(std::move(w.buffer));
    w.out.close();
    std::printf("%lld nodes, %lld ways, %lld relations\n", static_cast<long long>(node - 1),
                static_cast<long long>(way - 1), static_cast<long long>(relation - 1));
    return 0;
}
