/*
 * Turns a recording into timed steps in one pass: each line is read, its commands are checked, and
 * waits add to a running time that stamps the commands after them. The script fills as reading
 * goes, so after a failure it may hold the steps from before the fault.
 */
#include "host/window/replay_script.h"

#include <unistd.h>

#include <string_view>

#include "host/headless/script_lines.h"
#include "host/headless/script_reader.h"

namespace {

bool readSteps(const ScriptSource& source, ReplayScript& script, std::string& error) {
    ScriptReader reader(source);
    int64_t at = 0;
    int64_t bytes = 0;
    while (true) {
        std::string_view line;
        std::string what;
        const bool read = reader.next(line, what);
        // A false read means the end only when `what` is empty; otherwise it is an error, reported
        // below with its line number.
        if (!read && what.empty()) break;
        const int number = reader.lineNumber();
        // Bounded by what has been read, so a pipe or a growing file is bounded too.
        bytes += static_cast<int64_t>(line.size()) + 1;
        if (read && bytes > kLargestReplayBytes) {
            error = "recording '" + source.fileName +
                    "' is longer than 64 MiB; replay it with lumetra-headless";
            return false;
        }
        const auto take = [&](const Command& command, std::string&) {
            if (command.kind == CommandKind::Wait || command.kind == CommandKind::Serve) {
                // Wait 500, a key, wait 200, a click: the key is stamped 500, the click 700, and
                // `endMs` becomes 700.
                at += command.ms;
            } else {
                script.steps.push_back({at, command, number});
            }
            return true;
        };
        // A failed read skips the parsing, so `what` keeps the reader's own message.
        if (!read || !forEachScriptCommand(line, take, what, reader.rules())) {
            error = source.fileName + ":" + std::to_string(number) + ": " + what;
            return false;
        }
    }
    script.hasHeader = reader.isRecording();
    script.header = reader.header();
    script.endMs = at;
    return true;
}

}  // namespace

bool loadReplayScript(const std::string& path, ReplayScript& script, std::string& error) {
    script = ReplayScript{};
    int fd = -1;
    std::string why;
    if (!openScriptFile(path, fd, why)) {
        error = "cannot read recording '" + path + "': " + why;
        return false;
    }
    // The result is held so that the descriptor is closed after a failure too.
    const bool read = readSteps({"", path, fd}, script, error);
    close(fd);
    return read;
}
