// make_map_tiles DESCRIPTION STORE_FOLDER: turns the readable description of a map area
// into the instrument's map tiles under STORE_FOLDER/map/, plus the "<name>.inf" file whose
// name lists the map as installed. Any fault stops the build with a message.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "map_source.h"
#include "output_file.h"
#include "tile_writer.h"

namespace {

// Tiles of an earlier description must not outlive it: every ".map" file in the block
// folders goes before the new set is written.
void removeOldTiles(const std::string& store) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& block : fs::directory_iterator(fs::path(store) / "map", ec)) {
        if (!block.is_directory(ec)) continue;
        for (const fs::directory_entry& tile : fs::directory_iterator(block.path(), ec)) {
            if (tile.is_regular_file(ec) && tile.path().extension() == ".map") {
                fs::remove(tile.path(), ec);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_map_tiles DESCRIPTION STORE_FOLDER\n");
        return 2;
    }
    MapSource source;
    TileFiles tiles;
    if (!readMapSource(argv[1], source) || !buildTiles(source, tiles)) return 1;
    const std::string store = argv[2];
    removeOldTiles(store);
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
