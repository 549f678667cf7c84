// SPDX-License-Identifier: MIT
// velq: no-unity
// Calendar arithmetic on the user's clock: which zone the machine's id gives, weekday
// numbers, whole days across clock changes, and hour starts the clocks skip or repeat.
#include "Utilities/LocalCalendar.h"

#include <gtest/gtest.h>

namespace {

QDateTime utcAt(const char *iso)
{
    QDateTime at = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    EXPECT_TRUE(at.isValid()) << iso;
    return at.toUTC();
}

const QTimeZone kBerlin("Europe/Berlin");
const QTimeZone kCairo("Africa/Cairo");
const QTimeZone kNewYork("America/New_York");

TEST(LocalCalendar, MachineZoneIdsThatNameNoPlaceFallBackToUtc)
{
    const struct
    {
        const char *id;
        const char *expected;
    } cases[] = {
        {"Europe/Berlin", "Europe/Berlin"},
        {"America/New_York", "America/New_York"},
        {"", "UTC"},
        {"Mars/Olympus_Mons", "UTC"},
        {"UTC+03:00", "UTC"},
        {"UTC-05:30", "UTC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LocalCalendar::zoneForSystemId(QByteArray(c.id)).id(), QByteArray(c.expected));
    }
    EXPECT_TRUE(LocalCalendar::userTimeZone().isValid());
}

TEST(LocalCalendar, WeekdaysCountFromSunday)
{
    EXPECT_EQ(LocalCalendar::weekdayNumber(QDate(2026, 3, 1)), 1); // Sunday
    EXPECT_EQ(LocalCalendar::weekdayNumber(QDate(2026, 3, 2)), 2); // Monday
    EXPECT_EQ(LocalCalendar::weekdayNumber(QDate(2026, 3, 6)), 6); // Friday
    EXPECT_EQ(LocalCalendar::weekdayNumber(QDate(2026, 3, 7)), 7); // Saturday
    EXPECT_EQ(LocalCalendar::weekdayNumber(QDate()), 0);
}

TEST(LocalCalendar, WholeDaysFollowTheLocalClockNotTwentyFourHours)
{
    const struct
    {
        const char *from;
        const char *to;
        const QTimeZone &zone;
        qint64 days;
    } cases[] = {
        // Berlin's clocks go forward on 29 March 2026: five local days take 119 hours.
        {"2026-03-26T12:00:00+01:00", "2026-03-31T12:00:00+02:00", kBerlin, 5},
        {"2026-03-26T12:00:00+01:00", "2026-03-31T11:59:59+02:00", kBerlin, 4},
        // The same instants counted in UTC: 119 hours are four days and 23 hours.
        {"2026-03-26T11:00:00Z", "2026-03-31T10:00:00Z", QTimeZone::utc(), 4},
        // Back in October a local day has 25 hours; 24 of them are not yet one.
        {"2026-10-24T12:00:00+02:00", "2026-10-25T11:00:00+01:00", kBerlin, 0},
        {"2026-10-24T12:00:00+02:00", "2026-10-25T12:00:00+01:00", kBerlin, 1},
        // 02:30 of the 25th was reached at 00:30Z; at 01:20Z the clocks, gone back, show 02:20
        // again, and the fifth day stays complete. Before the first 02:30 it is not.
        {"2026-10-20T00:30:00Z", "2026-10-25T01:20:00Z", kBerlin, 5},
        {"2026-10-20T00:30:00Z", "2026-10-25T00:29:59Z", kBerlin, 4},
        {"2026-10-20T00:30:00Z", "2026-10-25T02:20:00Z", kBerlin, 5},
        // The same on New York's clocks, back at 02:00 on 1 November: 01:30 was reached first
        // at 05:30Z, and 06:20Z shows 01:20 again.
        {"2026-10-27T05:30:00Z", "2026-11-01T06:20:00Z", kNewYork, 5},
        {"2026-10-27T05:30:00Z", "2026-11-01T05:29:00Z", kNewYork, 4},
        // Counting back from the repeated hour is unchanged: 02:20 of the 20th is still ahead.
        {"2026-10-25T01:20:00Z", "2026-10-20T00:30:00Z", kBerlin, -4},
        {"2026-01-05T09:00:00Z", "2026-01-05T08:00:00Z", QTimeZone::utc(), 0},
        {"2026-01-05T09:00:00Z", "2026-01-03T10:00:00Z", QTimeZone::utc(), -1},
        {"2026-01-05T09:00:00Z", "2026-01-03T09:00:00Z", QTimeZone::utc(), -2},
        {"1969-12-30T23:00:00Z", "1970-01-01T01:00:00Z", QTimeZone::utc(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " → " + c.to);
        EXPECT_EQ(LocalCalendar::wholeDays(utcAt(c.from), utcAt(c.to), c.zone), c.days);
    }
    EXPECT_EQ(LocalCalendar::wholeDays(QDateTime(), utcAt("2026-01-01T00:00:00Z"), kBerlin), 0);
}

TEST(LocalCalendar, HourStartsAcrossClockChanges)
{
    const QTimeZone apia("Pacific/Apia");
    const struct
    {
        const char *what;
        QDate date;
        int hour;
        const QTimeZone &zone;
        const char *expected;
    } cases[] = {
        {"an ordinary morning", QDate(2026, 3, 30), 9, kBerlin, "2026-03-30T07:00:00Z"},
        {"skipped 02:00 starts at 03:00 summer time", QDate(2026, 3, 29), 2, kBerlin, "2026-03-29T01:00:00Z"},
        {"03:00 after the skip", QDate(2026, 3, 29), 3, kBerlin, "2026-03-29T01:00:00Z"},
        {"repeated 02:00 is the first one", QDate(2026, 10, 25), 2, kBerlin, "2026-10-25T00:00:00Z"},
        {"03:00 after the repeat", QDate(2026, 10, 25), 3, kBerlin, "2026-10-25T02:00:00Z"},
        {"Cairo's midnight skipped to 01:00", QDate(2024, 4, 26), 0, kCairo, "2024-04-25T22:00:00Z"},
        {"Cairo's 01:00 on that day", QDate(2024, 4, 26), 1, kCairo, "2024-04-25T22:00:00Z"},
        {"a day the clocks skipped whole", QDate(2011, 12, 30), 9, apia, "2011-12-30T10:00:00Z"},
        {"UTC has no changes", QDate(2026, 3, 29), 2, QTimeZone::utc(), "2026-03-29T02:00:00Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = LocalCalendar::hourStart(c.date, c.hour, c.zone);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(start->toUTC(), utcAt(c.expected));
    }
    EXPECT_FALSE(LocalCalendar::hourStart(QDate(2026, 3, 30), 24, kBerlin));

    // A day's start: its midnight, or the first time after the clocks skipped it; none for
    // a day the clocks never showed.
    EXPECT_EQ(LocalCalendar::dayStart(QDate(2026, 3, 29), kBerlin)->toUTC(), utcAt("2026-03-28T23:00:00Z"));
    EXPECT_EQ(LocalCalendar::dayStart(QDate(2024, 4, 26), kCairo)->toUTC(), utcAt("2024-04-25T22:00:00Z"));
    EXPECT_EQ(LocalCalendar::dayStart(QDate(2011, 12, 31), apia)->toUTC(), utcAt("2011-12-30T10:00:00Z"));
    EXPECT_FALSE(LocalCalendar::dayStart(QDate(2011, 12, 30), apia));
    EXPECT_FALSE(LocalCalendar::dayStart(QDate(), apia));
    EXPECT_FALSE(LocalCalendar::hourStart(QDate(2026, 3, 30), -1, kBerlin));
    EXPECT_FALSE(LocalCalendar::hourStart(QDate(), 9, kBerlin));
}

} // namespace
