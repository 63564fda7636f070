/*
 * Turns a session into a replayable script, and later tells how a replay's starting point differs
 * from the recorded one. beginRecording gathers version, clock, store checksum and scenario, and
 * RecordingWriter::open writes them as the header. After that a command passes through waitUntil,
 * which turns elapsed time into wait lines, and then writeLine, which flushes. The open file and
 * the last written time are the state these calls share; a failed write closes the file, and later
 * commands return false. For a replay, parseRecordingHeader reads the header back and
 * replayDifferences compares it with the present state.
 */
#include "host/recording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/program_version.h"
#include "host/store_checksum.h"
#include "host/utc_clock.h"
#include "world/scenario.h"

namespace {

constexpr std::string_view kHeaderStart = "# lumetra recording:";

// Returns a view into the caller's text, which must outlive it. A carriage return is dropped at
// the end only, where a line from a CRLF file leaves one.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::string recordingHeaderLine(const RecordingHeader& header) {
    std::string line = std::string(kHeaderStart) + " version " + header.version + ", clock " +
                       formatUtcTimestamp(header.clockSeconds) + ", store " + header.store;
    if (!header.scenario.checksum.empty()) {
        std::string name = header.scenario.name;
        // parseRecordingHeader splits at every comma and finds the name by its brackets, so these
        // characters must not occur inside it: "North,East" is written as "North East".
        for (char& c : name) {
            if (c == ',' || c == '(' || c == ')') c = ' ';
        }
        line += ", scenario " + header.scenario.checksum + " (" + name + ")";
    }
    return line;
}

bool parseRecordingHeader(std::string_view line, RecordingHeader& header) {
    if (line.substr(0, kHeaderStart.size()) != kHeaderStart) return false;
    header = RecordingHeader{};
    // Zero would be a valid time, so -1 marks a clock that is absent or unreadable;
    // replayDifferences tests for a negative value.
    header.clockSeconds = -1;
    std::string_view rest = line.substr(kHeaderStart.size());
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view field = trimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        // Name and value part at the first blank, so further blanks stay in the value. A field
        // without a blank, an empty one included, is passed over.
        const size_t blank = field.find(' ');
        if (blank == std::string_view::npos) continue;
        const std::string_view name = field.substr(0, blank);
        const std::string value(trimmed(field.substr(blank + 1)));
        if (name == "version") {
            header.version = value;
        } else if (name == "clock") {
            int64_t seconds = 0;
            if (parseUtcTimestamp(value.c_str(), seconds)) header.clockSeconds = seconds;
        } else if (name == "store") {
            header.store = value;
        } else if (name == "scenario") {
            // "89abcdef (Riverside)": the checksum, then the name in brackets.
            const size_t open = value.find(" (");
            header.scenario.checksum = value.substr(0, open);
            if (open != std::string::npos && value.back() == ')') {
                // The 3 stands for the blank and the two brackets. In "89abcdef (Riverside)"
                // `open` is 8 and the size 20, so 20 - 8 - 3 gives the 9 letters of the name.
                header.scenario.name = std::string(
                    trimmed(std::string_view(value).substr(open + 2, value.size() - open - 3)));
            }
        }
    }
    return true;
}

std::vector<std::string> replayDifferences(const RecordingHeader& recorded,
                                           const std::string& storeHere,
                                           const std::string& storeError, int64_t clockHere,
                                           const ScenarioMark& scenarioHere) {
    std::vector<std::string> lines;
    const auto named = [](const std::string& checksum, const std::string& name) {
        return "scenario " + checksum + (name.empty() ? "" : " (" + name + ")");
    };
    const ScenarioMark& was = recorded.scenario;
    // The checksum alone decides; a name that differs beside an equal checksum is not reported.
    if (was.checksum != scenarioHere.checksum) {
        if (scenarioHere.checksum.empty()) {
            lines.push_back("the recording ran " + named(was.checksum, was.name) +
                            ", this replay runs none (give --scenario)");
        } else if (was.checksum.empty()) {
            lines.push_back("the recording ran no scenario, this replay runs " +
                            named(scenarioHere.checksum, scenarioHere.name));
        } else {
            lines.push_back("this replay runs " + named(scenarioHere.checksum, scenarioHere.name) +
                            ", the recording ran " + named(was.checksum, was.name));
        }
    }
    if (recorded.store.empty() || recorded.store == "unknown") {
        lines.push_back("the recording names no store checksum, so this store cannot be checked");
    } else if (storeHere.empty()) {
        lines.push_back("cannot check this store against the recorded one: " + storeError);
    } else if (storeHere != recorded.store) {
        lines.push_back("this store differs from the one the recording started from (checksum " +
                        storeHere + ", recorded " + recorded.store + ")");
    }
    if (recorded.clockSeconds < 0) {
        lines.push_back("the recording names no start clock");
    } else if (clockHere != recorded.clockSeconds) {
        lines.push_back("the clock stands at " + formatUtcTimestamp(clockHere) +
                        ", the recording started at " + formatUtcTimestamp(recorded.clockSeconds) +
                        " (give --clock " + formatUtcTimestamp(recorded.clockSeconds) + ")");
    }
    // A header without a version is not counted as a difference.
    if (!recorded.version.empty() && recorded.version != kProgramVersion) {
        lines.push_back("recorded by version " + recorded.version + ", replayed by version " +
                        kProgramVersion);
    }
    return lines;
}

