// The window's --timing report on standard error: when the first face was painted after the
// start, and when each key's changed screen was shown after its click.
#pragma once

#include <chrono>

class ShownTiming {
public:
    using Clock = std::chrono::steady_clock;

    // Reports only when `report`; the start is now.
    explicit ShownTiming(bool report);

    // A click (or a replayed key) came at `at`.
    void clicked(Clock::time_point at) { clickedAt_ = at; }
    // Key `name` goes to the instrument now: a frame it presents is its screen.
    void keyHanded(const char* name) { pendingKeyName_ = name; }
    // The instrument has taken the key.
    void keyDone() { pendingKeyName_ = nullptr; }
    // A frame was presented: the next render shows the pending key's screen.
    void framePresented();
    // The window has shown what was rendered.
    void rendered();

private:
    bool report_;
    bool facePainted_ = false;
    const char* pendingKeyName_ = nullptr;  // a click whose changed screen is still to be shown
    const char* shownKeyName_ = nullptr;    // a click whose screen the next render shows
    Clock::time_point clickedAt_{};
    Clock::time_point startedAt_;
};
