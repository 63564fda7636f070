/*
 * Drives a scheduler of numbered periodic timers on simulated milliseconds, so no test really
 * waits. A test starts timers, moves time with the fixture's advanceTo, and compares the recorded
 * list of expiries, whose order matters as much as their times. Reactions run inside an expiry and
 * may start or stop timers, which is how one-shots and chains are built. The last tests cover a
 * clock that jumped: dropMissedPeriods is called first, then advanceTo with the same time.
 */
#include "host/timer_scheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Expiry {
    int32_t n;
    int64_t at;
    bool operator==(const Expiry& other) const { return n == other.n && at == other.at; }
};

// Lets a failed comparison print timer numbers and times instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Expiry& e) {
    return out << "timer " << e.n << " at " << e.at;
}

class TimerSchedulerTest : public ::testing::Test {
protected:
    // Advances and records every expiry with the time it fired at; `react` runs inside.
    void advanceTo(int64_t until, const std::function<void(int32_t)>& react = nullptr) {
        // Inside the callback now() is the expiry's own due time, not `until`. The expiry is
        // recorded before `react` runs, so one that stops or restarts its timer is still listed.
        timers.advanceTo(until, [&](int32_t n) {
            fired.push_back({n, timers.now()});
            if (react) react(n);
        });
    }

    TimerScheduler timers;
    std::vector<Expiry> fired;
};

TEST_F(TimerSchedulerTest, SameInstantExpiriesFireInAscendingTimerNumber) {
    timers.start(7, 1000);
    timers.start(2, 1000);
    timers.start(5, 500);
    timers.start(4, 1000);
    advanceTo(1000);
    // Timer 5 fires at 500 and falls due again at 1000, where it takes its place by number between
    // 4 and 7, whatever the order of the starts.
    EXPECT_EQ(fired, (std::vector<Expiry>{{5, 500}, {2, 1000}, {4, 1000}, {5, 1000}, {7, 1000}}));
    EXPECT_EQ(timers.now(), 1000);
}

TEST_F(TimerSchedulerTest, TimerStartedDuringWaitCountsFromItsStart) {
    timers.start(1, 100);
    advanceTo(1500, [&](int32_t n) {
        // Started at 300 within one long advance, timer 4 is due at 300 + 1000 = 1300, not 1000 or
        // 2500.
        if (n == 1 && timers.now() == 300) timers.start(4, 1000);
        if (n == 4) timers.stop(4);
    });
    std::vector<Expiry> fourth;
    for (const Expiry& e : fired) {
        if (e.n == 4) fourth.push_back(e);
    }
    EXPECT_EQ(fourth, (std::vector<Expiry>{{4, 1300}}));
    EXPECT_EQ(fired.size(), 16u);  // timer 1 fifteen times, timer 4 once
}

TEST_F(TimerSchedulerTest, StartingRunningTimerRestartsItsPeriod) {
    timers.start(4, 1000);
    advanceTo(600);
    timers.start(4, 1000);
    // One millisecond short of 600 + 1000; the first start's expiry at 1000 must have been
    // forgotten.
    advanceTo(1599);
    EXPECT_TRUE(fired.empty());
    advanceTo(1600);
    EXPECT_EQ(fired, (std::vector<Expiry>{{4, 1600}}));
}

TEST_F(TimerSchedulerTest, RestartInsideOwnExpiryCountsFromThatExpiry) {
    timers.start(6, 1000);
    advanceTo(3000, [&](int32_t n) { timers.start(n, 700); });
    // The next would be at 3100, past the end of the advance.
    EXPECT_EQ(fired, (std::vector<Expiry>{{6, 1000}, {6, 1700}, {6, 2400}}));
}

TEST_F(TimerSchedulerTest, PeriodicTimerFiresEveryPeriodUntilStopped) {
    timers.start(2, 1000);
    advanceTo(3500);
    EXPECT_EQ(fired, (std::vector<Expiry>{{2, 1000}, {2, 2000}, {2, 3000}}));
    // Time reaches the target even when no timer is due there.
    EXPECT_EQ(timers.now(), 3500);
    timers.stop(2);
    advanceTo(10000);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_FALSE(timers.running(2));
}

