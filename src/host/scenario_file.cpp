// toml11 reports faults by throwing; every throw ends here, in the reader, as the one line
// the shells show, so that nothing thrown reaches the firmware.
#include "host/scenario_file.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <toml.hpp>

#include "host/crc32.h"
#ifndef LUMETRA_WITHOUT_EXPAT
#include "host/gpx_track.h"
#endif
#include "host/nmea_log.h"
#include "host/printable_text.h"
#include "map/map_projection.h"
#include "map/map_tiles.h"

namespace {

// The frequencies a hub's leak lists per band where the file names none, in Hz.
constexpr int32_t kServerBandFreqHz[3] = {140000000, 435000000, 795000000};
// What the record marks a listed band with.
constexpr int32_t kBandListed = 10;
// Marks a channel without a carrier. It lies far below -60, the lowest carrier a file may give, so
// the two cannot be confused.
constexpr double kNoCarrier = -1000;
// Used when the [scanner] table gives no noise_floor; a channel's own entry can still replace it.
constexpr double kDefaultNoiseFloorDbuv = 15.0;

// Nesting deeper than this is refused before the TOML parser sees it: the parser descends
// once per level, and a hostile file could otherwise exhaust the stack.
constexpr int kMaxNesting = 32;

// A fault found while reading: where, which field, what.
struct Fault {
    std::string file;
    long line = 0;
    std::string field;
    std::string what;
};

class Refusal {};  // unwinds to the reader with the fault filled in

// The state of one read, passed through the helpers below. `place` and `out` are borrowed from the
// caller of readScenarioText and must be set before a helper runs. A helper that meets a fault
// fills `fault` and throws, so the code behind a refuse call can rely on the condition it tested.
struct Reader {
    std::string path;    // the scenario file as named
    std::string folder;  // where its drive file is looked for ("" or ending in '/')
    const ScenarioPlace* place = nullptr;
    Scenario* out = nullptr;
    Fault fault;
    // Runs on from the scenario's text into the drive file's bytes, in that order, so the checksum
    // covers the track as well as the TOML.
    uint32_t crc = 0;

    // The reported line is that of `at`, so callers pass the value nearest the fault. For a
    // missing key that is the table which lacks it.
    [[noreturn]] void refuse(const toml::value& at, const std::string& field,
                             const std::string& what) {
        fault = {path, static_cast<long>(at.location().line()), field, what};
        throw Refusal{};
    }
    // For faults inside a drive file, whose lines no TOML value can supply.
    [[noreturn]] void refuseIn(const std::string& file, long line, const std::string& field,
                               const std::string& what) {
        fault = {file, line, field, what};
        throw Refusal{};
    }
};

// Completes messages of the form "want an integer, not a string".
const char* typeName(const toml::value& v) {
    switch (v.type()) {
        case toml::value_t::boolean:
            return "a boolean";
        case toml::value_t::integer:
            return "an integer";
        case toml::value_t::floating:
            return "a number";
        case toml::value_t::string:
            return "a string";
        case toml::value_t::offset_datetime:
        case toml::value_t::local_datetime:
        case toml::value_t::local_date:
        case toml::value_t::local_time:
            return "a date or time";
        case toml::value_t::array:
            return "an array";
        case toml::value_t::table:
            return "a table";
        default:
            return "empty";
    }
}

// Gives six significant digits, enough for limits and coordinates in a message: 0.1 stays "0.1",
// while 10000000 becomes "1e+07".
std::string shown(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The keys a table may hold; any other is a typing slip, refused rather than ignored.
void onlyKeys(Reader& r, const toml::value& table, const std::string& where,
              std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : table.as_table()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) {
            // The key is the file's own text: its control bytes are written out.
            const std::string shownKey = printableText(key);
            r.refuse(value, where.empty() ? shownKey : where + "." + shownKey, "unknown field");
        }
    }
}

// Null means the key is absent, which callers answer with a default or a refusal. The pointer
// leads into the parsed tree and is good only while the root value lives. `table` must already be
// known to be a table.
const toml::value* member(const toml::value& table, const char* key) {
    const auto& t = table.as_table();
    const auto found = t.find(key);
    return found == t.end() ? nullptr : &found->second;
}

// For keys without a default: it either returns a reference into the parsed tree or does not
// return at all.
const toml::value& required(Reader& r, const toml::value& table, const std::string& where,
                            const char* key) {
    const toml::value* v = member(table, key);
    if (v == nullptr) r.refuse(table, where + "." + key, "missing");
    return *v;
}

