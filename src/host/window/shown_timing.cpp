/*
 * Times a key from click to screen by passing its name through two stages. keyHanded() makes it
 * pending, a framePresented() before keyDone() moves it on, and the next rendered() prints the
 * time since clicked() and drops it. A key that presents no frame gets no line.
 */
#include "host/window/shown_timing.h"

#include <time.h>

#include <cstdio>

namespace {

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double msSince(ShownTiming::Clock::time_point then) {
    return std::chrono::duration<double, std::milli>(ShownTiming::Clock::now() - then).count();
}

}  // namespace

ShownTiming::ShownTiming(bool report) : report_(report), startedAt_(Clock::now()) {}

void ShownTiming::framePresented() {
    // With no key pending, an earlier key still waiting for its render is kept, so further frames
    // don't lose it.
    if (pendingKeyName_ != nullptr) shownKeyName_ = pendingKeyName_;
    pendingKeyName_ = nullptr;
}

void ShownTiming::rendered() {
    if (shownKeyName_ != nullptr) {
        if (report_) {
            std::fprintf(stderr, "lumetra: %s shown %.2f ms after the click (monotonic %.3f ms)\n",
                         shownKeyName_, msSince(clickedAt_), monotonicMs());
        }
        shownKeyName_ = nullptr;
    }
    if (!facePainted_) {
        facePainted_ = true;
        if (report_) {
            std::fprintf(stderr, "lumetra: face painted %.1f ms after start (monotonic %.3f ms)\n",
                         msSince(startedAt_), monotonicMs());
        }
    }
}
