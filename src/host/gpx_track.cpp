#include "host/gpx_track.h"

#include <expat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/printable_text.h"
#include "host/utc_clock.h"

namespace {

// Names arrive as "NAMESPACE|local" with namespaces on, or as the bare name without one.
constexpr char kNamespaceMark = '|';

std::string_view localName(const XML_Char* name) {
    const char* mark = std::strrchr(name, kNamespaceMark);
    return mark == nullptr ? std::string_view(name) : std::string_view(mark + 1);
}

// What the handlers see of the document.
struct Reading {
    XML_Parser parser = nullptr;
    size_t maxPoints = 0;
    std::vector<TrackPoint>* points = nullptr;
    std::string error;  // the first fault; the parse stops there
    int depth = 0;
    bool rootSeen = false;
    int trk = 0;     // inside trk (nesting count)
    int trkseg = 0;  // inside trkseg
    bool inPoint = false;
    int pointDepth = 0;  // depth of the open trkpt
    bool inTime = false;
    std::string timeText;
    TrackPoint point{};
};

void fail(Reading& r, const std::string& what) {
    if (!r.error.empty()) return;
    r.error = std::to_string(XML_GetCurrentLineNumber(r.parser)) + ": " + what;
    XML_StopParser(r.parser, XML_FALSE);
}

// A decimal number and nothing else around it but blanks.
bool readNumber(const char* text, double& value) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    if (*text == '\0') return false;
    char* end = nullptr;
    value = std::strtod(text, &end);
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    return *end == '\0' && std::isfinite(value);
}

void startPoint(Reading& r, const XML_Char** attributes) {
    const char* lat = nullptr;
    const char* lon = nullptr;
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        const std::string_view name = localName(attributes[i]);
        if (name == "lat") lat = attributes[i + 1];
        if (name == "lon") lon = attributes[i + 1];
    }
    if (lat == nullptr || lon == nullptr) {
        fail(r, std::string("trkpt: no ") + (lat == nullptr ? "lat" : "lon") + " attribute");
        return;
    }
    TrackPoint p{};
    p.line = static_cast<long>(XML_GetCurrentLineNumber(r.parser));
    if (!readNumber(lat, p.latitude) || p.latitude < -90 || p.latitude > 90) {
        fail(r, "trkpt lat: '" + printableText(lat) + "' is not a latitude from -90 to 90");
        return;
    }
    if (!readNumber(lon, p.longitude) || p.longitude < -180 || p.longitude > 180) {
        fail(r, "trkpt lon: '" + printableText(lon) + "' is not a longitude from -180 to 180");
        return;
    }
    if (r.points->size() >= r.maxPoints) {
        fail(r, "trkpt: more than " + std::to_string(r.maxPoints) + " points");
        return;
    }
    r.point = p;
    r.inPoint = true;
    r.pointDepth = r.depth;
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    Reading& r = *static_cast<Reading*>(data);
    ++r.depth;
    const std::string_view local = localName(name);
    if (!r.rootSeen) {
        r.rootSeen = true;
        if (local != "gpx")
            fail(r, "the document is not GPX (its root is <" + std::string(local) + ">)");
        return;
    }
    if (local == "trk") {
        ++r.trk;
    } else if (local == "trkseg" && r.trk > 0) {
        ++r.trkseg;
    } else if (local == "trkpt" && r.trkseg > 0 && !r.inPoint) {
        startPoint(r, attributes);
    } else if (local == "time" && r.inPoint && r.depth == r.pointDepth + 1) {
        r.inTime = true;
        r.timeText.clear();
    }
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
    Reading& r = *static_cast<Reading*>(data);
    const std::string_view local = localName(name);
    if (r.inTime && local == "time") {
        r.inTime = false;
        double seconds = 0;
        if (!parseGpxTime(r.timeText, seconds)) {
            fail(r, "trkpt time: '" + printableText(r.timeText) +
                        "' is not a UTC time (YYYY-MM-DDTHH:MM:SSZ)");
        } else {
            r.point.time = seconds;
            r.point.timed = true;
        }
    } else if (r.inPoint && r.depth == r.pointDepth && local == "trkpt") {
        r.inPoint = false;
        r.points->push_back(r.point);
    } else if (local == "trkseg" && r.trkseg > 0) {
        --r.trkseg;
    } else if (local == "trk" && r.trk > 0) {
        --r.trk;
    }
    --r.depth;
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
    Reading& r = *static_cast<Reading*>(data);
    // A time is a few dozen characters; a longer one is refused when it ends.
    if (r.inTime && r.timeText.size() < 64) {
        r.timeText.append(text, static_cast<size_t>(length));
    }
}

bool digitsAt(const std::string& text, size_t at, size_t n) {
    if (at + n > text.size()) return false;
    for (size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

bool parseGpxTime(const std::string& raw, double& seconds) {
    size_t from = raw.find_first_not_of(" \t\r\n");
    size_t to = raw.find_last_not_of(" \t\r\n");
    if (from == std::string::npos) return false;
    const std::string text = raw.substr(from, to - from + 1);
    if (text.size() < 20) return false;
    int64_t whole = 0;
    if (!parseUtcTimestamp((text.substr(0, 19) + "Z").c_str(), whole)) return false;
    size_t at = 19;
    double fraction = 0;
    if (text[at] == '.') {
        size_t end = at + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == at + 1) return false;
        fraction = std::strtod(text.substr(at, end - at).c_str(), nullptr);
        at = end;
    }
    int64_t offset = 0;
    if (at + 1 == text.size() && text[at] == 'Z') {
        offset = 0;
    } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') &&
               digitsAt(text, at + 1, 2) && text[at + 3] == ':' && digitsAt(text, at + 4, 2)) {
        const int hours = std::atoi(text.substr(at + 1, 2).c_str());
        const int minutes = std::atoi(text.substr(at + 4, 2).c_str());
        if (hours > 23 || minutes > 59) return false;
        offset = (hours * 60 + minutes) * 60;
        if (text[at] == '-') offset = -offset;
    } else {
        return false;
    }
    seconds = static_cast<double>(whole - offset) + fraction;
    return true;
}

bool readGpxTrack(const char* bytes, size_t size, size_t maxPoints, std::vector<TrackPoint>& points,
                  std::string& error) {
    points.clear();
    Reading r;
    r.parser = XML_ParserCreateNS(nullptr, kNamespaceMark);
    if (r.parser == nullptr) {
        error = "0: out of memory";
        return false;
    }
    r.maxPoints = maxPoints;
    r.points = &points;
    XML_SetUserData(r.parser, &r);
    XML_SetElementHandler(r.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(r.parser, onText);
    // Fed in pieces, so a document larger than an int takes no special path.
    constexpr size_t kPiece = 1u << 20;
    size_t at = 0;
    bool ok = true;
    do {
        const size_t n = size - at < kPiece ? size - at : kPiece;
        const bool last = at + n == size;
        if (XML_Parse(r.parser, bytes + at, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) ==
            XML_STATUS_ERROR) {
            ok = false;
            break;
        }
        at += n;
    } while (at < size);
    if (!ok && r.error.empty()) {
        r.error = std::to_string(XML_GetCurrentLineNumber(r.parser)) +
                  ": not XML: " + XML_ErrorString(XML_GetErrorCode(r.parser));
    }
    XML_ParserFree(r.parser);
    if (!r.error.empty()) {
        error = r.error;
        points.clear();
        return false;
    }
    return true;
}
