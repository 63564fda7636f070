/*
 * Turns the text description of a map area into a MapSource in one pass over its lines, with
 * points stored as absolute coordinates. A road or area line opens a new object, and the point
 * lines below it add to the last object opened, so line order matters. The first fault ends the
 * read through sourceError, leaving the map partly filled. Checks that need the whole text, on
 * point counts and the map name, follow the loop.
 */
#include "map_source.h"

#include "text_source.h"

namespace {


// Matches only a whole word: "road 3 A" gives rest "3 A" and "road" alone gives "", while
// "roadway" does not match and ends up read as points.
bool startsWithWord(const std::string& text, const char* word, std::string& rest) {
    const std::string w = word;
    if (text.compare(0, w.size(), w) != 0) return false;
    if (text.size() > w.size() && text[w.size()] != ' ') return false;
    rest = text.size() > w.size() ? trimmed(text.substr(w.size())) : "";
    return true;
}

bool readObjectHead(const Source& source, const SourceLine& line, bool isRoad,
                    const std::string& rest, SourceObject& object) {
    const size_t blank = rest.find(' ');
    int64_t number = 0;
    if (blank == std::string::npos || !parseInteger(rest.substr(0, blank), number)) {
        return sourceError(source, line.number, "a class or kind, then the name");
    }
    // The range is checked in 64 bits, before the cast to uint8_t could wrap a value such as 256
    // to 0.
    if (number < 0 || number > 255 || (isRoad && (number < 1 || number > 15))) {
        return sourceError(source, line.number, "road classes are 1..15, kinds 0..255");
    }
    object.isRoad = isRoad;
    object.classOrKind = static_cast<uint8_t>(number);
    object.name = trimmed(rest.substr(blank + 1));
    // Kept so that a shortage of points, known only after the last line, can be reported at the
    // object's heading.
    object.line = line.number;
    if (object.name.size() > kMaxObjectName) return sourceError(source, line.number, "name too long");
    return true;
}

// Appends to what earlier lines gave, so an object's points may run over several lines and the
// limit applies to their total. With origin 1000 2000, "-120,45" is stored as 880 and 2045.
bool readPoints(const Source& source, const SourceLine& line, const int64_t (&origin)[2],
                SourceObject& object) {
    for (const std::string& token : splitTrimmed(line.text, ' ')) {
        // Repeated blanks between points can yield empty parts, which are not faults.
        if (token.empty()) continue;
        const std::vector<std::string> xy = splitTrimmed(token, ',');
        int64_t x = 0;
        int64_t y = 0;
        if (xy.size() != 2 || !parseInteger(xy[0], x) || !parseInteger(xy[1], y)) {
            return sourceError(source, line.number, "points read like -120,45");
        }
        object.xs.push_back(origin[0] + x);
        object.ys.push_back(origin[1] + y);
    }
    if (object.xs.size() > kMaxObjectPoints) {
        return sourceError(source, line.number, "an object holds at most 255 points");
    }
    return true;
}

}  // namespace

bool readMapSource(const std::string& path, MapSource& map) {
    Source source;
    if (!readSource(path, source)) return false;
    int64_t origin[2] = {0, 0};
    bool haveOrigin = false;
    for (const SourceLine& line : source.lines) {
        std::string rest;
        if (startsWithWord(line.text, "map", rest)) {
            // The name becomes part of a file name under map/, so a slash would change the folder.
            if (rest.empty() || rest.find('/') != std::string::npos || rest.size() > 27) {
                return sourceError(source, line.number, "a map name of 1..27 characters");
            }
            map.name = rest;
        } else if (startsWithWord(line.text, "origin", rest)) {
            const std::vector<std::string> xy = splitTrimmed(rest, ' ');
            if (xy.size() != 2 || !parseInteger(xy[0], origin[0]) ||
                !parseInteger(xy[1], origin[1])) {
                return sourceError(source, line.number, "origin X Y in metres");
            }
            haveOrigin = true;
        } else if (startsWithWord(line.text, "road", rest) ||
                   startsWithWord(line.text, "area", rest)) {
            // Points are made absolute as they are read, so a later origin line affects only the
            // points after it.
            if (!haveOrigin) return sourceError(source, line.number, "origin comes first");
            map.objects.emplace_back();
            if (!readObjectHead(source, line, line.text[0] == 'r', rest, map.objects.back())) {
                return false;
            }
        } else {
            if (map.objects.empty()) {
                return sourceError(source, line.number, "points belong under a road or area");
            }
            if (!readPoints(source, line, origin, map.objects.back())) return false;
        }
    }
    for (const SourceObject& object : map.objects) {
        if (object.xs.size() < 2) {
            return sourceError(source, object.line, "an object needs at least two points");
        }
    }
    if (map.name.empty()) return sourceError(source, 0, "the map needs a name");
    return true;
}
