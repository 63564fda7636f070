// lumetra-map: turns an OpenStreetMap extract into the instrument's map tiles.
//   lumetra-map [OPTION]... EXTRACT   (--help lists the options)
// Exit status 0 on success, 1 when the extract or the store fails, 2 for bad usage.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "host/option_parser.h"
#include "map/map_projection.h"
#include "map_folder.h"
#include "map_layers.h"
#include "osm_extract.h"
#include "progress_line.h"
#include "tile_set.h"

namespace {

constexpr const char* kProgram = "lumetra-map";
// The instrument lists a map by the name of its .inf file in a 32-byte slot.
constexpr size_t kMostMapName = 27;
// Above this size an extract's node locations go to a file rather than to memory.
constexpr int64_t kFileIndexBytes = 64LL << 20;

// Automatic is settled in convert by the extract's size; the other two hold whatever the size.
enum class IndexChoice { Automatic, Memory, File };

// An empty name means --name was not given, since that option refuses an empty value; main then
// derives one from the extract. box counts only while bounded is true.
struct Options {
    std::string store = ".";
    std::string name;
    uint32_t layers = kDefaultLayers;
    bool bounded = false;
    double box[4] = {0, 0, 0, 0};  // west, south, east, north in degrees
    IndexChoice index = IndexChoice::Automatic;
};

int failure(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
    return 1;
}

// The longest name, 27 characters, makes 31 with ".inf" and so fits the 32-byte slot. The name
// becomes a file name in the map folder, so a slash would lead elsewhere and is refused.
bool validMapName(const std::string& name) {
    if (name.empty() || name.size() > kMostMapName || name[0] == '.') return false;
    for (const char c : name) {
        // Bytes outside ASCII fail whether char is signed or not: signed, they are negative and
        // below ' '; unsigned, they are above '~'.
        if (c <= ' ' || c > '~' || c == '/' || c == '\\') return false;
    }
    return true;
}

// The map's name from the extract's: its base name up to the first dot, with what a map
// name cannot hold as underscores.
std::string nameFromPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Cutting at the first dot means the name cannot begin with one: "maps/alps.osm.pbf" gives
    // "alps", while ".osm" gives an empty name and ends up as "Map".
    name = name.substr(0, name.find('.'));
    for (char& c : name) {
        // This works on bytes, so a two-byte UTF-8 letter becomes two underscores: "Zürich" turns
        // into "Z__rich". What remains is ASCII, so the resize below cannot split a character.
        if (c <= ' ' || c > '~' || c == '\\') c = '_';
    }
    if (name.size() > kMostMapName) name.resize(kMostMapName);
    return name.empty() ? "Map" : name;
}

// Fills box only after all checks have passed; on false, box is unchanged and error holds the
// message.
bool parseBox(const std::string& text, double (&box)[4], std::string& error) {
    double v[4];
    char tail = 0;
    // The %c catches whatever follows the fourth number: "5,45,11,48" converts 4 items,
    // "5,45,11,48x" converts 5 and "5,45,11" only 3, so exactly 4 means a complete box with
    // nothing after it.
    if (std::sscanf(text.c_str(), "%lf,%lf,%lf,%lf%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4) {
        error = "bad --bbox '" + text + "' (want WEST,SOUTH,EAST,NORTH in degrees)";
        return false;
    }
    // %lf also accepts "nan" and "inf". Comparisons with a NaN are false, so without this test one
    // would pass the range check below.
    for (const double d : v) {
        if (!std::isfinite(d)) {
            error = "bad --bbox '" + text + "' (not a number)";
            return false;
        }
    }
    // Mercator y grows without limit towards the poles, hence the 85 degrees. West must be less
    // than east, so a box across the 180th meridian, such as 170 to -170, is refused, as is one
    // without width or height.
    if (v[0] < -180 || v[2] > 180 || v[1] < -85 || v[3] > 85 || v[0] >= v[2] || v[1] >= v[3]) {
        error = "bad --bbox '" + text +
                "' (want -180 <= WEST < EAST <= 180 and -85 <= SOUTH < NORTH <= 85)";
        return false;
    }
    for (int i = 0; i < 4; ++i) box[i] = v[i];
    return true;
}

std::string seconds(std::chrono::steady_clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(d).count());
    return text;
}

