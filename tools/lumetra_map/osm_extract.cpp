/*
 * Reads an extract through libosmium and hands each wanted street and area ring to the caller's
 * sink as projected points. openFile settles the format, then convert goes over the file twice:
 * first for the multipolygon relations, then for all objects, giving ways their node locations
 * before ExtractHandler sees them. Areas put together in the second pass come back to the same
 * handler through a callback. Failures inside convert, a refusing sink among them, travel as
 * exceptions, which readExtract turns into an error line.
 */
#include "osm_extract.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/dense_file_array.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/area.hpp>
#include <osmium/osm/way.hpp>
#include <osmium/relations/relations_manager.hpp>
#include <osmium/visitor.hpp>
#include <stdexcept>

#include "map/map_projection.h"
#include "map_layers.h"
#include "name_text.h"

namespace {

using LocationIndex = osmium::index::map::Map<osmium::unsigned_object_id_type, osmium::Location>;
using MemoryIndex = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
using FileIndex =
    osmium::index::map::DenseFileArray<osmium::unsigned_object_id_type, osmium::Location>;
// Files saved by an editor number the nodes it made below zero: those go to an index of
// their own, in memory, as an extract holds few.
using LocationHandler = osmium::handler::NodeLocationsForWays<LocationIndex, LocationIndex>;

// How often the progress hears of the nodes: every 64 Ki nodes.
constexpr int64_t kProgressMask = (1 << 16) - 1;
// The projection grows without bound towards the poles; the map stops where web maps do.
constexpr double kMostLatitude = 85.05;

// A refusal by the sink, carried out of libosmium's reading loop.
struct SinkRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Receives libosmium's callbacks for objects read from the file and for assembled areas. A closed
// way can arrive twice, as a way and as an area, and give both a road and an outline if its tags
// call for both.
class ExtractHandler : public osmium::handler::Handler {
public:
    ExtractHandler(uint32_t layers, const ObjectSink& sink, const NodeProgress& progress,
                   ExtractCounts& counts)
        : layers_(layers), sink_(sink), progress_(progress), counts_(counts) {}

    void node(const osmium::Node&) {
        // The count comes first in the condition, so it goes on without a progress function. The
        // mask is 65535, so the low bits are all zero at 65536, 131072 and so on.
        if ((++counts_.nodes & kProgressMask) == 0 && progress_) progress_(counts_.nodes);
    }

    void way(const osmium::Way& way) {
        ++counts_.ways;
        const uint8_t roadClass = roadClassOf(way.tags().get_value_by_key("highway"), layers_);
        if (roadClass == 0) return;
        TileObject road;
        road.isRoad = true;
        road.classOrKind = roadClass;
        if (const char* name = way.tags().get_value_by_key("name")) {
            road.name = labelText(name);
            // Adds 1 when the label differs from the name in the file. It is counted before hand()
            // may drop the road for having too few points.
            counts_.namesChanged += road.name != name;
        }
        // The node references carry locations only because the location handler runs before this
        // one on each way.
        for (const osmium::NodeRef& n : way.nodes()) addPoint(road, n.location());
        hand(road);
    }

    void relation(const osmium::Relation&) { ++counts_.relations; }

    void area(const osmium::Area& area) {
        const osmium::TagList& t = area.tags();
        AreaTags tags;
        tags.building = t.get_value_by_key("building");
        tags.natural = t.get_value_by_key("natural");
        tags.waterway = t.get_value_by_key("waterway");
        tags.water = t.get_value_by_key("water");
        tags.leisure = t.get_value_by_key("leisure");
        tags.landuse = t.get_value_by_key("landuse");
        const OutlineKind kind = outlineKindOf(tags, layers_);
        if (kind == kOutlineNone) return;
        // Every ring is an outline of its own, holes too: the map draws them as lines.
        for (const osmium::OuterRing& outer : area.outer_rings()) {
            handRing(kind, outer);
            for (const osmium::InnerRing& inner : area.inner_rings(outer)) handRing(kind, inner);
        }
    }

private:
    // Leaves out nodes without a valid location and those beyond the latitude limit; the points on
    // either side of a gap are then joined directly.
    static void addPoint(TileObject& object, const osmium::Location& location) {
        if (!location.valid() || std::fabs(location.lat()) > kMostLatitude) return;
        const MapPoint p = mercatorProject(location.lat(), location.lon());
        // Neighbouring nodes can project to the same point; storing it once keeps segments of no
        // length out of the object.
        if (!object.xs.empty() && object.xs.back() == p.x && object.ys.back() == p.y) return;
        object.xs.push_back(p.x);
        object.ys.push_back(p.y);
    }

    void handRing(OutlineKind kind, const osmium::NodeRefList& ring) {
        TileObject outline;
        outline.classOrKind = kind;
        for (const osmium::NodeRef& n : ring) addPoint(outline, n.location());
        hand(outline);
    }

