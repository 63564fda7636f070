// The readable description of a map area: its name, an origin, and streets and outlines as
// polylines in metres relative to the origin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SourceObject {
    bool isRoad;
    uint8_t classOrKind;  // road class 1..15, or the kind of an outline
    std::string name;
    std::vector<int64_t> xs;  // Mercator metres
    std::vector<int64_t> ys;
    int line;  // where the object starts in the description, for messages
};

struct MapSource {
    std::string name;
    std::vector<SourceObject> objects;
};

// Reads the description; any fault prints "path:line: message" and returns false.
bool readMapSource(const std::string& path, MapSource& map);
