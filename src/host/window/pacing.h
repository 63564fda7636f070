// Shell time from the wall clock at a speed: 1 for a live session, faster or slower for a
// replay. Shell time never runs backwards, also when the speed changes.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

class Pacing {
public:
    using Clock = std::chrono::steady_clock;

    Pacing() : wallOrigin_(Clock::now()) {}

    // Shell milliseconds now.
    int64_t now() const {
        const double wall =
            std::chrono::duration<double, std::milli>(Clock::now() - wallOrigin_).count();
        return shellOrigin_ + static_cast<int64_t>(wall * speed_);
    }
    // Wall milliseconds until shell time reaches `shellMs` (0 when it has).
    int64_t wallMsUntil(int64_t shellMs) const {
        const int64_t left = shellMs - now();
        return left <= 0 ? 0 : static_cast<int64_t>(std::ceil(static_cast<double>(left) / speed_));
    }
    // Goes on from shell time `shellNow` at `speed`.
    void setSpeed(double speed, int64_t shellNow) {
        wallOrigin_ = Clock::now();
        shellOrigin_ = shellNow;
        speed_ = speed;
    }
    double speed() const { return speed_; }

private:
    Clock::time_point wallOrigin_;
    int64_t shellOrigin_ = 0;
    double speed_ = 1;
};
