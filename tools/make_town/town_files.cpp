/*
 * Turns a parsed town into two XML texts, built by string concatenation. For the extract,
 * junctions become nodes first, and streets then refer to those node ids, while outlines and
 * buildings create nodes of their own as their ways are written. For the track, the drive is
 * walked leg by leg at constant speed and sampled once a second. Both convert metres to degrees
 * through townDegrees and rely on the checks of readTown: known junction names, closed outlines, a
 * positive speed and a drive of at least two junctions.
 */
#include "town_files.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again.
// Names from the description pass through here before they enter an attribute or element.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// Seven decimals resolve about 1 cm of latitude, finer than the metres of the description need.
std::string degrees(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", v);
    return text;
}

// Nodes, ways and relations collect in separate strings because they are created interleaved but
// written out grouped. Nodes and ways number independently from 1, so node 1 and way 1 can both
// exist.
struct ExtractWriter {
    const Town& town;
    std::string nodes;
    std::string ways;
    std::string relations;
    long nextNode = 1;
    long nextWay = 1;

    // Each call makes a new node, even for a point seen before. Whoever wants to share a node must
    // keep the returned id.
    long node(const TownPoint& p) {
        double lat = 0, lon = 0;
        townDegrees(town, p, lat, lon);
        const long id = nextNode++;
        nodes += "  <node id=\"" + std::to_string(id) + "\" version=\"1\" lat=\"" + degrees(lat) +
                 "\" lon=\"" + degrees(lon) + "\"/>\n";
        return id;
    }

    // A way through the node ids, tagged; a closed ring repeats its first node.
    long way(const std::vector<long>& ids, const std::vector<std::pair<std::string, std::string>>& tags) {
        const long id = nextWay++;
        ways += "  <way id=\"" + std::to_string(id) + "\" version=\"1\">\n";
        for (const long n : ids) ways += "    <nd ref=\"" + std::to_string(n) + "\"/>\n";
        for (const auto& [k, v] : tags) {
            ways += "    <tag k=\"" + k + "\" v=\"" + escaped(v) + "\"/>\n";
        }
        ways += "  </way>\n";
        return id;
    }

    // Expects a closed list of at least two points. The last point is skipped because it repeats
    // the first, and the first id is added again instead: a rectangle given as 5 points yields 4
    // nodes and 5 references.
    std::vector<long> ring(const std::vector<TownPoint>& points) {
        std::vector<long> ids;
        for (size_t i = 0; i + 1 < points.size(); ++i) ids.push_back(node(points[i]));
        ids.push_back(ids.front());
        return ids;
    }
};

// Seconds since 1970 of "YYYY-MM-DDTHH:MM:SSZ".
bool parseTime(const std::string& text, std::time_t& t) {
    std::tm tm{};
    char zone = 0;
    // All seven conversions must succeed, the last one picking up the zone letter, so a time
    // without its Z is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &zone) != 7 ||
        zone != 'Z') {
        return false;
    }
    // The tm structure counts years from 1900 and months from 0, so 2027-01 becomes 127 and 0.
    // timegm then reads the fields as UTC, whatever time zone the build machine uses.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    t = timegm(&tm);
    return t != static_cast<std::time_t>(-1);
}

