// Reading an OpenStreetMap extract (.osm XML, .osm.pbf, compressed XML) with libosmium: its
// streets and its outlines (closed ways and multipolygon relations) as tile objects in
// Mercator metres, whole, for the tile set to cut.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tile_object.h"

struct ExtractOptions {
    std::string path;
    uint32_t layers = 0;
    // The node locations in a file (in `indexFolder`) rather than in memory: for extracts too
    // large to hold every node's location in memory.
    bool fileIndex = false;
    std::string indexFolder = ".";
};

struct ExtractCounts {
    int64_t nodes = 0;
    int64_t ways = 0;
    int64_t relations = 0;
    int64_t namesChanged = 0;  // street names that the font could not draw as they were
};

// Takes each object; false with `error` set stops the reading.
using ObjectSink = std::function<bool(const TileObject& object, std::string& error)>;
// Told the nodes read so far, now and then.
using NodeProgress = std::function<void(int64_t nodes)>;

// Reads the whole extract. False with `error` set to one line when it is no OSM file, is
// damaged or cut short, cannot be read, or `sink` refuses an object.
bool readExtract(const ExtractOptions& options, const ObjectSink& sink,
                 const NodeProgress& progress, ExtractCounts& counts, std::string& error);
