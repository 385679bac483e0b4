/*
 * Tests UpdateSchedule::IsDue, which decides whether an update check is due. It takes an on
 * switch, the stored date of the last check as text, an interval name and today's date. Because
 * today is passed in, the results do not depend on the clock.
 */
#include "core/prefs/updateschedule.h"

#include <gtest/gtest.h>

namespace {

struct ScheduleCase {
    bool on;
    const char* interval;
    int daysAgo; // INT_MIN: the stored text below is used as it stands
    bool due;
};

TEST(UpdateSchedule, DueAfterTheIntervalHasPassed)
{
    const QDate today(2026, 12, 13);
    // Daily is due from 1 day back, Weekly from 7, and Monthly from 31 but not at 30. When
    // switched off, a check is never due, however old the date.
    const ScheduleCase cases[] = {
        { true, "Daily", 1, true },
        { true, "Daily", 0, false },
        { true, "Weekly", 6, false },
        { true, "Weekly", 7, true },
        { true, "Monthly", 30, false },
        { true, "Monthly", 31, true },
        { true, "weekly", 7, true }, // letter case ignored
        { true, "Yearly", 400, false }, // unknown interval: never
        { true, "Daily", -3, false }, // a date ahead of today
        { false, "Daily", 100, false },
        { false, "Monthly", 10000, false },
    };
    for (const ScheduleCase& c : cases) {
        // A negative daysAgo gives a date after today.
        const QString last = today.addDays(-c.daysAgo).toString(QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(UpdateSchedule::IsDue(c.on, last, QString::fromLatin1(c.interval), today), c.due)
            << c.interval << " " << c.daysAgo << " on=" << c.on;
    }
}

TEST(UpdateSchedule, DefaultDateIsAlwaysDueAndADamagedOneToo)
{
    const QDate today(2026, 12, 13);
    // An old default date, unreadable text and an empty text all count as due.
    EXPECT_TRUE(UpdateSchedule::IsDue(true, QStringLiteral("2000-01-01"), QStringLiteral("Monthly"), today));
    EXPECT_TRUE(UpdateSchedule::IsDue(true, QStringLiteral("yesterday"), QStringLiteral("Daily"), today));
    EXPECT_TRUE(UpdateSchedule::IsDue(true, QString(), QStringLiteral("Weekly"), today));
}

} // namespace