TEST_F(TimerSchedulerTest, OneShotThatStopsItselfFiresOnce) {
    timers.start(5, 1000);
    advanceTo(5000, [&](int32_t n) { timers.stop(n); });
    EXPECT_EQ(fired, (std::vector<Expiry>{{5, 1000}}));
}

TEST_F(TimerSchedulerTest, ExpiryStoppingAnotherDueAtSameInstantCancelsIt) {
    timers.start(1, 100);
    timers.start(2, 100);
    advanceTo(100, [&](int32_t n) {
        // Timer 1 goes first by number, so timer 2 is stopped while already due and must not fire.
        if (n == 1) timers.stop(2);
    });
    EXPECT_EQ(fired, (std::vector<Expiry>{{1, 100}}));
}

TEST_F(TimerSchedulerTest, ChainedOneShotsFireOnePeriodApart) {
    // Like the connection steps: 6 starts 7, 7 starts 5, each stopping itself.
    timers.start(6, 1000);
    advanceTo(10000, [&](int32_t n) {
        timers.stop(n);
        if (n == 6) timers.start(7, 1000);
        if (n == 7) timers.start(5, 1000);
    });
    EXPECT_EQ(fired, (std::vector<Expiry>{{6, 1000}, {7, 2000}, {5, 3000}}));
}

TEST_F(TimerSchedulerTest, StoppingStoppedTimerDoesNothing) {
    timers.stop(3);
    timers.start(1, 10);
    timers.stop(3);
    EXPECT_TRUE(timers.running(1));
    EXPECT_FALSE(timers.running(3));
    EXPECT_EQ(timers.nextDue(), 10);
}

TEST_F(TimerSchedulerTest, PeriodBelowOneMillisecondStillMovesTimeOn) {
    timers.start(1, 0);
    timers.start(2, -5);
    advanceTo(2);
    // Periods of 0 and -5 both count as 1 ms; a period that added nothing would keep the timer due
    // at the same instant for ever.
    EXPECT_EQ(fired, (std::vector<Expiry>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
}

TEST_F(TimerSchedulerTest, TimeNeverRunsBackwards) {
    advanceTo(500);
    advanceTo(200);
    EXPECT_EQ(timers.now(), 500);
    // With no timer running there is no next due time, rather than a zero.
    EXPECT_FALSE(timers.nextDue().has_value());
}

TEST_F(TimerSchedulerTest, StalledWallClockFiresEachTimerOnceThenKeepsItsPhase) {
    timers.start(1, 100);
    timers.start(2, 1000);
    timers.start(4, 5000);  // not yet due: untouched
    timers.dropMissedPeriods(3650);
    advanceTo(3650);
    // Of the periods missed by 3650 only the latest is left for each timer: 3600 for timer 1 and
    // 3000 for timer 2. They still fire in order of time, so timer 2 comes first.
    EXPECT_EQ(fired, (std::vector<Expiry>{{2, 3000}, {1, 3600}}));
    advanceTo(5000);
    // Timer 1 from 3700 on (14), timer 2 at 4000 and 5000, timer 4 at 5000.
    EXPECT_EQ(fired.size(), 2u + 14u + 2u + 1u);
    // Timers 1, 2 and 4 all fall due at 5000, and the highest number goes last.
    EXPECT_EQ(fired.back(), (Expiry{4, 5000}));
}

TEST_F(TimerSchedulerTest, DroppingMissedPeriodsKeepsATimerThatIsMerelyDue) {
    timers.start(2, 1000);
    timers.dropMissedPeriods(1999);
    advanceTo(1999);
    // At 1999 only the expiry at 1000 has passed and the next is at 2000, so there is no extra
    // period to drop.
    EXPECT_EQ(fired, (std::vector<Expiry>{{2, 1000}}));
}

}  // namespace
