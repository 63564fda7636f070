// The GPS module's NMEA sentence reader and the lock rule of the GPS step.
#pragma once

#include <cstdint>

inline constexpr int kGpsSentenceBytes = 128;

// 1 when the sentence buffer held a valid sentence, now the current fix; -1 otherwise.
int32_t readGpsSentence();
// One reader pass and the lock rule: 1 when a position counts as delivered, else -1.
int32_t gpsStep();
