#include "host/timer_scheduler.h"

void TimerScheduler::start(int32_t n, int32_t periodMs) {
    const int64_t period = periodMs < 1 ? 1 : periodMs;
    timers_[n] = Timer{now_ + period, period};
}

void TimerScheduler::stop(int32_t n) {
    timers_.erase(n);
}

std::optional<int64_t> TimerScheduler::nextDue() const {
    std::optional<int64_t> earliest;
    for (const auto& [n, timer] : timers_) {
        if (!earliest || timer.due < *earliest) earliest = timer.due;
    }
    return earliest;
}

void TimerScheduler::advanceTo(int64_t until, const Expiry& expire) {
    for (;;) {
        // The map is ordered by number, so the first timer at the earliest instant is the
        // lowest-numbered one. Looked up afresh each time: an expiry may start or stop timers.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (next == timers_.end() || it->second.due < next->second.due) next = it;
        }
        if (next == timers_.end() || next->second.due > until) break;
        const int32_t n = next->first;
        if (next->second.due > now_) now_ = next->second.due;
        // The next period is booked before the expiry runs, which may stop or restart it.
        next->second.due += next->second.period;
        expire(n);
    }
    if (until > now_) now_ = until;
}

void TimerScheduler::dropMissedPeriods(int64_t until) {
    for (auto& [n, timer] : timers_) {
        if (timer.due + timer.period > until) continue;
        timer.due += (until - timer.due) / timer.period * timer.period;
    }
}
