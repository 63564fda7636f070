// make_map_tiles DESCRIPTION STORE_FOLDER: turns the readable description of a map area
// into the instrument's map tiles under STORE_FOLDER/map/, plus the "<name>.inf" file whose
// name lists the map as installed. Any fault stops the build with a message.
#include <cstdio>
#include <string>

#include "map_source.h"
#include "output_file.h"
#include "tile_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_map_tiles DESCRIPTION STORE_FOLDER\n");
        return 2;
    }
    MapSource source;
    TileFiles tiles;
    if (!readMapSource(argv[1], source) || !buildTiles(source, tiles)) return 1;
    const std::string store = argv[2];
    for (const auto& [name, bytes] : tiles) {
        if (!writeOutputFile(store, name, bytes)) return 1;
    }
    const std::string info = source.name + "\n";
    // The .inf file is written last: the build takes it as the sign that every tile is there.
    return writeOutputFile(store, "map/" + source.name + ".inf",
                           std::vector<uint8_t>(info.begin(), info.end()))
               ? 0
               : 1;
}
