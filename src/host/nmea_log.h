// An NMEA log as a drive, read through the instrument's own sentence reader: each burst the
// GPS module would write (a Furuno $GNRMC sentence, or a Connor $GPGLL sentence with the
// $GPRMC line after it) goes into the sentence buffer as the module fills it, and every
// sentence the reader takes as a fix gives a point. Lines of any other kind are passed over,
// as the instrument passes over them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct NmeaPoint {
    double latitude;  // degrees, as the fix holds them (millionths, truncated)
    double longitude;
    int line;  // the log's line the fix came from
};

// Reads the log `bytes`; at most `maxPoints` fixes. Leaves the device record's GPS fields as
// it found them. False with `error` when there are more fixes than that.
bool readNmeaLog(const char* bytes, size_t size, size_t maxPoints, std::vector<NmeaPoint>& points,
                 std::string& error);
