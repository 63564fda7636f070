// One object of a map tile as the generators hold it before writing: a road or an outline
// with its points in Mercator metres.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A tile object's point count and name length are one byte each.
inline constexpr size_t kMaxObjectPoints = 255;
inline constexpr size_t kMaxObjectName = 255;

struct TileObject {
    bool isRoad = false;
    uint8_t classOrKind = 0;  // road class 1..15, or the kind of an outline
    std::string name;
    std::vector<int64_t> xs;  // Mercator metres
    std::vector<int64_t> ys;
};
