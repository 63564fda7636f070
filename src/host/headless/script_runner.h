// Runs scripts in one instrument, line by line: each line is read just before it runs, so
// the lines before a faulty one have already run and none after it does. Only one line is
// held at a time, so a script file of any length runs in the memory of its longest line.
#pragma once

#include <functional>
#include <string>

#include "host/headless/headless_shell.h"
#include "host/headless/script.h"
#include "host/headless/script_lines.h"
#include "host/recording.h"

class ScriptRunner {
public:
    explicit ScriptRunner(HeadlessShell& shell) : shell_(shell) {}

    // Runs every line of `source`. On the first fault stops and returns false with `error`
    // reading "FILE:N: what is wrong" for a file, or "line N: what is wrong" for -e scripts,
    // whose lines are counted on across all of them. A console that ends the instrument ends
    // the script there (true).
    bool run(const ScriptSource& source, std::string& error);

    // Called with a script's first line when that is a recording's header, once the line has
    // been checked and before any of the script's commands run.
    void onRecordingHeader(std::function<void(const RecordingHeader&, const ScriptSource&)> check) {
        headerCheck_ = std::move(check);
    }

private:
    // Runs the commands of a line the reader has checked as a whole, so a faulty line runs
    // none of them, one by one.
    bool runLine(std::string_view line, ScriptRules rules, std::string& error);
    bool runCommand(const Command& command, std::string& error);

    HeadlessShell& shell_;
    int inlineLines_ = 0;
    std::function<void(const RecordingHeader&, const ScriptSource&)> headerCheck_;
};
