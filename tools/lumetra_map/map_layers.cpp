/*
 * Turns OpenStreetMap tag values into what the map stores: a road class for a highway value and an
 * outline kind for an area's tags. Both lookups first settle what the object is and only then test
 * its layer against the caller's bit set, so an object whose layer is left out gives 0 or
 * kOutlineNone and is not tried as something else. parseLayers builds such a set from a
 * comma-separated list. Nothing is kept between calls.
 */
#include "map_layers.h"

#include <cstring>

namespace {

struct RoadRow {
    const char* highway;
    uint8_t roadClass;
    uint32_t layer;
};

// The map labels classes 1..8 at every zoom and 9..15 close up only, and draws 1 and 2 in the
// motorway colour, 3 and 4 the arterial's, 5..8 the collector's, 9 the
// residential street's and 10..15 the minor road's.
constexpr RoadRow kRoads[] = {
    {"motorway", 1, kLayerRoads},       {"trunk", 2, kLayerRoads},
    {"motorway_link", 3, kLayerRoads},  {"trunk_link", 3, kLayerRoads},
    {"primary", 4, kLayerRoads},        {"primary_link", 5, kLayerRoads},
    {"secondary", 5, kLayerRoads},      {"secondary_link", 6, kLayerRoads},
    {"tertiary", 7, kLayerRoads},       {"tertiary_link", 8, kLayerRoads},
    {"residential", 9, kLayerRoads},    {"unclassified", 10, kLayerRoads},
    {"road", 10, kLayerRoads},          {"living_street", 11, kLayerRoads},
    {"service", 12, kLayerRoads},       {"track", 13, kLayerRoads},
    {"pedestrian", 14, kLayerRoads},    {"busway", 14, kLayerRoads},
    {"footway", 15, kLayerPaths},       {"path", 15, kLayerPaths},
    {"cycleway", 15, kLayerPaths},      {"bridleway", 15, kLayerPaths},
    {"steps", 15, kLayerPaths},
};

struct LayerName {
    const char* name;
    uint32_t layers;
};

// An entry may carry several bits, as "all" does; parseLayers ORs them in, so "all,water" gives
// the same set as "all".
constexpr LayerName kLayerNames[] = {
    {"roads", kLayerRoads},     {"paths", kLayerPaths}, {"buildings", kLayerBuildings},
    {"water", kLayerWater},     {"parks", kLayerParks}, {"landuse", kLayerLanduse},
    {"all", kAllLayers},
};

bool is(const char* value, const char* wanted) {
    return value != nullptr && std::strcmp(value, wanted) == 0;
}

bool isAnyOf(const char* value, std::initializer_list<const char*> wanted) {
    for (const char* w : wanted) {
        if (is(value, w)) return true;
    }
    return false;
}

}  // namespace

// The set is cleared first, and on failure it holds the layers named before the bad one, so use it
// only after true. An empty list, or an empty name between commas, matches no entry and is
// refused.
bool parseLayers(const std::string& list, uint32_t& layers, std::string& error) {
    layers = 0;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        // After the last comma the length is npos - start, which substr cuts to what is left:
        // "roads,water" gives "roads" from 0, then "water" from 6.
        const std::string name = list.substr(start, comma - start);
        bool known = false;
        for (const LayerName& l : kLayerNames) {
            if (name == l.name) {
                layers |= l.layers;
                known = true;
            }
        }
        if (!known) {
            error = "'" + name +
                    "' is no layer (roads, paths, buildings, water, parks, landuse or all)";
            return false;
        }
        if (comma == std::string::npos) return true;
        // After a trailing comma start equals the list's size, which substr still accepts, giving
        // an empty name.
        start = comma + 1;
    }
}

uint8_t roadClassOf(const char* highway, uint32_t layers) {
    if (highway == nullptr) return 0;
    for (const RoadRow& row : kRoads) {
        if (std::strcmp(highway, row.highway) == 0) {
            return (layers & row.layer) != 0 ? row.roadClass : 0;
        }
    }
    return 0;
}

// The order of the tests decides for areas with several tags: a building that also has
// landuse=grass is a building, and without kLayerBuildings it is dropped, not drawn as a park.
OutlineKind outlineKindOf(const AreaTags& t, uint32_t layers) {
    if (t.building != nullptr && !is(t.building, "no")) {
        return (layers & kLayerBuildings) != 0 ? kOutlineBuilding : kOutlineNone;
    }
    if (is(t.natural, "water") || is(t.waterway, "riverbank") || t.water != nullptr ||
        isAnyOf(t.landuse, {"reservoir", "basin"})) {
        return (layers & kLayerWater) != 0 ? kOutlineWater : kOutlineNone;
    }
    if (isAnyOf(t.leisure, {"park", "garden", "playground", "pitch", "nature_reserve"}) ||
        isAnyOf(t.landuse, {"grass", "recreation_ground", "village_green", "meadow"})) {
        return (layers & kLayerParks) != 0 ? kOutlinePark : kOutlineNone;
    }
    // Takes whatever landuse the water and park tests left over, so it has to stay behind them.
    if (t.landuse != nullptr || isAnyOf(t.natural, {"wood", "scrub", "wetland"})) {
        return (layers & kLayerLanduse) != 0 ? kOutlineLanduse : kOutlineNone;
    }
    return kOutlineNone;
}
