/*
 * Reads the town description line by line into a Town and converts its metres to degrees. readTown
 * loads the lines and hands each to readLine, which picks a branch by the leading keyword and
 * fills the shared Town. Order matters in part: junctions must come before the streets and the
 * drive that name them, and islands after their river. What depends on the whole description, such
 * as required settings and the drive's route, is checked once all lines are in. The first fault
 * ends the reading.
 */
#include "town_source.h"

#include <cmath>
#include <cstdio>

#include "text_source.h"

namespace {

// Metres per degree of latitude, and of longitude at the equator, on WGS 84.
constexpr double kMetresPerDegreeLatitude = 111132.954;
constexpr double kMetresPerDegreeLongitude = 111319.491;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// The keyword must be followed by a blank, a colon or the end of the line, so "drive" does not
// match a "drive-start" line. A colon directly after the keyword stays in rest, and rest is left
// alone when there is no match.
bool word(const std::string& text, const char* w, std::string& rest) {
    const std::string key = w;
    if (text.compare(0, key.size(), key) != 0) return false;
    if (text.size() > key.size() && text[key.size()] != ' ' && text[key.size()] != ':') {
        return false;
    }
    rest = trimmed(text.substr(key.size()));
    return true;
}

bool parsePoint(const std::string& token, TownPoint& p) {
    const std::vector<std::string> xy = splitTrimmed(token, ',');
    return xy.size() == 2 && parseReal(xy[0], p.x) && parseReal(xy[1], p.y);
}

bool parsePoints(const Source& source, int line, const std::string& text,
                 std::vector<TownPoint>& points) {
    for (const std::string& token : splitTrimmed(text, ' ')) {
        // Repeated blanks between points give empty tokens, which are no fault.
        if (token.empty()) continue;
        TownPoint p{};
        if (!parsePoint(token, p)) return sourceError(source, line, "points read like -120,45");
        points.push_back(p);
    }
    // Four points including the repeated first one make a triangle, the smallest outline. The size
    // is tested first so that front and back are not called on an empty list. The ends are
    // compared exactly, without tolerance.
    if (points.size() < 4 || points.front().x != points.back().x ||
        points.front().y != points.back().y) {
        return sourceError(source, line, "an outline closes on its first point, 4 points or more");
    }
    return true;
}

// "NAME: rest" -> the name and the rest.
bool namedRest(const Source& source, int line, const std::string& text, std::string& name,
               std::string& rest) {
    // The first colon divides the text, so a name may hold blanks but no colon; later colons stay
    // in the rest.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        return sourceError(source, line, "a name, a colon, then the rest");
    }
    name = trimmed(text.substr(0, colon));
    rest = trimmed(text.substr(colon + 1));
    return !name.empty() || sourceError(source, line, "the name is empty");
}

