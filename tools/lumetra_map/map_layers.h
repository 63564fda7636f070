// What of an extract goes into the map: the road class of each kind of street, the kind byte
// of each outline, and the layers a conversion takes.
#pragma once

#include <cstdint>
#include <string>

// The layers, as bits of a set.
enum MapLayer : uint32_t {
    kLayerRoads = 1u << 0,      // highway=* streets and roads
    kLayerPaths = 1u << 1,      // footways, cycleways, paths, steps, bridleways
    kLayerBuildings = 1u << 2,  // building=*
    kLayerWater = 1u << 3,      // natural=water, waterway=riverbank, landuse=reservoir/basin
    kLayerParks = 1u << 4,      // leisure=park/garden/..., landuse=grass/recreation_ground
    kLayerLanduse = 1u << 5,    // every other landuse=*, natural=wood
};
inline constexpr uint32_t kDefaultLayers =
    kLayerRoads | kLayerBuildings | kLayerWater | kLayerParks | kLayerLanduse;
inline constexpr uint32_t kAllLayers = kDefaultLayers | kLayerPaths;

// The kind byte of an outline (isRoad 0); the instrument keeps it and draws every outline alike.
enum OutlineKind : uint8_t {
    kOutlineNone = 0,
    kOutlineWater = 2,
    kOutlinePark = 3,
    kOutlineBuilding = 4,
    kOutlineLanduse = 5,
};

// The layers named in a list such as "roads,water" (or "all"); false with `error` set for a
// name that is not a layer.
bool parseLayers(const std::string& list, uint32_t& layers, std::string& error);
// The road class 1..15 of a highway=* value, 0 when the value is no road of `layers`.
uint8_t roadClassOf(const char* highway, uint32_t layers);
// The outline kind of an area's tags, kOutlineNone when none of `layers` takes it. The
// values are those of the tags building, natural, waterway, water, leisure and landuse
// (nullptr where the tag is missing).
struct AreaTags {
    const char* building = nullptr;
    const char* natural = nullptr;
    const char* waterway = nullptr;
    const char* water = nullptr;
    const char* leisure = nullptr;
    const char* landuse = nullptr;
};
OutlineKind outlineKindOf(const AreaTags& tags, uint32_t layers);
