/*
 * Turns the text of a recording into steps with absolute times. After the checks on the path the
 * file is read in one go and walked line by line; waits move a running time on, and other commands
 * are stamped with its value. A Wait of 500, a Key and a Wait of 200 give one step at 500 and an
 * endMs of 700.
 */
#include "host/window/replay_script.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

bool loadReplayScript(const std::string& path, ReplayScript& script, std::string& error) {
    script = ReplayScript{};
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = "cannot read recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    // stat succeeds on a folder, and on Linux a stream can open one too and fail only at the read,
    // which would look like an empty recording.
    if (S_ISDIR(info.st_mode)) {
        error = "cannot read recording '" + path + "': " + std::strerror(EISDIR);
        return false;
    }
    if (info.st_size > kLargestReplayBytes) {
        error = "recording '" + path + "' is longer than 64 MiB; replay it with lumetra-headless";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    // Bounded by the size checked above, also if the file grows meanwhile.
    std::string text;
    text.resize(static_cast<size_t>(info.st_size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));

    std::string_view rest = text;
    int64_t at = 0;
    for (int number = 1; !rest.empty(); ++number) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // The last line may lack its newline: `end` is then npos, the line is all that was left,
        // and the loop stops.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (number == 1) script.hasHeader = parseRecordingHeader(line, script.header);
        const auto take = [&](const Command& command, std::string&) {
            if (command.kind == CommandKind::Wait || command.kind == CommandKind::Serve) {
                at += command.ms;
            } else {
                script.steps.push_back({at, command});
            }
            return true;
        };
        std::string what;
        if (!forEachScriptCommand(line, take, what)) {
            error = path + ":" + std::to_string(number) + ": " + what;
            return false;
        }
    }
    script.endMs = at;
    return true;
}
