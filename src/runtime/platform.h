// What the firmware needs of a shell: show a frame, run numbered timers, tell the time.
// The firmware calls nothing else of a shell.
#pragma once

#include <cstdint>

struct UtcTime {
    int32_t year;
    int32_t month;  // 1..12
    int32_t day;    // 1..31
    int32_t hour;   // 0..23
    int32_t minute;
    int32_t second;
};

class Platform {
public:
    virtual ~Platform() = default;
    // Shows the 240 x 320 frame, rows top to bottom, pixels 0x00RRGGBB.
    virtual void present(const uint32_t* pixels) = 0;
    // Starts timer n with a period; starting a running timer restarts its period.
    virtual void startTimer(int32_t n, int32_t periodMs) = 0;
    // Stops timer n; stopping a stopped timer does nothing.
    virtual void stopTimer(int32_t n) = 0;
    virtual UtcTime utcNow() = 0;
};

// The shell registers itself before the first event; the firmware reaches it through here.
void setPlatform(Platform* platform);
Platform& platform();
