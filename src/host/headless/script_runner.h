// Runs scripts in one instrument, line by line: each line is read just before it runs, so
// the lines before a faulty one have already run and none after it does. Only one line is
// held at a time, so a script file of any length runs in the memory of its longest line.
#pragma once

#include <functional>
#include <string>

#include "host/headless/headless_shell.h"
#include "host/headless/script.h"
#include "host/recording.h"

// Longest line a script file may hold.
inline constexpr size_t kLargestScriptLineBytes = 16 * 1024 * 1024;

struct ScriptSource {
    // The text of an -e script.
    std::string text;
    // The file the script came from; empty for an -e script.
    std::string fileName;
    // The script file, open for reading, read as it runs; -1 for an -e script.
    int fd = -1;
};

class ScriptRunner {
public:
    explicit ScriptRunner(HeadlessShell& shell) : shell_(shell) {}

    // Runs every line of `source`. On the first fault stops and returns false with `error`
    // reading "FILE:N: what is wrong" for a file, or "line N: what is wrong" for -e scripts,
    // whose lines are counted on across all of them.
    bool run(const ScriptSource& source, std::string& error);

    // Called with a script's first line when that is a recording's header, before the
    // script's commands run.
    void onRecordingHeader(std::function<void(const RecordingHeader&, const ScriptSource&)> check) {
        headerCheck_ = std::move(check);
    }

private:
    // Checks the whole line first, so a faulty line runs none of its commands, then runs
    // its commands one by one.
    bool runLine(std::string_view line, std::string& error);
    bool runCommand(const Command& command, std::string& error);

    HeadlessShell& shell_;
    int inlineLines_ = 0;
    std::function<void(const RecordingHeader&, const ScriptSource&)> headerCheck_;
};
