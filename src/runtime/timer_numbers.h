// The host's numbered timers, as the documents number them.
#pragma once

#include <cstdint>

enum : int32_t {
    TimerLinkPoll = 1,      // 100 ms from power-on: the PC link's poll
    TimerTick = 2,          // the one-second measurement tick (results 1 and 2 start it)
    TimerStartup = 4,       // one-shot: the end of the start-up screen
    TimerModeSecond = 5,    // one-shot: a second after a mode or a connection step began
    TimerConnectStep1 = 6,  // one-shot: the first connection step (results 5 and 20)
    TimerConnectStep2 = 7,  // one-shot: the second connection step, after timer 6
};

inline constexpr int32_t kLinkPollPeriodMs = 100;
inline constexpr int32_t kSecondMs = 1000;