// Accepts integers as well as floats, so a file may write 5 or 5.0. Both limits are inclusive.
double number(Reader& r, const toml::value& v, const std::string& field, double low, double high) {
    double x = 0;
    if (v.is_integer()) {
        x = static_cast<double>(v.as_integer());
    } else if (v.is_floating()) {
        x = v.as_floating();
    } else {
        r.refuse(v, field, std::string("want a number, not ") + typeName(v));
    }
    // TOML has literals for nan and inf. A nan gets its own message, as it compares false with
    // both limits; inf simply fails the range test below.
    if (std::isnan(x)) r.refuse(v, field, "not a number (nan)");
    if (!(x >= low && x <= high)) {
        r.refuse(v, field,
                 shown(x) + " is out of range (" + shown(low) + " to " + shown(high) + ")");
    }
    return x;
}

// A float is refused even when it is whole, so 2.0 is no channel number. The messages use
// to_string because shown() would round a limit such as 2147483647 to 2.14748e+09.
int64_t integer(Reader& r, const toml::value& v, const std::string& field, int64_t low,
                int64_t high) {
    if (!v.is_integer()) r.refuse(v, field, std::string("want an integer, not ") + typeName(v));
    const int64_t x = v.as_integer();
    if (x < low || x > high) {
        r.refuse(v, field,
                 std::to_string(x) + " is out of range (" + std::to_string(low) + " to " +
                     std::to_string(high) + ")");
    }
    return x;
}

// `most` counts bytes, not characters, because callers copy the result into fixed arrays. The
// reference points into the parsed tree.
const std::string& text(Reader& r, const toml::value& v, const std::string& field, size_t most) {
    if (!v.is_string()) r.refuse(v, field, std::string("want a string, not ") + typeName(v));
    const std::string& s = v.as_string().str;
    if (s.size() > most) {
        r.refuse(v, field, "longer than " + std::to_string(most) + " bytes");
    }
    for (const char c : s) {
        // Without the cast, the bytes of a UTF-8 sequence would be negative where char is signed,
        // and would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            r.refuse(v, field, "holds a control character");
        }
    }
    return s;
}

// Callers store the entries by index into fixed arrays, so `most` has to be the capacity of the
// array that is being filled.
const toml::array& array(Reader& r, const toml::value& v, const std::string& field, size_t most) {
    if (!v.is_array()) r.refuse(v, field, std::string("want an array, not ") + typeName(v));
    const toml::array& a = v.as_array();
    if (a.size() > most) r.refuse(v, field, "more than " + std::to_string(most) + " entries");
    return a;
}

const toml::value& table(Reader& r, const toml::value& v, const std::string& field) {
    if (!v.is_table()) r.refuse(v, field, std::string("want a table, not ") + typeName(v));
    return v;
}

// Messages count entries from 1: index 0 of "leaks" is shown as "leaks[1]". This agrees with the
// server's `leak` key, which also counts from 1.
std::string indexed(const std::string& name, size_t i) {
    return name + "[" + std::to_string(i + 1) + "]";
}

double latitudeOf(Reader& r, const toml::value& t, const std::string& where) {
    return number(r, required(r, t, where, "latitude"), where + ".latitude", -90, 90);
}
double longitudeOf(Reader& r, const toml::value& t, const std::string& where) {
    return number(r, required(r, t, where, "longitude"), where + ".longitude", -180, 180);
}

// Great-circle distance in metres on the mean Earth sphere.
double distanceMetres(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRadians = 3.14159265358979323846 / 180;
    // The haversine formula works on half the differences in radians. One degree along a meridian
    // comes out at about 111195 m.
    const double dLat = (lat2 - lat1) * kRadians;
    const double dLon = (lon2 - lon1) * kRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    // Rounding can push `a` slightly above 1 for points on opposite sides of the globe, where asin
    // would return nan.
    return 2 * kEarthRadius * std::asin(std::sqrt(a < 1 ? a : 1));
}

