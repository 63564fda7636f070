// A recording as the window replays it: every line read and checked before the window opens,
// by the reader the headless shell runs scripts with, and turned into steps at shell times
// counted from the replay's start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/script.h"
#include "host/recording.h"

// The largest recording the window takes; a longer session is replayed by the headless shell.
inline constexpr int64_t kLargestReplayBytes = 64 * 1024 * 1024;

struct ReplayStep {
    int64_t atMs;     // after the replay's start
    Command command;  // Key, Click or Shot: waits only move the time on
    int line;         // the line of the recording it comes from
};

struct ReplayScript {
    bool hasHeader = false;  // a recording, by its first line: its own rules held
    RecordingHeader header;
    std::vector<ReplayStep> steps;
    int64_t endMs = 0;  // where the last wait ends
};

// Reads and checks the whole of `path` (a file or a pipe). On the first faulty line returns
// false with `error` reading "PATH:N: what is wrong", as the headless shell says it.
bool loadReplayScript(const std::string& path, ReplayScript& script, std::string& error);