std::string workingStoreSum(const std::string& dir, const std::string& script, std::string& error) {
    std::vector<std::string> skip;
    if (!script.empty()) {
        const std::string inside = pathInside(dir, script);
        // An empty result from pathInside is taken to mean that the script lies outside `dir`, so
        // there is nothing to skip.
        if (!inside.empty()) skip.push_back(inside);
    }
    uint64_t sum = 0;
    if (!storeChecksum(dir, skip, sum, error)) return "";
    return checksumText(sum);
}

bool beginRecording(RecordingWriter& writer, const std::string& path, int64_t clockSeconds,
                    int64_t originMs, std::string& error) {
    std::string why;
    // Summed before the writer creates or truncates the file. A failure here does not stop the
    // recording: the header says "unknown", and replayDifferences then reports that the store
    // cannot be checked.
    std::string store = workingStoreSum(".", path, why);
    if (store.empty()) store = "unknown";
    const ScenarioMark mark = currentScenarioMark();
    return writer.open(path, {kProgramVersion, clockSeconds, store, mark}, originMs, error);
}

ScenarioMark currentScenarioMark() {
    if (!scenario.active) return {};
    char checksum[9];
    // Eight digits and the terminating NUL fill the nine bytes. The leading zeros matter because
    // replayDifferences compares checksums as text.
    std::snprintf(checksum, sizeof checksum, "%08x", static_cast<unsigned>(scenario.checksum));
    // Reads no further than the array, even if the name fills it without a NUL.
    return {checksum, std::string(scenario.name, strnlen(scenario.name, sizeof scenario.name))};
}

RecordingWriter::~RecordingWriter() {
    abandon();
}

bool RecordingWriter::open(const std::string& path, const RecordingHeader& header, int64_t originMs,
                           std::string& error) {
    // Reopening drops an earlier recording without writing its final wait.
    abandon();
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        error = "cannot write recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    path_ = path;
    // The first wait counts from here: with an origin of 5000, a key at 5250 is preceded by "wait
    // 250".
    lastMs_ = originMs;
    const std::string replay = "# replay: lumetra-headless --dir COPY_OF_THE_STORE --clock " +
                               formatUtcTimestamp(header.clockSeconds) + " --script FILE";
    return writeLine(recordingHeaderLine(header), error) && writeLine(replay, error);
}

bool RecordingWriter::command(int64_t atMs, const std::string& line, std::string& error) {
    // The order is the format: the wait has to stand before its command, and a failed wait keeps
    // the command from being written.
    return isOpen() && waitUntil(atMs, error) && writeLine(line, error);
}

bool RecordingWriter::key(int64_t atMs, KeyCode code, std::string& error) {
    return command(atMs, std::string("key ") + keyName(code), error);
}

bool RecordingWriter::shot(int64_t atMs, const std::string& path, std::string& error) {
    return command(atMs, "shot " + scriptWord(path), error);
}

bool RecordingWriter::comment(const std::string& text, std::string& error) {
    return isOpen() && writeLine("# " + text, error);
}

bool RecordingWriter::close(int64_t atMs, std::string& error) {
    // Closing twice, or after a failed write, is harmless and reports success; the failed write
    // has already returned its own error.
    if (!isOpen()) return true;
    if (!waitUntil(atMs, error)) return false;
    // fclose can still report a write error, so its result counts. The pointer is cleared either
    // way, since the stream is gone after the call.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) error = "cannot write recording '" + path_ + "': " + std::strerror(errno);
    return closed;
}

bool RecordingWriter::waitUntil(int64_t atMs, std::string& error) {
    // An event at or before the last written time gets no wait and leaves lastMs_ alone, so the
    // time line never runs backwards.
    if (atMs <= lastMs_) return true;
    // A wait takes at most 2147483647 ms, as every script number; a longer gap is split.
    constexpr int64_t kLongestWait = 2147483647;
    // A gap of 2147483650 ms becomes "wait 2147483647" followed by "wait 3".
    while (atMs - lastMs_ > kLongestWait) {
        if (!writeLine("wait " + std::to_string(kLongestWait), error)) return false;
        lastMs_ += kLongestWait;
    }
    const int64_t gap = atMs - lastMs_;
    lastMs_ = atMs;
    return writeLine("wait " + std::to_string(gap), error);
}

bool RecordingWriter::writeLine(const std::string& line, std::string& error) {
    if (file_ == nullptr) return false;
    if (std::fputs(line.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF &&
        std::fflush(file_) == 0) {
        return true;
    }
    // The message is built before abandon, because fclose may change errno.
    error = "cannot write recording '" + path_ + "': " + std::strerror(errno);
    abandon();
    return false;
}

void RecordingWriter::abandon() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

std::string scriptWord(const std::string& word) {
    // An empty word is quoted too, as it would otherwise vanish from the line.
    if (!word.empty() && word.find_first_of(" \t;#") == std::string::npos) return word;
    return "\"" + word + "\"";
}