    // An object left with fewer than two points makes no line and is dropped without an error. The
    // callbacks return nothing, so a refusal by the sink can stop the reading only by a throw.
    void hand(const TileObject& object) {
        if (object.xs.size() < 2) return;
        std::string error;
        if (!sink_(object, error)) throw SinkRefused(error);
    }

    uint32_t layers_;
    // The sink, the progress function and the counts are held by reference and must outlive the
    // handler.
    const ObjectSink& sink_;
    const NodeProgress& progress_;
    ExtractCounts& counts_;
};

// The file as libosmium is to read it: by its name's suffix, else by its first bytes.
bool openFile(const std::string& path, osmium::io::File& file, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    char head[64] = {};
    in.read(head, sizeof head);
    // A file shorter than 64 bytes makes read() fail, but gcount() still tells how many bytes
    // came, so short files are tested too.
    const std::string start(head, static_cast<size_t>(in.gcount()));
    if (start.empty()) {
        error = path + ": empty file, not an OSM extract";
        return false;
    }
    file = osmium::io::File(path);
    if (file.format() != osmium::io::file_format::unknown) return true;
    // A PBF file names its first block "OSMHeader" near the start, which tells it apart when the
    // suffix does not.
    if (start.find("OSMHeader") != std::string::npos) {
        file = osmium::io::File(path, "pbf");
        return true;
    }
    // The characters are skipped as a set: blanks, line ends and the three bytes of a UTF-8 byte
    // order mark may stand before the first '<' of the XML.
    const size_t first = start.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && start[first] == '<') {
        file = osmium::io::File(path, "osm");
        return true;
    }
    error = path + ": not an OSM extract (neither OSM XML nor PBF)";
    return false;
}

// Lets through objects with at least one of these keys, whatever the value; outlineKindOf decides
// later. The keys must cover those that area() reads, or an object tagged only with a missing one
// never becomes an area.
osmium::TagsFilter areaFilter() {
    osmium::TagsFilter filter{false};
    for (const char* key : {"building", "natural", "waterway", "water", "leisure", "landuse"}) {
        filter.add_rule(true, osmium::TagMatcher{key});
    }
    return filter;
}

bool convert(const ExtractOptions& options, const osmium::io::File& file, const ObjectSink& sink,
             const NodeProgress& progress, ExtractCounts& counts, std::string& error) {
    osmium::area::Assembler::config_type assemblerConfig;
    osmium::area::MultipolygonManager<osmium::area::Assembler> multipolygons{assemblerConfig,
                                                                             areaFilter()};
    // Relations usually follow the ways in an extract, so the manager has to know which ways are
    // members before the main pass meets them.
    osmium::relations::read_relations(file, multipolygons);

    std::unique_ptr<LocationIndex> index;
    if (options.fileIndex) {
        const std::string name = options.indexFolder + "/.lumetra-map-nodes-" +
                                 std::to_string(static_cast<long>(getpid()));
        // O_EXCL makes the open fail if the name is already taken, so the index never starts on
        // another file's contents.
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = "cannot make the node index " + name + ": " + std::strerror(errno);
            return false;
        }
        unlink(name.c_str());  // the index lives as long as the open file
        index = std::make_unique<FileIndex>(fd);
    } else {
        index = std::make_unique<MemoryIndex>();
    }
    MemoryIndex negatives;
    LocationHandler locations{*index, negatives};
    locations.ignore_errors();  // a way whose nodes the extract lacks keeps the nodes it has

    ExtractHandler handler{options.layers, sink, progress, counts};
    osmium::io::Reader reader{file};
    // The order of the handlers matters: locations fills in the nodes of a way before handler
    // projects them and before the multipolygon manager assembles them.
    osmium::apply(reader, locations, handler,
                  multipolygons.handler([&handler](osmium::memory::Buffer&& buffer) {
                      // The buffer holds finished areas, so this leads to area() and leaves the
                      // counts of nodes, ways and relations alone.
                      osmium::apply(buffer, handler);
                  }));
    reader.close();
    // Reports the final count, which node() passes on only when it is a multiple of 65536.
    if (progress) progress(counts.nodes);
    return true;
}

}  // namespace

// On failure the counts keep what was read so far, and objects already given to the sink are not
// taken back. The catch for std::exception has to stay last, as the types above it derive from it.
bool readExtract(const ExtractOptions& options, const ObjectSink& sink,
                 const NodeProgress& progress, ExtractCounts& counts, std::string& error) {
    osmium::io::File file{""};
    if (!openFile(options.path, file, error)) return false;
    try {
        return convert(options, file, sink, progress, counts, error);
    } catch (const SinkRefused& e) {
        error = e.what();
    } catch (const osmium::xml_error& e) {
        error = options.path + ": not an OSM extract (XML line " + std::to_string(e.line) +
                ": " + e.error_string + ")";
    } catch (const osmium::pbf_error& e) {
        error = options.path + ": damaged or cut-short PBF (" + e.what() + ")";
    } catch (const osmium::format_version_error& e) {
        error = options.path + ": not an OSM extract (" + e.what() + ")";
    } catch (const std::exception& e) {
        error = options.path + ": " + e.what();
    }
    return false;
}
