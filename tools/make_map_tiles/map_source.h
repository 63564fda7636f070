// The readable description of a map area: its name, an origin, and streets and outlines as
// polylines in metres relative to the origin.
#pragma once

#include <string>
#include <vector>

#include "tile_object.h"

struct SourceObject : TileObject {
    int line = 0;  // where the object starts in the description, for messages
};

struct MapSource {
    std::string name;
    std::vector<SourceObject> objects;
};

// Reads the description; any fault prints "path:line: message" and returns false.
bool readMapSource(const std::string& path, MapSource& map);