// On failure `why` holds only the reason; the callers put the file's name in front of it.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& why) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // Tested before the file is opened, because opening a named pipe for reading would block until
    // something writes to it. stat follows links, so a link to a regular file passes.
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    // A file of exactly the limit passes. The shift by 20 turns the limit from bytes into MiB for
    // the message.
    if (static_cast<unsigned long long>(info.st_size) > kMaxScenarioFileBytes) {
        why = "larger than " + std::to_string(kMaxScenarioFileBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

// The drive file the scenario names, read whole and folded into the checksum.
std::string driveFile(Reader& r, const toml::value& v, const std::string& field,
                      std::string& shownName) {
    const std::string& name = text(r, v, field, 4096);
    if (name.empty()) r.refuse(v, field, "names no file");
    // A relative name is taken from the scenario's folder, not from the working directory:
    // "day.nmea" named in "runs/town.toml" is read as "runs/day.nmea". An absolute name is used as
    // it is.
    shownName = name.front() == '/' ? name : r.folder + name;
    std::string bytes, why;
    if (!readWholeFile(shownName, bytes, why))
        r.refuse(v, field, "cannot read '" + shownName + "': " + why);
    // Folded in before the contents are parsed, on top of the sum of the scenario's own text.
    r.crc = crc32Update(r.crc, bytes.data(), bytes.size());
    return bytes;
}

// Parallel vectors: index i means the same point in each of them, so every source has to append to
// all four.
struct DrivePoints {
    std::vector<double> latitude, longitude, time;  // time < 0: none
    std::vector<long> line;                         // where each point was read
    std::string file;                               // the file the lines are of
};

// Collects the points of one source into DrivePoints, then gives each a time in seconds from the
// start and stores it in the scenario, and last checks the points against the map. A source's own
// times are used where they apply; otherwise the times follow from distance and speed.
void readDrive(Reader& r, const toml::value& root) {
    const toml::value* found = member(root, "drive");
    if (found == nullptr) r.refuse(root, "drive", "missing: a scenario needs a drive");
    const toml::value& drive = table(r, *found, "drive");
    onlyKeys(r, drive, "drive", {"gpx", "nmea", "points", "speed", "end"});
    const toml::value* gpx = member(drive, "gpx");
    const toml::value* nmea = member(drive, "nmea");
    const toml::value* list = member(drive, "points");
    // Each comparison adds 0 or 1, so the sum is the number of sources named, and exactly one is
    // wanted.
    const int kinds = (gpx != nullptr) + (nmea != nullptr) + (list != nullptr);
    if (kinds != 1) {
        r.refuse(drive, "drive",
                 kinds == 0 ? "names no gpx, nmea or points"
                            : "names more than one of gpx, nmea and points");
    }
    // The lower limit of 0.1 keeps the speed above zero, as distances are divided by it further
    // down.
    const toml::value* speedValue = member(drive, "speed");
    const double speedKmh = speedValue == nullptr ? kDefaultDriveSpeedKmh
                                                  : number(r, *speedValue, "drive.speed", 0.1, 500);
    uint8_t end = DriveEndStop;
    if (const toml::value* e = member(drive, "end")) {
        const std::string& word = text(r, *e, "drive.end", 32);
        if (word == "start-over") {
            end = DriveEndStartOver;
        } else if (word != "stop") {
            r.refuse(*e, "drive.end", "'" + word + "' is neither \"stop\" nor \"start-over\"");
        }
    }

    // One limit goes to all three sources, since the points are stored by index into s.drive
    // below.
    const size_t most = kScenarioMaxDrivePoints;
    DrivePoints d;
    const toml::value* named = gpx != nullptr ? gpx : nmea != nullptr ? nmea : list;
    std::string field = gpx != nullptr    ? "drive.gpx"
                        : nmea != nullptr ? "drive.nmea"
                                          : "drive.points";
    bool timed = false;
    if (gpx != nullptr) {
#ifdef LUMETRA_WITHOUT_EXPAT
        // The browser's build has no XML reader.
        r.refuse(*gpx, field,
                 "this program reads no GPX tracks: give the drive as points or an NMEA log");
#else
        const std::string bytes = driveFile(r, *gpx, field, d.file);
        std::vector<TrackPoint> points;
        std::string error;
        if (!readGpxTrack(bytes.data(), bytes.size(), most, points, error)) {
            // The reader's error is taken as "LINE: what": the digits before the first colon give
            // the line in the drive file, and the text starts two characters after the colon.
            const size_t colon = error.find(':');
            r.refuseIn(d.file, std::atol(error.substr(0, colon).c_str()), "",
                       error.substr(colon + 2));
        }
        // The track's own times count only if every point has one; a single point without a time
        // puts the whole track on the drive speed. An empty track is left untimed and refused
        // below.
        timed = !points.empty();
        for (const TrackPoint& p : points) timed = timed && p.timed;
        for (const TrackPoint& p : points) {
            d.latitude.push_back(p.latitude);
            d.longitude.push_back(p.longitude);
            d.time.push_back(timed ? p.time : -1);
            d.line.push_back(p.line);
        }
#endif
    } else if (nmea != nullptr) {
        const std::string bytes = driveFile(r, *nmea, field, d.file);
        std::vector<NmeaPoint> points;
        std::string error;
        if (!readNmeaLog(bytes.data(), bytes.size(), most, points, error)) {
            const size_t colon = error.find(':');
            r.refuseIn(d.file, std::atol(error.substr(0, colon).c_str()), "",
                       error.substr(colon + 2));
        }
        // The module gives a fix a second; without a speed the log keeps that pace.
        timed = speedValue == nullptr;
        for (size_t i = 0; i < points.size(); ++i) {
            d.latitude.push_back(points[i].latitude);
            d.longitude.push_back(points[i].longitude);
            // The index serves as the time in seconds, so the third fix gets 2. When a speed is
            // given, `timed` is false and the times are worked out from distances instead.
            d.time.push_back(static_cast<double>(i));
            d.line.push_back(points[i].line);
        }
    } else {
        const toml::array& a = array(r, *list, field, most);
        for (size_t i = 0; i < a.size(); ++i) {
            const std::string at = indexed(field, i);
            // The limit of 2 refuses longer entries, and the size test that follows refuses
            // shorter ones.
            const toml::array& pair = array(r, a[i], at, 2);
            if (pair.size() != 2) r.refuse(a[i], at, "want [latitude, longitude]");
            d.latitude.push_back(number(r, pair[0], at + ".latitude", -90, 90));
            d.longitude.push_back(number(r, pair[1], at + ".longitude", -180, 180));
            d.time.push_back(-1);
            d.line.push_back(static_cast<long>(a[i].location().line()));
        }
        d.file = r.path;
    }
    // Has to come before the times are worked out, and it also catches an empty `points` array.
    if (d.latitude.empty()) {
        r.refuse(
            *named, field,
            nmea != nullptr ? "the log holds no sentence with a fix" : "the drive has no points");
    }

    Scenario& s = *r.out;
    s.driveCount = static_cast<int32_t>(d.latitude.size());
    s.driveEnd = end;
    // Kilometres per hour to metres per second: 36 becomes 10.
    const double metresPerSecond = speedKmh / 3.6;
    for (size_t i = 0; i < d.latitude.size(); ++i) {
        ScenarioDrivePoint& p = s.drive[i];
        p.latitude = d.latitude[i];
        p.longitude = d.longitude[i];
        if (i == 0) {
            p.time = 0;
        } else if (timed) {
            // Times are counted from the first point, so a track that starts at any hour of the
            // day begins at 0.
            p.time = d.time[i] - d.time[0];
            // Stored times must never fall. Equal times pass, so two points may share a second.
            if (p.time < s.drive[i - 1].time) {
                r.refuseIn(d.file, d.line[i], gpx != nullptr ? "trkpt time" : field,
                           "earlier than the point before it");
            }
        } else {
            // Adds the travel time of this leg to the time of the point before: at 36 km/h a leg
            // of 500 m adds 50 s. A repeated point adds nothing.
            p.time = s.drive[i - 1].time + distanceMetres(d.latitude[i - 1], d.longitude[i - 1],
                                                          p.latitude, p.longitude) /
                                               metresPerSecond;
        }
    }

    // Every point on a tile of the store's map.
    if (r.place->mapFolders.empty()) return;
    // Reached only when the caller named map folders. A point counts as covered when its tile
    // exists in at least one of them, and the first point without a tile refuses the scenario.
    for (size_t i = 0; i < d.latitude.size(); ++i) {
        const MapPoint m = mercatorProject(d.latitude[i], d.longitude[i]);
        char tile[kTileNameSize];
        tileFileName(m.x, m.y, tile);
        bool covered = false;
        for (const std::string& folder : r.place->mapFolders) {
            struct stat info {};
            covered = covered || stat((folder + "/" + tile).c_str(), &info) == 0;
        }
        if (!covered) {
            r.refuse(*named, field,
                     "point " + std::to_string(i + 1) + " (" + shown(d.latitude[i]) + ", " +
                         shown(d.longitude[i]) + ") lies off the map: no " + tile +
                         " in the store");
        }
    }
}

// One number stands for all three bands: a field of 200 fills `out` with 200, 200, 200. An array
// must give exactly three values, each checked against the same limits.
void readBandValues(Reader& r, const toml::value& v, const std::string& field, double high,
                    double (&out)[3]) {
    if (!v.is_array()) {
        const double x = number(r, v, field, 0, high);
        for (double& o : out) o = x;
        return;
    }
    const toml::array& a = array(r, v, field, 3);
    if (a.size() != 3) r.refuse(v, field, "want one value or three, one per detector band");
    for (size_t b = 0; b < 3; ++b) out[b] = number(r, a[b], indexed(field, b), 0, high);
}

// The table is optional. Keys that an entry leaves out keep the zeros readScenarioText put there,
// so no frequencies means a frequencyCount of 0 and no delay means 0.
void readLeaks(Reader& r, const toml::value& root) {
    const toml::value* found = member(root, "leaks");
    if (found == nullptr) return;
    const toml::array& leaks = array(r, *found, "leaks", kScenarioMaxLeaks);
    Scenario& s = *r.out;
    for (size_t i = 0; i < leaks.size(); ++i) {
        const std::string at = indexed("leaks", i);
        const toml::value& t = table(r, leaks[i], at);
        onlyKeys(r, t, at, {"latitude", "longitude", "field", "frequencies", "delay"});
        ScenarioLeak& leak = s.leaks[i];
        leak.latitude = latitudeOf(r, t, at);
        leak.longitude = longitudeOf(r, t, at);
        readBandValues(r, required(r, t, at, "field"), at + ".field", 1e7, leak.fieldAt3m);
        if (const toml::value* f = member(t, "frequencies")) {
            const toml::array& a = array(r, *f, at + ".frequencies", kScenarioMaxLeakFrequencies);
            leak.frequencyCount = static_cast<int32_t>(a.size());
            for (size_t k = 0; k < a.size(); ++k) {
                leak.frequencyMhz[k] = number(r, a[k], indexed(at + ".frequencies", k), 1, 3000);
            }
        }
        if (const toml::value* d = member(t, "delay")) {
            leak.cableDelayUs = number(r, *d, at + ".delay", 0, 1000);
        }
        // Counted up once the entry is complete. readServer relies on the final count to check its
        // references to leaks.
        s.leakCount = static_cast<int32_t>(i + 1);
    }
}

// Reads the comments before the leaks, because a leak's `comment` is checked against the number of
// comments. It needs readLeaks to have run, as an entry may take its position from one of the
// scenario's leaks.
void readServer(Reader& r, const toml::value& root) {
    const toml::value* found = member(root, "server");
    if (found == nullptr) return;
    const toml::value& server = table(r, *found, "server");
    onlyKeys(r, server, "server", {"comments", "leaks"});
    Scenario& s = *r.out;
    if (const toml::value* c = member(server, "comments")) {
        const toml::array& a = array(r, *c, "server.comments", kMaxComments);
        for (size_t i = 0; i < a.size(); ++i) {
            const std::string& line = text(r, a[i], indexed("server.comments", i), 31);
            // Copies the text without a terminator and relies on the record having been zeroed
            // beforehand.
            std::memcpy(s.comments[i], line.data(), line.size());
            s.commentCount = static_cast<int32_t>(i + 1);
        }
    }
    const toml::value* l = member(server, "leaks");
    if (l == nullptr) return;
    const toml::array& a = array(r, *l, "server.leaks", kMaxWorkOrders);
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string at = indexed("server.leaks", i);
        const toml::value& t = table(r, a[i], at);
        onlyKeys(r, t, at,
                 {"leak", "latitude", "longitude", "number", "status", "levels", "comment",
                  "frequencies"});
        LeakRecord& rec = s.serverLeaks[i];
        std::memset(&rec, 0, sizeof rec);
        double latitude = 0, longitude = 0;
        const toml::value* which = member(t, "leak");
        if (which != nullptr) {
            if (member(t, "latitude") != nullptr || member(t, "longitude") != nullptr) {
                r.refuse(*which, at + ".leak", "names a leak and a position: give one of them");
            }
            if (s.leakCount < 1) r.refuse(*which, at + ".leak", "the scenario has no [[leaks]]");
            // The file counts leaks from 1, hence the n - 1 below: `leak = 2` takes the position
            // of s.leaks[1].
            const int64_t n = integer(r, *which, at + ".leak", 1, s.leakCount);
            latitude = s.leaks[n - 1].latitude;
            longitude = s.leaks[n - 1].longitude;
        } else {
            latitude = latitudeOf(r, t, at);
            longitude = longitudeOf(r, t, at);
        }
        // The record keeps map coordinates, so both ways of giving a position meet in this
        // projection.
        const MapPoint m = mercatorProject(latitude, longitude);
        rec.x = m.x;
        rec.y = m.y;
        rec.leakId = static_cast<int32_t>(
            integer(r, required(r, t, at, "number"), at + ".number", 1, 2147483647));
        // Compares with the entries already read, so of two equal numbers the later one is
        // reported.
        for (size_t k = 0; k < i; ++k) {
            if (s.serverLeaks[k].leakId == rec.leakId) {
                r.refuse(required(r, t, at, "number"), at + ".number",
                         "leak number " + std::to_string(rec.leakId) + " is listed twice");
            }
        }
        if (const toml::value* st = member(t, "status")) {
            rec.status = static_cast<uint8_t>(integer(r, *st, at + ".status", 0, 5));
        }
        double levels[3] = {0, 0, 0};
        if (const toml::value* lv = member(t, "levels")) {
            readBandValues(r, *lv, at + ".levels", 1e7, levels);
        }
        // The defaults are brought from Hz to the MHz the file uses, so that given and default
        // values take the same path: 435000000 becomes 435.
        double freqs[3] = {kServerBandFreqHz[0] / 1e6, kServerBandFreqHz[1] / 1e6,
                           kServerBandFreqHz[2] / 1e6};
        if (const toml::value* f = member(t, "frequencies")) {
            readBandValues(r, *f, at + ".frequencies", 3000, freqs);
        }
        for (int b = 0; b < 3; ++b) {
            rec.bandFreq[b] = static_cast<int32_t>(std::lround(freqs[b] * 1e6));
            // The hub keeps a band's level in whole dB above 1 mV/m.
            if (levels[b] > 0) {
                // A level of 2000 gives 20 * log10(2), rounded to 6, and 500 gives -6. A level of
                // 0 has no logarithm, so such a band keeps the zeros of the cleared record and is
                // not marked as listed.
                rec.bandLevel[b] =
                    static_cast<int16_t>(std::lround(20 * std::log10(levels[b] / 1000)));
                rec.bandValid[b] = kBandListed;
            }
        }
        if (const toml::value* c = member(t, "comment")) {
            // `comment` counts from 0, unlike `leak`: with three comments it may be 0 to 2.
            // Without any comments only 0 is accepted.
            const int64_t most = s.commentCount > 0 ? s.commentCount - 1 : 0;
            rec.comment = static_cast<uint8_t>(integer(r, *c, at + ".comment", 0, most));
        }
        s.serverLeakCount = static_cast<int32_t>(i + 1);
    }
}

// Works from the general to the particular: all channels first get the common noise floor and no
// carrier, then the entries of `channels` replace single values.
void readScanner(Reader& r, const toml::value& root) {
    const toml::value* found = member(root, "scanner");
    if (found == nullptr) return;
    const toml::value& scanner = table(r, *found, "scanner");
    onlyKeys(r, scanner, "scanner", {"noise_floor", "channels"});
    Scenario& s = *r.out;
    // Set as soon as the table exists, so an empty [scanner] still counts and leaves every channel
    // at the default floor.
    s.hasScanner = true;
    double floor = kDefaultNoiseFloorDbuv;
    if (const toml::value* f = member(scanner, "noise_floor")) {
        floor = number(r, *f, "scanner.noise_floor", -60, 140);
    }
    for (int c = 0; c < kMaxChannels; ++c) {
        s.scanner.noiseFloorDbuv[c] = floor;
        s.scanner.carrierDbuv[c] = kNoCarrier;
    }
    const toml::value* list = member(scanner, "channels");
    if (list == nullptr) return;
    const toml::array& a = array(r, *list, "scanner.channels", kMaxChannels);
    bool seen[kMaxChannels] = {};
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string at = indexed("scanner.channels", i);
        const toml::value& t = table(r, a[i], at);
        onlyKeys(r, t, at, {"channel", "carrier", "noise_floor"});
        const toml::value& which = required(r, t, at, "channel");
        const int64_t n = integer(r, which, at + ".channel", 1, kMaxChannels);
        // Channels may come in any order, so repeats are tracked by number; without this a second
        // entry would silently overwrite the first.
        if (seen[n - 1])
            r.refuse(which, at + ".channel", "channel " + std::to_string(n) + " is listed twice");
        seen[n - 1] = true;
        if (const toml::value* f = member(t, "noise_floor")) {
            s.scanner.noiseFloorDbuv[n - 1] = number(r, *f, at + ".noise_floor", -60, 140);
        }
        if (const toml::value* c = member(t, "carrier")) {
            s.scanner.carrierDbuv[n - 1] = number(r, *c, at + ".carrier", -60, 140);
        }
    }
}

