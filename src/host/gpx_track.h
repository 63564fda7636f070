// A GPX track (GPX 1.0 or 1.1) as a drive: every trkpt of every trkseg of every trk, in the
// order the file lists them, with its time when it has one. Read with expat; routes and
// waypoints are passed over.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TrackPoint {
    double latitude;
    double longitude;
    double time;  // seconds since 1970, UTC; meaningful only when `timed`
    bool timed;
    long line;  // where its trkpt starts
};

// Reads the GPX document `bytes`; at most `maxPoints` points. False with `error` ("LINE: what
// is wrong") when it is not XML, not GPX, or a point is unusable.
bool readGpxTrack(const char* bytes, size_t size, size_t maxPoints, std::vector<TrackPoint>& points,
                  std::string& error);

// An ISO 8601 UTC time as GPX writes it ("2026-03-02T08:05:09Z", with fractions of a second
// or an offset such as "+01:00"), in seconds since 1970; false for anything else.
bool parseGpxTime(const std::string& text, double& seconds);
