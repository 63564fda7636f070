#include "host/window/shell_time.h"

#include <algorithm>
#include <optional>

void ShellTime::replay(ReplayPlayer& player, double speed) {
    replay_ = &player;
    pacing_.setSpeed(speed, 0);
}

void ShellTime::replayEnded() {
    pacing_.setSpeed(1, std::max(pacing_.now(), session_.timers().now()));
}

void ShellTime::fireDue() {
    int64_t now = std::max(pacing_.now(), session_.timers().now());
    // A replay still behind goes on from its next step: the timers go no further than that.
    if (replaying() && !replay_->runUntil(now)) now = replay_->nextStepMs();
    // After a stall (a suspended machine, the About box) each timer fires once, not once per
    // period it missed; but a session that is recorded or replayed keeps every expiry, as
    // its replay on virtual time will.
    if (!session_.recording() && !replaying()) session_.dropMissedPeriods(now);
    session_.advanceTo(now);
}

int64_t ShellTime::wallMsUntilNext() const {
    std::optional<int64_t> due = session_.timers().nextDue();
    if (replaying()) {
        const int64_t next = replay_->nextStepMs();
        due = due ? std::min(*due, next) : next;
    }
    int64_t wait = due ? pacing_.wallMsUntil(*due) : -1;
    const int64_t release = replay_ != nullptr ? replay_->wallMsUntilRelease() : -1;
    if (release >= 0) wait = wait < 0 ? release : std::min(wait, release);
    return wait;
}
