// A GPX track: whatever the bytes, the reader either gives at most its limit of points, each
// a place on Earth, or refuses the document with the line where it stopped.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_instrument.h"
#include "host/gpx_track.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kMostPoints = 64;
    std::vector<TrackPoint> points;
    std::string error;
    if (!readGpxTrack(reinterpret_cast<const char*>(data), size, kMostPoints, points, error)) {
        require(points.empty(), "a refused track has no points");
        require(!error.empty() && error.find('\n') == std::string::npos, "one line");
        require(
            std::strtol(error.c_str(), nullptr, 10) >= 0 && error.find(": ") != std::string::npos,
            "the line starts with where the fault is");
        return 0;
    }
    require(points.size() <= kMostPoints, "no more points than the limit");
    for (const TrackPoint& p : points) {
        require(std::fabs(p.latitude) <= 90 && std::fabs(p.longitude) <= 180, "a place on Earth");
        require(!p.timed || std::isfinite(p.time), "a time is a time");
        require(p.line >= 1, "a point comes from a line");
    }
    return 0;
}