std::string timeText(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

std::string townExtract(const Town& town) {
    ExtractWriter w{town, "", "", "", 1, 1};
    std::map<std::string, long> junctionIds;
    // Going by junctionOrder rather than the map numbers the nodes in the order of the description
    // instead of alphabetically.
    for (const std::string& name : town.junctionOrder) {
        junctionIds[name] = w.node(town.junctions.at(name));
    }
    for (const TownStreet& street : town.streets) {
        std::vector<long> ids;
        // Streets that meet at a junction refer to the same node id, which is what connects them
        // in OpenStreetMap data. A fresh node per street would leave them merely crossing.
        for (const std::string& j : street.junctions) ids.push_back(junctionIds.at(j));
        w.way(ids, {{"highway", street.highway}, {"name", street.name}});
    }
    for (const std::vector<TownPoint>& building : town.buildings) {
        w.way(w.ring(building), {{"building", "house"}});
    }
    long relation = 1;
    for (const TownOutline& outline : town.outlines) {
        if (outline.kind == "park") {
            w.way(w.ring(outline.points), {{"leisure", "park"}, {"name", outline.name}});
        } else if (outline.kind == "pond") {
            w.way(w.ring(outline.points), {{"natural", "water"}, {"name", outline.name}});
        } else {
            // The river's edge and its islands are untagged ways; the relation carries the tags.
            std::string members;
            // The outer ring is written before the relation, since the relation must name the id
            // the way receives. Islands follow as inner members, which cuts them out of the water.
            const long outer = w.way(w.ring(outline.points), {});
            members += "    <member type=\"way\" ref=\"" + std::to_string(outer) + "\" role=\"outer\"/>\n";
            for (const std::vector<TownPoint>& island : outline.islands) {
                const long inner = w.way(w.ring(island), {});
                members += "    <member type=\"way\" ref=\"" + std::to_string(inner) +
                           "\" role=\"inner\"/>\n";
            }
            w.relations += "  <relation id=\"" + std::to_string(relation++) + "\" version=\"1\">\n" +
                           members + "    <tag k=\"type\" v=\"multipolygon\"/>\n" +
                           "    <tag k=\"natural\" v=\"water\"/>\n" +
                           "    <tag k=\"water\" v=\"river\"/>\n" + "    <tag k=\"name\" v=\"" +
                           escaped(outline.name) + "\"/>\n  </relation>\n";
        }
    }
    // Nodes come before the ways that use them, and ways before relations, the customary order of
    // an OSM file.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<osm version=\"0.6\" generator=\"make_town\">\n" +
           w.nodes + w.ways + w.relations + "</osm>\n";
}

bool townTrack(const Town& town, std::string& gpx, std::string& error) {
    std::time_t start = 0;
    if (!parseTime(town.driveStart, start)) {
        error = "drive-start " + town.driveStart + " is no time";
        return false;
    }
    // The drive's corners, then a point every drive-speed metres along the lines between them.
    std::vector<TownPoint> corners;
    for (const std::string& j : town.drive) corners.push_back(town.junctions.at(j));
    std::string points;
    const auto add = [&](const TownPoint& p, long second) {
        double lat = 0, lon = 0;
        townDegrees(town, p, lat, lon);
        points += "      <trkpt lat=\"" + degrees(lat) + "\" lon=\"" + degrees(lon) +
                  "\"><time>" + timeText(start + second) + "</time></trkpt>\n";
    };
    // Both travelled and second run on across corners, so the spacing is measured along the whole
    // drive and does not restart on each leg.
    double travelled = 0.0;  // metres from the start to the current corner
    long second = 0;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const TownPoint& a = corners[i];
        const TownPoint& b = corners[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // At 10 m/s over legs of 25 m and 20 m, seconds 0 to 2 fall on the first leg, and second
        // 3, at 30 m, lies 5/20 = 0.25 along the next. The closing point at 45 m gets second 5,
        // from 4.5 rounded up. The strict comparison leaves a point exactly on a corner to the
        // next leg, and the drive's end to the closing point. A leg of no length never enters the
        // loop, so the division by length is not reached with zero.
        for (; second * town.driveSpeed < travelled + length; ++second) {
            const double t = (second * town.driveSpeed - travelled) / length;
            add({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, second);
        }
        travelled += length;
    }
    // The end of the drive, reached within the last second.
    add(corners.back(), static_cast<long>(std::ceil(travelled / town.driveSpeed)));
    gpx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<gpx version=\"1.1\" creator=\"make_town\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
          "  <metadata><name>" + escaped(town.name) + "</name><time>" + town.driveStart +
          "</time></metadata>\n"
          "  <trk>\n    <name>" + escaped(town.name) + " drive</name>\n    <trkseg>\n" + points +
          "    </trkseg>\n  </trk>\n</gpx>\n";
    return true;
}
