// make_town SOURCE FOLDER: turns the description of the shipped town into FOLDER/town.osm, an
// OpenStreetMap extract for lumetra-map, and FOLDER/town.gpx, a drive along its streets.
// Any fault stops the build with a message.
#include <cstdio>
#include <string>
#include <vector>

#include "output_file.h"
#include "town_files.h"
#include "town_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_town SOURCE FOLDER\n");
        return 2;
    }
    Town town;
    if (!readTown(argv[1], town)) return 1;
    std::string gpx;
    std::string error;
    if (!townTrack(town, gpx, error)) {
        std::fprintf(stderr, "make_town: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string extract = townExtract(town);
    return writeOutputFile(argv[2], "town.osm", std::vector<uint8_t>(extract.begin(), extract.end())) &&
                   writeOutputFile(argv[2], "town.gpx", std::vector<uint8_t>(gpx.begin(), gpx.end()))
               ? 0
               : 1;
}
