/*
 * Redraws one status line in place on standard error, with the caller's ProgressLine carrying the
 * state between calls.
 */
#include "progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr std::chrono::milliseconds kRedraw{200};

}  // namespace

ProgressLine startProgress() {
    ProgressLine line;
    line.shown = isatty(STDERR_FILENO) == 1;
    return line;
}

void showProgress(ProgressLine& line, const std::string& text, bool now) {
    if (!line.shown) return;
    const auto t = std::chrono::steady_clock::now();
    // A text that comes too early is dropped, not kept for later.
    if (!now && line.drawn && t - line.last < kRedraw) return;
    line.last = t;
    line.drawn = true;
    // Erasing first leaves no tail of a longer text.
    std::fprintf(stderr, "\r\033[K%s", text.c_str());
    std::fflush(stderr);
}

void endProgress(ProgressLine& line) {
    if (!line.shown || !line.drawn) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    line.drawn = false;
}
