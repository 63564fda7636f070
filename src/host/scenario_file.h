// The scenario file a trainer writes: TOML naming the drive (a GPX track, an NMEA log or a
// list of points), the leaks, the hub server's list and the scanner's channels. The reader
// fills the scenario record the simulation reads, or says in one line what it cannot use:
// "FILE:LINE: FIELD: what is wrong". docs/scenarios.md describes every field.
#pragma once

#include <string>
#include <vector>

#include "world/scenario.h"

// The km/h a drive without times goes at when the file names no speed.
inline constexpr double kDefaultDriveSpeedKmh = 30.0;
// The largest scenario file, GPX track or NMEA log the reader takes, in bytes.
inline constexpr size_t kMaxScenarioFileBytes = 64u << 20;

struct ScenarioPlace {
    // Folders whose map/ holds the store's tiles; a drive point no tile of any of them covers
    // lies off the map. Empty: the drive is not checked against a map.
    std::vector<std::string> mapFolders;
};

// Reads the scenario file `path` (its drive file relative to it) into `out`, `active` set.
// False with `error` the one line to show; `out` is then left empty (not active).
bool readScenarioFile(const std::string& path, const ScenarioPlace& place, Scenario& out,
                      std::string& error);

// Reads scenario text `text` as if it were the file `path` (the file's name in errors and the
// folder its drive file is relative to); the checksum is taken over `text` and the drive
// file.
bool readScenarioText(const std::string& text, const std::string& path, const ScenarioPlace& place,
                      Scenario& out, std::string& error);
