// The converter's tests' helpers: extracts written with libosmium's own writer, the
// lumetra-map program run on them, and its tile files read back field by field.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// An extract made in the test: nodes, ways and relations, written in id order.
struct TestExtract {
    struct Node {
        int64_t id;
        double lat;
        double lon;
    };
    struct Way {
        int64_t id;
        std::vector<int64_t> nodes;
        std::vector<std::pair<std::string, std::string>> tags;
    };
    struct Member {
        int64_t way;
        std::string role;
    };
    struct Relation {
        int64_t id;
        std::vector<Member> members;
        std::vector<std::pair<std::string, std::string>> tags;
    };
    std::vector<Node> nodes;
    std::vector<Way> ways;
    std::vector<Relation> relations;

    // A new node, its id the next free one.
    int64_t node(double lat, double lon);
    int64_t way(const std::vector<int64_t>& nodeIds,
                const std::vector<std::pair<std::string, std::string>>& tags);
    void relation(const std::vector<Member>& members,
                  const std::vector<std::pair<std::string, std::string>>& tags);
    // Writes it as OSM XML or PBF, after the path's suffix (.osm, .osm.pbf); with `negative`
    // every id below zero, as an editor numbers what it made.
    void write(const std::filesystem::path& path, bool negative = false) const;
};

// A tile object read back, its points in metres.
struct ReadObject {
    uint8_t kind;
    uint8_t isRoad;
    uint8_t roadClass;
    std::string name;
    std::vector<std::pair<int64_t, int64_t>> points;
};

struct ReadTile {
    int32_t xmin, ymin, xmax, ymax, reserved;
    std::vector<ReadObject> objects;
};

// Reads a tile file; a file that does not hold what its header declares fails the test.
ReadTile readTile(const std::filesystem::path& path);
// Every file under `folder`, by its path relative to it, with its bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> folderFiles(
    const std::filesystem::path& folder);

struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// Runs lumetra-map with `args` (each quoted for the shell) in `folder`.
ProgramRun runMap(const std::filesystem::path& folder, const std::vector<std::string>& args);
// A fresh folder for one test, removed by the caller's fixture.
std::filesystem::path freshFolder(const std::string& name);
