// The progress of a conversion on a terminal: one line on standard error, redrawn at most a
// few times a second, and wiped at the end. Off the terminal it prints nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct ProgressLine {
    bool shown = false;  // standard error is a terminal
    std::chrono::steady_clock::time_point last{};
    bool drawn = false;
};

// Shows the line when standard error is a terminal.
ProgressLine startProgress();
// Redraws the line with `text`, unless it was drawn a moment ago (or `now` says otherwise).
void showProgress(ProgressLine& line, const std::string& text, bool now = false);
// Wipes the line.
void endProgress(ProgressLine& line);
