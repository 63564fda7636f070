#include "host/nmea_log.h"

#include <cstring>
#include <string_view>

#include "detector/gps_reader.h"
#include "runtime/device_state.h"

namespace {

struct LogLine {
    std::string_view text;  // without its line end
    int number;
};

std::vector<LogLine> splitLines(const char* bytes, size_t size) {
    std::vector<LogLine> lines;
    size_t start = 0;
    int number = 1;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || bytes[i] == '\n') {
            size_t end = i;
            if (end > start && bytes[end - 1] == '\r') --end;
            lines.push_back({std::string_view(bytes + start, end - start), number++});
            start = i + 1;
        }
    }
    return lines;
}

bool startsWith(std::string_view line, std::string_view head) {
    return line.substr(0, head.size()) == head;
}

// What the module writes into the sentence buffer: as much of the burst as fits, the rest of
// the buffer zero.
void fillBuffer(std::string_view burst) {
    uint8_t* buffer = device.detector.gpsSentence;
    std::memset(buffer, 0, kGpsSentenceBytes);
    const size_t n = burst.size() < kGpsSentenceBytes ? burst.size() : kGpsSentenceBytes;
    std::memcpy(buffer, burst.data(), n);
}

// The GPS fields the reader uses, kept so that reading a log leaves the instrument as it was.
struct SavedGps {
    uint8_t module;
    GpsFix fix;
    GpsFix lastFix;
    uint8_t sentence[kGpsSentenceBytes];

    SavedGps()
        : module(device.settings.gpsModule),
          fix(device.detector.fix),
          lastFix(device.detector.lastFix) {
        std::memcpy(sentence, device.detector.gpsSentence, kGpsSentenceBytes);
    }
    ~SavedGps() {
        device.settings.gpsModule = module;
        device.detector.fix = fix;
        device.detector.lastFix = lastFix;
        std::memcpy(device.detector.gpsSentence, sentence, kGpsSentenceBytes);
    }
    SavedGps(const SavedGps&) = delete;
    SavedGps& operator=(const SavedGps&) = delete;
};

}  // namespace

bool readNmeaLog(const char* bytes, size_t size, size_t maxPoints, std::vector<NmeaPoint>& points,
                 std::string& error) {
    points.clear();
    const SavedGps saved;
    device.detector.lastFix.clock.hour = 255;  // no fix yet: the fix clock starts afresh
    const std::vector<LogLine> lines = splitLines(bytes, size);
    for (size_t i = 0; i < lines.size(); ++i) {
        const LogLine& line = lines[i];
        std::string burst;
        if (startsWith(line.text, "$GNRMC")) {
            device.settings.gpsModule = 0;
            burst = line.text;
        } else if (startsWith(line.text, "$GPGLL")) {
            // The Connor module follows its GLL sentence with an RMC one, in the same burst.
            device.settings.gpsModule = 1;
            burst = std::string(line.text) + "\r\n";
            if (i + 1 < lines.size()) burst += lines[i + 1].text;
        } else {
            continue;
        }
        fillBuffer(burst);
        if (readGpsSentence() != 1) continue;
        if (points.size() >= maxPoints) {
            error =
                std::to_string(line.number) + ": more than " + std::to_string(maxPoints) + " fixes";
            points.clear();
            return false;
        }
        const GpsFix& fix = device.detector.fix;
        points.push_back({fix.latitude / 1e6, fix.longitude / 1e6, line.number});
    }
    return true;
}