void readName(Reader& r, const toml::value& root) {
    std::string name;
    if (const toml::value* n = member(root, "name")) {
        name = text(r, *n, "name", kScenarioNameSize - 1);
    } else {
        // Without a name the scenario is known by its file's name.
        const size_t slash = r.path.rfind('/');
        name = slash == std::string::npos ? r.path : r.path.substr(slash + 1);
        const size_t dot = name.rfind('.');
        // Only the last extension goes, so "runs/a.b.toml" gives "a.b". A dot in first place is
        // kept, as cutting there would leave no name.
        if (dot != std::string::npos && dot > 0) name.resize(dot);
        if (name.size() > kScenarioNameSize - 1) name.resize(kScenarioNameSize - 1);
    }
    // At most kScenarioNameSize - 1 bytes are copied, and the zeroed record supplies the NUL
    // behind them.
    std::memcpy(r.out->name, name.data(), name.size());
}

// The order matters in one place: readLeaks has to come before readServer, whose entries may refer
// to the leaks by number. Unknown keys are refused before any value is read.
void readRoot(Reader& r, const toml::value& root) {
    onlyKeys(r, root, "", {"name", "fading", "drive", "leaks", "server", "scanner"});
    readName(r, root);
    if (const toml::value* f = member(root, "fading")) {
        r.out->fadingDb = number(r, *f, "fading", 0, 40);
    }
    readDrive(r, root);
    readLeaks(r, root);
    readServer(r, root);
    readScanner(r, root);
}

