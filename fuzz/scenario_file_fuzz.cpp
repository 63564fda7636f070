// The scenario file: whatever the text, the reader either fills the record within its
// capacities or refuses the file with one line that names it, leaving no scenario. The store
// holds a small GPX track and NMEA log that a file may name as its drive.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_instrument.h"
#include "host/scenario_file.h"

namespace {

// Kept between inputs and not cleared here, so the reader starts on whatever the previous input
// left; the check of `active` after a refusal also catches a scenario surviving from an earlier
// input.
Scenario read;

// Two points ten seconds and 0.001 degrees of latitude apart, about 111 m, so the drive moves at
// roughly 11 m/s.
constexpr char kTrack[] =
    "<gpx version=\"1.1\"><trk><trkseg>"
    "<trkpt lat=\"29.94\" lon=\"-90.063\"><time>2026-03-02T08:05:09Z</time></trkpt>"
    "<trkpt lat=\"29.941\" lon=\"-90.063\"><time>2026-03-02T08:05:19Z</time></trkpt>"
    "</trkseg></trk></gpx>";
// The same place and second as the track's first point: 2956.4000 N is 29 + 56.4/60 = 29.94, and
// 09003.7800 W is -(90 + 3.78/60) = -90.063.
constexpr char kLog[] = "$GNRMC,080509.000,A,2956.4000,N,09003.7800,W,000.0,0.0,020326,,,A*6A\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareInstrument();
    // Written after prepareInstrument(), which empties the store; the - 1 keeps the literal's
    // closing NUL out of the file.
    putStoreFile("drive.gpx", reinterpret_cast<const uint8_t*>(kTrack), sizeof kTrack - 1);
    putStoreFile("drive.nmea", reinterpret_cast<const uint8_t*>(kLog), sizeof kLog - 1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!readScenarioText(text, "fuzz.toml", ScenarioPlace{}, read, error)) {
        require(!read.active, "a refused file leaves no scenario");
        require(!error.empty() && error.find('\n') == std::string::npos, "one line");
        // A prefix test: "drive." covers both drive files, since a fault may lie in the one the
        // text names.
        require(error.rfind("fuzz.toml", 0) == 0 || error.rfind("drive.", 0) == 0,
                "the line names the file");
        return 0;
    }
    require(read.active, "a file read is the scenario");
    require(read.driveCount >= 1 && read.driveCount <= kScenarioMaxDrivePoints, "drive points");
    for (int32_t i = 0; i < read.driveCount; ++i) {
        const ScenarioDrivePoint& p = read.drive[i];
        // A NaN coordinate fails too, because its comparison is false.
        require(
            std::isfinite(p.time) && std::fabs(p.latitude) <= 90 && std::fabs(p.longitude) <= 180,
            "a drive point is a place on Earth at a time");
        // Times count from the first point; equal neighbours pass.
        require(i == 0 ? p.time == 0 : p.time >= read.drive[i - 1].time, "time never goes back");
    }
    require(read.leakCount >= 0 && read.leakCount <= kScenarioMaxLeaks, "leak count");
    for (int32_t i = 0; i < read.leakCount; ++i) {
        const ScenarioLeak& l = read.leaks[i];
        require(l.frequencyCount >= 0 && l.frequencyCount <= kScenarioMaxLeakFrequencies,
                "frequency count");
        // Checks every slot, whatever frequencyCount says.
        for (double f : l.fieldAt3m) require(f >= 0 && std::isfinite(f), "field strength");
    }
    require(read.serverLeakCount >= 0 && read.serverLeakCount <= kMaxWorkOrders, "server leaks");
    require(read.commentCount >= 0 && read.commentCount <= kMaxComments, "comments");
    for (int32_t i = 0; i < read.commentCount; ++i) {
        // The search is bounded by the slot, so a missing terminator is reported, not overrun.
        require(std::memchr(read.comments[i], 0, sizeof read.comments[i]) != nullptr,
                "a comment ends within its slot");
    }
    require(std::memchr(read.name, 0, sizeof read.name) != nullptr, "the name ends in its slot");
    return 0;
}
