// A recording is a headless script: a header comment naming where it started (the program's
// version, the instrument's clock, the store's checksum), then the session's key presses,
// controls and screenshots, each after a `wait` for the shell time that passed before the
// shell's scheduler handled it. Replayed from a copy of the same store at the same clock, the
// timers fall due in the same order between the same presses, so the instrument goes through
// the same frames and writes the same files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/key_codes.h"

// `scenarioHere` of a replay, and what a recording names: the scenario a session runs, its
// checksum in eight hex digits and its name; both empty for the demonstration world, which
// names none (as recordings made before scenarios).
struct ScenarioMark {
    std::string checksum;
    std::string name;
};

// The first line of a recording says where it started.
struct RecordingHeader {
    // Built from its fields in order; a header without a scenario names none.
    RecordingHeader(std::string version_ = {}, int64_t clockSeconds_ = 0, std::string store_ = {},
                    ScenarioMark scenario_ = {})
        : version(std::move(version_)),
          clockSeconds(clockSeconds_),
          store(std::move(store_)),
          scenario(std::move(scenario_)) {}

    std::string version;
    int64_t clockSeconds;  // the instrument's clock at the recording's shell time 0
    std::string store;     // checksumText of the working directory, or "unknown"
    ScenarioMark scenario;
};

// "# lumetra recording: version 1.0, clock 2026-03-02T08:05:09Z, store 0123456789abcdef", then
// ", scenario 89abcdef (Riverside)" when a scenario ran; commas of the name become blanks.
std::string recordingHeaderLine(const RecordingHeader& header);
// Reads a header line; false for any other line (an ordinary comment or command). Fields it
// does not know are passed over, so a later version's header still reads.
bool parseRecordingHeader(std::string_view line, RecordingHeader& header);

// What a replay says before it goes on, one line per difference from where the recording
// started; none when it starts there. `storeHere` is this working directory's checksumText,
// or empty with `storeError` saying why it could not be taken.
// A scenario other than the recorded one is a difference too: the drive, the leaks and the
// server it brings decide what the instrument measures.
std::vector<std::string> replayDifferences(const RecordingHeader& recorded,
                                           const std::string& storeHere,
                                           const std::string& storeError, int64_t clockHere,
                                           const ScenarioMark& scenarioHere = {});
// The scenario record's mark: what a recording names and a replay compares.
ScenarioMark currentScenarioMark();

// The checksum of working directory `dir` as a header names it, passing over `script` when it
// lies inside (a recording kept in the store it replays on); empty with `error` on failure.
std::string workingStoreSum(const std::string& dir, const std::string& script, std::string& error);

class RecordingWriter;

// Starts recording the instrument of working directory "." into `path`: the header names the
// program's version, the instrument's clock `clockSeconds` at shell time `originMs` (where
// the recording's time line starts) and the store's checksum, taken now.
bool beginRecording(RecordingWriter& writer, const std::string& path, int64_t clockSeconds,
                    int64_t originMs, std::string& error);

// Writes a recording as the session goes: each line at once, so a session that ends badly
// leaves its recording up to its last event.
class RecordingWriter {
public:
    RecordingWriter() = default;
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;
    ~RecordingWriter();

    // Creates `path` (replacing a file there) and writes the header; the recording's time
    // line starts at shell time `originMs`. False with `error` when it cannot be written.
    bool open(const std::string& path, const RecordingHeader& header, int64_t originMs,
              std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    // A script command at shell time `atMs`, after the wait since the last one. False (and
    // the recording closed, `error` set) when the file cannot take it.
    bool command(int64_t atMs, const std::string& line, std::string& error);
    bool key(int64_t atMs, KeyCode code, std::string& error);
    // A screenshot of the shown frame to `path`, relative to the working directory.
    bool shot(int64_t atMs, const std::string& path, std::string& error);
    // A comment line at the current place; time does not move.
    bool comment(const std::string& text, std::string& error);
    // The wait up to `atMs`, so that the replay ends where the session did, then closes.
    bool close(int64_t atMs, std::string& error);

private:
    bool writeLine(const std::string& line, std::string& error);
    bool waitUntil(int64_t atMs, std::string& error);
    void abandon();

    std::FILE* file_ = nullptr;
    std::string path_;
    int64_t lastMs_ = 0;
};

// A word as a script line reads it: in double quotes when it holds a blank, ";" or "#".
std::string scriptWord(const std::string& word);