// Lays a row of equal rectangles eastward from X0, all with their south side on Y.
bool readBuildings(const Source& source, int line, const std::string& rest, Town& town) {
    const std::vector<std::string> parts = splitTrimmed(rest, ' ');
    TownPoint start{};
    double x1 = 0, w = 0, h = 0, step = 0;
    // A STEP of at least WIDTH keeps neighbours from overlapping and, as WIDTH is positive, makes
    // the loop below advance. An X1 less than one WIDTH away passes but yields no building.
    if (parts.size() != 5 || !parsePoint(parts[0], start) || !parseReal(parts[1], x1) ||
        !parseReal(parts[2], w) || !parseReal(parts[3], h) || !parseReal(parts[4], step) ||
        w <= 0 || h <= 0 || step < w || x1 < start.x) {
        return sourceError(source, line, "buildings X0,Y X1 WIDTH DEPTH STEP, STEP at least WIDTH");
    }
    // With X0 0, X1 45, WIDTH 10 and STEP 15, buildings start at 0, 15 and 30; one at 45 would end
    // at 55 and is dropped. The small tolerance keeps a last building that ends on X1 despite
    // rounding.
    for (double x = start.x; x + w <= x1 + 1e-9; x += step) {
        const double y = start.y;
        // The first corner is repeated at the end, the closed form that parsed outlines have too.
        town.buildings.push_back({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
    }
    return true;
}

// Either direction counts, and any street will do, so a drive can turn from one street into
// another at a shared junction.
bool adjacentOnStreet(const Town& town, const std::string& a, const std::string& b) {
    for (const TownStreet& s : town.streets) {
        for (size_t i = 0; i + 1 < s.junctions.size(); ++i) {
            if ((s.junctions[i] == a && s.junctions[i + 1] == b) ||
                (s.junctions[i] == b && s.junctions[i + 1] == a)) {
                return true;
            }
        }
    }
    return false;
}

// Adds one line's content to the town. A false return can leave the town partly filled.
bool readLine(const Source& source, const SourceLine& line, Town& town, int& driveLine) {
    std::string rest;
    const int n = line.number;
    if (word(line.text, "town", rest)) {
        town.name = rest;
    } else if (word(line.text, "origin", rest)) {
        const std::vector<std::string> p = splitTrimmed(rest, ' ');
        // The latitude limit keeps the cosine that townDegrees divides by well above zero: at 80
        // degrees it is still about 0.17.
        if (p.size() != 2 || !parseReal(p[0], town.latitude) || !parseReal(p[1], town.longitude) ||
            std::fabs(town.latitude) > 80 || std::fabs(town.longitude) > 180) {
            return sourceError(source, n, "origin LATITUDE LONGITUDE in degrees");
        }
    } else if (word(line.text, "drive-start", rest)) {
        // Only the length and two marker letters are checked here; townTrack parses the digits
        // later and reports a time it can't read.
        if (rest.size() != 20 || rest[10] != 'T' || rest[19] != 'Z') {
            return sourceError(source, n, "drive-start like 2027-01-04T09:00:00Z");
        }
        town.driveStart = rest;
    } else if (word(line.text, "drive-speed", rest)) {
        if (!parseReal(rest, town.driveSpeed) || town.driveSpeed <= 0 || town.driveSpeed > 50) {
            return sourceError(source, n, "drive-speed in metres per second, up to 50");
        }
    } else if (word(line.text, "junction", rest)) {
        const std::vector<std::string> p = splitTrimmed(rest, ' ');
        TownPoint point{};
        if (p.size() != 2 || !parsePoint(p[1], point)) {
            return sourceError(source, n, "junction NAME X,Y");
        }
        // emplace keeps the existing junction when the name is taken, and its false result reveals
        // the duplicate. The name joins junctionOrder only after that, so the list and the map
        // hold the same names.
        if (!town.junctions.emplace(p[0], point).second) {
            return sourceError(source, n, "a second junction " + p[0]);
        }
        town.junctionOrder.push_back(p[0]);
    } else if (word(line.text, "street", rest)) {
        // The first blank ends the highway value and the colon ends the name: "residential Mill
        // Lane: a b" gives "residential", "Mill Lane" and junctions a and b.
        const size_t blank = rest.find(' ');
        TownStreet street;
        std::string list;
        if (blank == std::string::npos ||
            !namedRest(source, n, rest.substr(blank + 1), street.name, list)) {
            return sourceError(source, n, "street HIGHWAY NAME: JUNCTION...");
        }
        street.highway = rest.substr(0, blank);
        for (const std::string& j : splitTrimmed(list, ' ')) {
            if (j.empty()) continue;
            if (town.junctions.count(j) == 0) return sourceError(source, n, "no junction " + j);
            street.junctions.push_back(j);
        }
        if (street.junctions.size() < 2) return sourceError(source, n, "a street joins 2 junctions or more");
        town.streets.push_back(street);
    } else if (word(line.text, "buildings", rest)) {
        return readBuildings(source, n, rest, town);
    } else if (word(line.text, "park", rest) || word(line.text, "pond", rest) ||
               word(line.text, "river", rest)) {
        TownOutline outline;
        // The keyword is read again from the line, because word returns only what follows it.
        outline.kind = line.text.substr(0, 4) == "park" ? "park"
                       : line.text.substr(0, 4) == "pond" ? "pond"
                                                          : "river";
        std::string points;
        if (!namedRest(source, n, rest, outline.name, points) ||
            !parsePoints(source, n, points, outline.points)) {
            return false;
        }
        town.outlines.push_back(outline);
    } else if (word(line.text, "island", rest)) {
        // An island belongs to the latest outline, so a park or pond between a river and its
        // island makes the line a fault.
        if (town.outlines.empty() || town.outlines.back().kind != "river") {
            return sourceError(source, n, "an island follows its river");
        }
        std::vector<TownPoint> island;
        // Text up to the first colon is ignored. Without a colon, find returns npos, adding 1
        // wraps to 0, and the whole rest is read as points.
        if (!parsePoints(source, n, rest.substr(rest.find(':') + 1), island)) return false;
        town.outlines.back().islands.push_back(island);
    } else if (word(line.text, "drive", rest)) {
        // The number is kept for the route checks that run after the last line. A further drive
        // line extends the route, and messages then give its number.
        driveLine = n;
        for (const std::string& j : splitTrimmed(rest, ' ')) {
            if (j.empty()) continue;
            if (town.junctions.count(j) == 0) return sourceError(source, n, "no junction " + j);
            town.drive.push_back(j);
        }
    } else {
        return sourceError(source, n, "unknown line");
    }
    return true;
}

}  // namespace

// Lines add to what the town already holds, so callers pass a new one.
bool readTown(const std::string& path, Town& town) {
    Source source;
    if (!readSource(path, source)) return false;
    int driveLine = 0;
    for (const SourceLine& line : source.lines) {
        if (!readLine(source, line, town, driveLine)) return false;
    }
    if (town.name.empty() || town.driveStart.empty() || town.driveSpeed <= 0) {
        return sourceError(source, 0, "the town needs its name, drive-start and drive-speed");
    }
    if (town.drive.size() < 2) return sourceError(source, driveLine, "a drive of 2 junctions or more");
    // Checked only now, so streets may be described after the drive that uses them.
    for (size_t i = 0; i + 1 < town.drive.size(); ++i) {
        if (!adjacentOnStreet(town, town.drive[i], town.drive[i + 1])) {
            return sourceError(source, driveLine,
                               town.drive[i] + " and " + town.drive[i + 1] + " are not next on a street");
        }
    }
    return true;
}

// The cosine is taken at the origin, not at the point, so equal distances east give equal steps of
// longitude across the town. At an origin latitude of 60 degrees the cosine is 0.5, and 1000 m
// east adds about 0.018 degrees, while 1000 m north adds about 0.009.
void townDegrees(const Town& town, const TownPoint& p, double& latitude, double& longitude) {
    latitude = town.latitude + p.y / kMetresPerDegreeLatitude;
    longitude = town.longitude +
                p.x / (kMetresPerDegreeLongitude * std::cos(town.latitude * kRadiansPerDegree));
}
