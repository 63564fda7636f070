/*
 * Converts between seconds since 1970, calendar fields and timestamp text. Parsing checks the
 * shape, then the digits, and lets timegm turn the fields into seconds; utcFromSeconds turns them
 * back to prove that the date exists. Formatting goes through the same utcFromSeconds, and nothing
 * is kept between calls.
 */
#include "host/utc_clock.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Reads `count` decimal digits; false unless all of them are digits.
bool readDigits(const char* text, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

bool parseUtcTimestamp(const char* text, int64_t& seconds) {
    // Offsets of the fields in "YYYY-MM-DDTHH:MM:SSZ".
    if (std::strlen(text) != 20) return false;
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text[19] != 'Z') {
        return false;
    }
    int year, month, day, hour, minute, second;
    if (!readDigits(text, 4, year) || !readDigits(text + 5, 2, month) ||
        !readDigits(text + 8, 2, day) || !readDigits(text + 11, 2, hour) ||
        !readDigits(text + 14, 2, minute) || !readDigits(text + 17, 2, second)) {
        return false;
    }
    // This also settles timegm's failure value: -1 converts back to a moment in 1969, which cannot
    // match a year accepted here.
    if (year < 1970) return false;

    std::tm fields{};
    // tm_year counts from 1900 and tm_mon from 0, so 2024-03 is stored as 124 and 2.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const std::time_t t = timegm(&fields);
    // timegm folds impossible fields into the next ones (February 30 becomes March 2);
    // only a date that comes back unchanged exists.
    const UtcTime back = utcFromSeconds(t);
    // An hour of 24 or a second of 60 is refused here too, as it comes back as 0.
    if (back.year != year || back.month != month || back.day != day || back.hour != hour ||
        back.minute != minute || back.second != second) {
        return false;
    }
    // Written on success only, so a refused text leaves the caller's value as it was.
    seconds = t;
    return true;
}

UtcTime utcFromSeconds(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    gmtime_r(&t, &fields);
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
            fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

std::string formatUtcTimestamp(int64_t seconds) {
    const UtcTime t = utcFromSeconds(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

int64_t utcSecondsNow() {
    return static_cast<int64_t>(std::time(nullptr));
}
