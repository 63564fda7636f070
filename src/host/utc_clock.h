// The host clock: a UTC instant in whole seconds since 1970, and its calendar form.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/platform.h"

// The instrument's clock shows four-digit years: it stops at 9999-12-31T23:59:59Z.
inline constexpr int64_t kLastClockSecond = 253402300799;

// Reads exactly "YYYY-MM-DDTHH:MM:SSZ" (years 1970..9999, so never beyond kLastClockSecond);
// false for anything else or for a date that does not exist, such as February 30.
bool parseUtcTimestamp(const char* text, int64_t& seconds);

// The calendar date and time of `seconds` since 1970-01-01T00:00:00Z.
UtcTime utcFromSeconds(int64_t seconds);

// `seconds` since 1970 as "YYYY-MM-DDTHH:MM:SSZ", the form parseUtcTimestamp reads.
std::string formatUtcTimestamp(int64_t seconds);

// The current real time.
int64_t utcSecondsNow();
