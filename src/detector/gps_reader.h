// The GPS module's NMEA sentence reader and the lock rule of the GPS step.
#pragma once

#include <cstdint>

inline constexpr int kGpsSentenceBytes = 128;

// 1 when the sentence buffer held a valid sentence, now the current fix; -1 otherwise.
int32_t readGpsSentence();