// Refuses nesting too deep for the parser before it runs: brackets and braces outside strings
// and comments, counted roughly (a bracket in a string may count; that errs towards refusing
// only absurd files).
bool nestedTooDeep(const std::string& text, long& line) {
    int depth = 0;
    line = 1;
    char quote = 0;
    bool comment = false;
    for (const char c : text) {
        if (c == '\n') {
            ++line;
            comment = false;
            if (quote == '"' || quote == '\'') quote = 0;  // multi-line strings count as over
            continue;
        }
        if (comment) continue;
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '#') comment = true;
        if (c == '"' || c == '\'') quote = c;
        if (c == '[' || c == '{') {
            // The limit itself is allowed: 32 open brackets pass and the 33rd is refused, with
            // `line` at that bracket. A header such as [[leaks]] goes to 2 and back to 0.
            if (++depth > kMaxNesting) return true;
        }
        // Stops at zero, so that surplus closing brackets cannot earn extra depth for later
        // opening ones.
        if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return false;
}

// TOML is UTF-8 text, and the parser reads past the end of a literal string whose bytes are
// not, so such bytes are refused before it sees them: the first one, by line and column.
bool firstBadUtf8(const std::string& text, long& line, long& column, unsigned& byte) {
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            ++line;
            lineStart = ++i;
            continue;
        }
        // `n` is the number of continuation bytes. It stays 0 for a byte that cannot start a
        // sequence, such as a stray 0x80 or 0xFF, and that alone makes the sequence bad.
        size_t n = 0;
        uint32_t lowest = 0;
        uint32_t code = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            n = 1, lowest = 0x80, code = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2, lowest = 0x800, code = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3, lowest = 0x10000, code = b & 0x07u;
        }
        // The last byte of the sequence is at i + n, so this refuses a sequence cut off by the end
        // of the text before the loop reads it.
        bool good = n > 0 && i + n < text.size();
        for (size_t k = 1; good && k <= n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            good = (c & 0xC0) == 0x80;
            code = code << 6 | (c & 0x3Fu);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        good = good && code >= lowest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        // C0 80 decodes to 0, below the lowest value of 0x80 for two bytes, and ED A0 80 to the
        // surrogate 0xD800; both end here.
        if (!good) {
            // The column counts bytes from 1, so a two-byte character earlier in the line moves it
            // by two.
            column = static_cast<long>(i - lineStart + 1);
            byte = b;
            return true;
        }
        i += n + 1;
    }
    return false;
}

