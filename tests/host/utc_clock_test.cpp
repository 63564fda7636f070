/*
 * Checks the conversion between seconds since 1970 and UTC, both as text and as calendar fields.
 * One table of timestamps is used in both directions, so parsing and formatting must agree
 * exactly. Text that is malformed or names an impossible date must be refused without touching the
 * caller's value.
 */
#include "host/utc_clock.h"

#include <gtest/gtest.h>

namespace {

bool sameTime(const UtcTime& a, const UtcTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

struct Timestamp {
    const char* text;
    int64_t seconds;
};

// Chosen at the edges: the epoch, a leap day in a century year, the first second beyond a signed
// 32-bit count, and the last second of a four-digit year.
const Timestamp kTimestamps[] = {
    {"1970-01-01T00:00:00Z", 0},
    {"2000-02-29T12:00:00Z", 951825600},
    {"2026-03-02T08:05:09Z", 1772438709},
    {"2038-01-19T03:14:08Z", 2147483648},
    {"9999-12-31T23:59:59Z", 253402300799},
};

TEST(UtcClock, ReadsTimestamps) {
    for (const Timestamp& t : kTimestamps) {
        // No entry is -1, so a parser that returns true without storing a result fails.
        int64_t seconds = -1;
        ASSERT_TRUE(parseUtcTimestamp(t.text, seconds)) << t.text;
        EXPECT_EQ(seconds, t.seconds) << t.text;
    }
}

TEST(UtcClock, WritesTimestampsInTheFormItReads) {
    for (const Timestamp& t : kTimestamps) EXPECT_EQ(formatUtcTimestamp(t.seconds), t.text);
}

TEST(UtcClock, RejectsMalformedAndImpossibleTimestamps) {
    const char* bad[] = {
        "",
        "2026-03-02",
        "2026-03-02T08:05:09",     // no zone
        "2026-03-02T08:05:09+01",  // not UTC
        "2026-03-02 08:05:09Z",
        "2026-3-02T08:05:09Z",
        "2026-03-02T08:05:09ZZ",
        "2026-03-02T08:5:09Z ",
        "20a6-03-02T08:05:09Z",
        "2026-02-29T00:00:00Z",  // not a leap year
        "2026-02-30T00:00:00Z",
        "2026-04-31T00:00:00Z",
        "2026-13-01T00:00:00Z",
        "2026-00-10T00:00:00Z",
        "2026-01-00T00:00:00Z",
        "2026-01-01T24:00:00Z",
        "2026-01-01T23:60:00Z",
        "2026-01-01T23:59:60Z",
        "1969-12-31T23:59:59Z",
    };
    for (const char* text : bad) {
        // A marker value: it must still be 42 after the refusal, so no half-parsed result leaks
        // out.
        int64_t seconds = 42;
        EXPECT_FALSE(parseUtcTimestamp(text, seconds)) << text;
        EXPECT_EQ(seconds, 42) << text;
    }
}

TEST(UtcClock, CalendarFormFollowsLeapYearsAndYearEnds) {
    struct Case {
        int64_t seconds;
        UtcTime time;
    };
    // 951782400 is midnight at the start of 2000-02-29; adding 86399 gives that day's last second,
    // and one more gives 1 March. The 2025 and 2026 rows straddle a year end in the same way.
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0}},
        {951782400 + 86399, {2000, 2, 29, 23, 59, 59}},
        {951782400 + 86400, {2000, 3, 1, 0, 0, 0}},
        {1767225599, {2025, 12, 31, 23, 59, 59}},
        {1767225600, {2026, 1, 1, 0, 0, 0}},
        {4107542400, {2100, 3, 1, 0, 0, 0}},  // 2100 is no leap year
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sameTime(utcFromSeconds(c.seconds), c.time)) << c.seconds;
    }
}

}  // namespace