// Works in three stages: the extract is read into tiles, the tiles are written to a new folder,
// and that folder takes the place of map/. The old map is untouched until the last stage, so an
// earlier failure only needs the new folder dropped.
int convert(const Options& options, const std::string& extract) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    MapFolder folder;
    if (!beginMapFolder(options.store, folder, error)) return failure(error);

    TileSet tiles;
    tiles.spillFolder = folder.spill;
    if (options.bounded) {
        // mercatorProject takes the latitude first while box holds the longitude first, hence the
        // swapped indexes.
        const MapPoint sw = mercatorProject(options.box[1], options.box[0]);
        const MapPoint ne = mercatorProject(options.box[3], options.box[2]);
        tiles.bounded = true;
        tiles.bounds = {sw.x, sw.y, ne.x, ne.y};
    }
    ExtractOptions read;
    read.path = extract;
    read.layers = options.layers;
    read.indexFolder = options.store;
    struct stat info {};
    // The automatic case goes by the file's size on disk, compressed or not; exactly 67,108,864
    // bytes still means memory. If stat fails, the choice is memory too.
    read.fileIndex = options.index == IndexChoice::File ||
                     (options.index == IndexChoice::Automatic && stat(extract.c_str(), &info) == 0 &&
                      info.st_size > kFileIndexBytes);

    ProgressLine progress = startProgress();
    ExtractCounts counts;
    const bool readOk = readExtract(
        read, [&tiles](const TileObject& object, std::string& e) { return addObject(tiles, object, e); },
        [&progress](int64_t nodes) {
            showProgress(progress, std::string(kProgram) + ": " + std::to_string(nodes) +
                                       " nodes read");
        },
        counts, error);
    if (!readOk) {
        // The progress line is ended before a message or the summary is printed, here and on the
        // later ways out, so that they do not run into each other on a terminal.
        endProgress(progress);
        abandonMapFolder(folder);
        return failure(error);
    }
    size_t tileTotal = 0;
    // Adds 1 for a held tile that has bytes in memory or an entry in spilled, and still only 1
    // when it has both.
    for (const auto& [key, bytes] : tiles.held) tileTotal += !bytes.empty() || tiles.spilled.count(key);
    // Finding nothing to map counts as a failure, so the old map is not replaced by an empty one.
    if (tileTotal == 0) {
        endProgress(progress);
        abandonMapFolder(folder);
        return failure(extract + ": no streets or outlines" +
                       (options.bounded ? std::string(" in the box") : std::string()) +
                       " to map (" + std::to_string(counts.nodes) + " nodes, " +
                       std::to_string(counts.ways) + " ways)");
    }
    TileSetCounts written;
    // written is the final result and also the running count that the callback shows while the
    // tiles go out.
    const bool writeOk = writeTiles(
        tiles,
        [&](const std::string& path, const std::vector<uint8_t>& bytes, std::string& e) {
            showProgress(progress, std::string(kProgram) + ": " + std::to_string(counts.nodes) +
                                       " nodes read, " + std::to_string(written.tiles) + " of " +
                                       std::to_string(tileTotal) + " tiles written",
                         written.tiles == 1);  // at once when the writing starts
            return writeMapFile(folder, path, bytes, e);
        },
        written, error);
    endProgress(progress);
    // finishMapFolder runs only after writeTiles has succeeded, so an incomplete set of tiles
    // never replaces the old map.
    if (!writeOk || !finishMapFolder(folder, options.name, error)) {
        abandonMapFolder(folder);
        return failure(error);
    }
    std::printf("%s: %s: %lld tiles, %lld objects, %lld roads, %lld names changed", kProgram,
                options.name.c_str(), static_cast<long long>(written.tiles),
                static_cast<long long>(written.objects), static_cast<long long>(written.roads),
                static_cast<long long>(counts.namesChanged));
    if (written.leftOut > 0) {
        std::printf(", %lld left out of full tiles", static_cast<long long>(written.leftOut));
    }
    std::printf(", %lld nodes, %s s\n", static_cast<long long>(counts.nodes),
                seconds(std::chrono::steady_clock::now() - start).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The option callbacks below write into this object by reference, so it must live as long as
    // the parser. A callback refuses a value by setting error and returning false.
    Options options;
    OptionParser parser(kProgram, "[OPTION]... EXTRACT",
                        "Turns an OpenStreetMap extract (.osm, .osm.pbf, .osm.bz2, .osm.gz) into "
                        "the instrument's map tiles in a store's map/ folder.");
    parser.add("store", 's', "DIR",
               "the store whose map/ the new map replaces (default: the working directory)",
               [&options](const std::string& value, std::string& error) {
                   if (value.empty()) {
                       error = "the --store is empty";
                       return false;
                   }
                   options.store = value;
                   return true;
               });
    parser.add("name", 'n', "NAME",
               "the map's name as the instrument lists it, 1 to 27 printable characters "
               "without blanks or slashes, not starting with a dot (default: the extract's "
               "name up to its first dot)",
               [&options](const std::string& value, std::string& error) {
                   if (!validMapName(value)) {
                       error = "bad map name '" + value +
                               "' (want 1..27 printable characters, no blank or slash, no "
                               "dot first)";
                       return false;
                   }
                   options.name = value;
                   return true;
               });
    parser.add("bbox", 'b', "W,S,E,N",
               "map only what lies in this box of longitudes and latitudes, in degrees "
               "(default: the whole extract)",
               [&options](const std::string& value, std::string& error) {
                   options.bounded = parseBox(value, options.box, error);
                   return options.bounded;
               });
    parser.add("layers", 'l', "LIST",
               "what to map, comma-separated: roads, paths, buildings, water, parks, landuse, "
               "or all (default: roads,buildings,water,parks,landuse)",
               [&options](const std::string& value, std::string& error) {
                   return parseLayers(value, options.layers, error);
               });
    parser.add("index", 0, "WHERE",
               "where the node locations are kept while the ways are read: memory, file (a "
               "file in the store, for country-size extracts) or auto, which takes file for "
               "extracts over 64 MiB (default auto)",
               [&options](const std::string& value, std::string& error) {
                   if (value == "memory") {
                       options.index = IndexChoice::Memory;
                   } else if (value == "file") {
                       options.index = IndexChoice::File;
                   } else if (value == "auto") {
                       options.index = IndexChoice::Automatic;
                   } else {
                       error = "bad --index '" + value + "' (want memory, file or auto)";
                       return false;
                   }
                   return true;
               });
    parser.allowOperands();
    parser.addNotes(
        "Streets (highway=*) become roads of classes 1 (motorway) to 14 (pedestrian) with\n"
        "their names as labels; paths are class 15, with the layer paths only. Buildings,\n"
        "water, parks and land use become outlines, from closed ways and multipolygon\n"
        "relations. Each object is cut to the tiles it reaches and into runs of at most\n"
        "255 points; names are spelled in the characters the instrument draws. On a\n"
        "terminal a line shows the nodes read and the tiles written; one summary line\n"
        "follows. Exit status 0, 1 when the extract or the store fails (the old map\n"
        "stays), 2 for bad usage.\n");
    // A value here ends the program with that status. The store is first touched in convert, after
    // the operand count has been checked.
    if (const std::optional<int> status = parser.parse(argc, argv)) return *status;
    if (parser.operands().size() != 1) {
        return parser.fault(parser.operands().empty() ? "no extract given"
                                                      : "one extract at a time");
    }
    const std::string extract = parser.operands()[0];
    // nameFromPath yields only names that validMapName would accept, so both sources keep the same
    // rules.
    if (options.name.empty()) options.name = nameFromPath(extract);
    return convert(options, extract);
}
