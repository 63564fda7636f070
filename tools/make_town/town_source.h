// The readable description of the shipped town: junctions, the streets through them,
// buildings, a park, a pond, a river, and a drive from junction to junction.
#pragma once

#include <map>
#include <string>
#include <vector>

struct TownPoint {
    double x;  // metres east of the origin
    double y;  // metres north
};

struct TownStreet {
    std::string highway;  // the highway=* value
    std::string name;
    std::vector<std::string> junctions;
};

// A closed outline: a park, a pond, or a river with its islands.
struct TownOutline {
    std::string kind;  // "park", "pond" or "river"
    std::string name;
    std::vector<TownPoint> points;
    std::vector<std::vector<TownPoint>> islands;
};

struct Town {
    std::string name;
    double latitude = 0.0;  // of the origin, degrees
    double longitude = 0.0;
    std::string driveStart;  // ISO 8601 in UTC, "2027-01-04T09:00:00Z"
    double driveSpeed = 0.0;  // metres per second
    std::vector<std::string> junctionOrder;
    std::map<std::string, TownPoint> junctions;
    std::vector<TownStreet> streets;
    std::vector<std::vector<TownPoint>> buildings;  // closed rectangles
    std::vector<TownOutline> outlines;
    std::vector<std::string> drive;
};

// Reads and checks the description (every junction named exists, the drive runs along
// streets); any fault prints "path:line: message" and returns false.
bool readTown(const std::string& path, Town& town);
// The degrees of a point of the town: a local flat map around the origin, exact enough
// for a town of a few kilometres.
void townDegrees(const Town& town, const TownPoint& p, double& latitude, double& longitude);
