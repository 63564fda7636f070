// The instrument's clock as a shell keeps it: the computer's clock, or a fixed start that then
// moves with the shell's own time, as a recording and its replay need (a replay's shell time
// is not the computer's).
#pragma once

#include <cstdint>

#include "runtime/platform.h"
#include "host/utc_clock.h"

class SessionClock {
public:
    // From shell time `originMs` on, the clock reads `startSeconds` and the whole seconds of
    // shell time since.
    void fix(int64_t startSeconds, int64_t originMs) {
        fixed_ = true;
        startSeconds_ = startSeconds;
        originMs_ = originMs;
    }
    bool fixed() const { return fixed_; }

    // UTC seconds at shell time `shellMs` (never before the origin).
    int64_t secondsAt(int64_t shellMs) const {
        if (!fixed_) return utcSecondsNow();
        const int64_t since = shellMs > originMs_ ? shellMs - originMs_ : 0;
        return startSeconds_ + since / 1000;
    }
    UtcTime at(int64_t shellMs) const { return utcFromSeconds(secondsAt(shellMs)); }

private:
    bool fixed_ = false;
    int64_t startSeconds_ = 0;
    int64_t originMs_ = 0;
};