// toml11's message: "[error] toml::parse_xxx: what\n --> file\n ...": the first line's text.
std::string syntaxText(const char* what) {
    std::string line(what);
    line = line.substr(0, line.find('\n'));
    // A search with rfind at position 0 is a test for a prefix. The example above is cut down to
    // "what"; a message without these prefixes keeps its whole first line.
    if (line.rfind("[error] ", 0) == 0) line.erase(0, 8);
    if (line.rfind("toml::", 0) == 0) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) line.erase(0, colon + 2);
    }
    return line;
}

// Gives lines such as "town.toml:12: leaks[2].delay: 1200 is out of range (0 to 1000)". The field
// is left out when empty, as for faults the drive readers report.
std::string faultLine(const Fault& f) {
    std::string line = f.file + ":" + std::to_string(f.line) + ": ";
    if (!f.field.empty()) line += f.field + ": ";
    return line + f.what;
}

}  // namespace

// Fills `out` from TOML text; `path` serves for messages, for finding the drive file and as a
// fallback name. The text goes through the two checks that must precede the parser, then through
// the parser and readRoot. `out` is usable only when this returns true, and on a fault it is left
// all zero.
bool readScenarioText(const std::string& text, const std::string& path, const ScenarioPlace& place,
                      Scenario& out, std::string& error) {
    Reader r;
    r.path = path;
    const size_t slash = path.rfind('/');
    r.folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    r.place = &place;
    r.out = &out;
    // The helpers count on this: optional fields they skip stay 0, and copied strings get their
    // end from it. It also means Scenario has to remain a plain type that may be cleared by bytes.
    std::memset(&out, 0, sizeof out);
    r.crc = crc32Update(0, text.data(), text.size());
    long line = 0;
    long column = 0;
    unsigned byte = 0;
    if (firstBadUtf8(text, line, column, byte)) {
        char where[64];
        std::snprintf(where, sizeof where, ":%ld: not UTF-8 text (byte 0x%02x at column %ld)", line,
                      byte, column);
        error = path + where;
        return false;
    }
    if (nestedTooDeep(text, line)) {
        error = path + ":" + std::to_string(line) + ": nested deeper than " +
                std::to_string(kMaxNesting) + " arrays or tables";
        return false;
    }
    try {
        std::istringstream in(text);
        const toml::value root = toml::parse(in, path);
        readRoot(r, root);
    } catch (const Refusal&) {
        // Refusal carries no text of its own; refuse and refuseIn left the fault in the reader
        // before throwing.
        error = faultLine(r.fault);
    } catch (const toml::exception& e) {
        error = path + ":" + std::to_string(e.location().line()) + ": " + syntaxText(e.what());
    } catch (const std::bad_alloc&) {
        error = path + ": out of memory";
    } catch (const std::exception& e) {
        // Has to stay behind the more specific handlers, as toml::exception and std::bad_alloc
        // both derive from std::exception.
        error = path + ": " + syntaxText(e.what());
    }
    // `error` alone decides the outcome here, so the caller must pass it in empty. The record may
    // be half filled after a fault, so it is cleared again.
    if (!error.empty()) {
        std::memset(&out, 0, sizeof out);
        return false;
    }
    // Taken only now, because the sum is complete once readDrive has added its file. `active` is
    // set last, so a refused scenario never shows as active.
    out.checksum = r.crc;
    out.active = true;
    return true;
}

bool readScenarioFile(const std::string& path, const ScenarioPlace& place, Scenario& out,
                      std::string& error) {
    std::string text, why;
    if (!readWholeFile(path, text, why)) {
        // Clears `out` here as well, so a file that cannot be read leaves the same empty record as
        // one that is refused.
        std::memset(&out, 0, sizeof out);
        error = path + ": cannot read the scenario: " + why;
        return false;
    }
    return readScenarioText(text, path, place, out, error);
}
