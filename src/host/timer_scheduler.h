// Numbered periodic timers on the shell's own time line, in whole milliseconds. Nothing here
// sleeps: the caller moves time forward and the due expiries are handed back one at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class TimerScheduler {
public:
    using Expiry = std::function<void(int32_t n)>;

    // Shell time in milliseconds since the shell started.
    int64_t now() const { return now_; }

    // Starts timer n, first due one period from now; a running timer restarts its period.
    // Periods below 1 ms run at 1 ms so that time always moves on between expiries.
    void start(int32_t n, int32_t periodMs);
    // Stops timer n; stopping a stopped timer does nothing.
    void stop(int32_t n);
    bool running(int32_t n) const { return timers_.count(n) != 0; }

    // The instant of the earliest pending expiry, if any timer runs.
    std::optional<int64_t> nextDue() const;

    // Moves time to `until` (never backwards), handing every expiry due on the way to `expire`
    // in time order, those of one instant in ascending timer number. Time stands at each
    // expiry's instant while `expire` runs, so a timer it starts counts from that instant.
    void advanceTo(int64_t until, const Expiry& expire);

    // For a shell on the wall clock: a timer that has fallen more than one period behind
    // `until` (the machine was suspended or stalled) keeps only its latest missed expiry, so
    // the next advance fires it once instead of once per missed period.
    void dropMissedPeriods(int64_t until);

private:
    struct Timer {
        int64_t due;
        int64_t period;
    };

    std::map<int32_t, Timer> timers_;  // ordered by number, which breaks ties at one instant
    int64_t now_ = 0;
};
