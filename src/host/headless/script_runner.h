// Runs scripts in one instrument, line by line: each line is read just before it runs, so
// the lines before a faulty one have already run and none after it does.
#pragma once

#include <string>

#include "host/headless/headless_shell.h"
#include "host/headless/script.h"

struct ScriptSource {
    std::string text;
    // The file the script came from; empty for an -e script.
    std::string fileName;
};

class ScriptRunner {
  public:
    explicit ScriptRunner(HeadlessShell& shell) : shell_(shell) {}

    // Runs every line of `source`. On the first fault stops and returns false with `error`
    // reading "FILE:N: what is wrong" for a file, or "line N: what is wrong" for -e scripts,
    // whose lines are counted on across all of them.
    bool run(const ScriptSource& source, std::string& error);

  private:
    bool runCommand(const Command& command, std::string& error);

    HeadlessShell& shell_;
    int inlineLines_ = 0;
};
