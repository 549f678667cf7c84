// SPDX-License-Identifier: MIT
#include "Utilities/Formatters.h"

#include <gtest/gtest.h>

using namespace Formatters;

namespace {
const QString en = QStringLiteral("en");
const QString ru = QStringLiteral("ru");
// A fixed present, passed in by the tests, keeps the relative dates independent of the machine's
// clock.
const QDateTime now(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
} // namespace

// The last two digits decide first: 11 to 14 are Many, also in 111 and 112. Otherwise the last
// digit does: 1 is One (21, 101), 2 to 4 are Few (22, 1004), and the rest, 0 included, are Many.
TEST(Formatters, RussianPluralCategories)
{
    struct Case
    {
        qint64 n;
        Plural p;
    } cases[] = {{0, Plural::Many},   {1, Plural::One},   {2, Plural::Few},    {4, Plural::Few},   {5, Plural::Many},
                 {11, Plural::Many},  {12, Plural::Many}, {14, Plural::Many},  {21, Plural::One},  {22, Plural::Few},
                 {25, Plural::Many},  {101, Plural::One}, {111, Plural::Many}, {112, Plural::Many}, {1004, Plural::Few}};
    for (const Case &c : cases)
        EXPECT_EQ(russianPlural(c.n), c.p) << c.n;
}

// The largest unit that fits is used and the remainder dropped: 3599 seconds are 59 minutes, not
// an hour. The Russian rows also cover the three plural forms, with 1 and 21 taking the singular
// and 11 the form of 5.
TEST(Formatters, RelativeDatesAtUnitBoundaries)
{
    struct Case
    {
        // Negative values lie in the future and switch the wording to "in …" and "через …".
        qint64 secondsAgo;
        const char *english;
        const char *russian;
    } cases[] = {
        {0, "now", "сейчас"},
        {59, "59 seconds ago", "59 секунд назад"},
        {60, "1 minute ago", "1 минуту назад"},
        {120, "2 minutes ago", "2 минуты назад"},
        {300, "5 minutes ago", "5 минут назад"},
        {660, "11 minutes ago", "11 минут назад"},
        {1260, "21 minutes ago", "21 минуту назад"},
        {1320, "22 minutes ago", "22 минуты назад"},
        {3599, "59 minutes ago", "59 минут назад"},
        {3600, "1 hour ago", "1 час назад"},
        {2 * 86400, "2 days ago", "2 дня назад"},
        {-3 * 3600, "in 3 hours", "через 3 часа"},
        {-21 * 86400, "in 3 weeks", "через 3 недели"},
    };
    for (const Case &c : cases) {
        const QDateTime date = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(relativeDate(date, now, en), QString::fromUtf8(c.english)) << c.secondsAgo;
        EXPECT_EQ(relativeDate(date, now, ru), QString::fromUtf8(c.russian)) << c.secondsAgo;
    }
    // Any "ru…" code in any case is Russian; every other language gets English.
    EXPECT_EQ(relativeDate(now.addSecs(-60), now, QStringLiteral("RU-ru")), QString::fromUtf8("1 минуту назад"));
    EXPECT_EQ(relativeDate(now.addSecs(-60), now, QStringLiteral("de")), QStringLiteral("1 minute ago"));
}

// The abbreviated form leaves out units that are zero, so 3600 is "1h", while 3725 = 3600 + 2 × 60
// + 5 shows all three. Zero itself still needs a unit, and a negative duration counts as zero.
TEST(Formatters, DurationsAndElapsedTimes)
{
    struct Case
    {
        qint64 seconds;
        const char *english;
        const char *russian;
        // The same in every language. Minutes and seconds have two digits; the hour appears only
        // from 3600 seconds on and is not padded.
        const char *clock;
    } cases[] = {
        {0, "0s", "0 с", "00:00"},
        {59, "59s", "59 с", "00:59"},
        {60, "1m", "1 мин", "01:00"},
        {3599, "59m 59s", "59 мин 59 с", "59:59"},
        {3600, "1h", "1 ч", "1:00:00"},
        {3725, "1h 2m 5s", "1 ч 2 мин 5 с", "1:02:05"},
        {-5, "0s", "0 с", "00:00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(abbreviatedDuration(c.seconds, en), QString::fromUtf8(c.english)) << c.seconds;
        EXPECT_EQ(abbreviatedDuration(c.seconds, ru), QString::fromUtf8(c.russian)) << c.seconds;
        EXPECT_EQ(elapsed(c.seconds), QString::fromUtf8(c.clock)) << c.seconds;
    }
}

// Units step by 1000, not 1024. Below that the exact count is shown with its plural form.
// Kilobytes are whole numbers (12345 gives 12), while megabytes and gigabytes keep one decimal
// unless it is zero, with a comma in Russian.
TEST(Formatters, ByteCounts)
{
    struct Case
    {
        qint64 bytes;
        const char *english;
        const char *russian;
    } cases[] = {
        {0, "0 bytes", "0 байт"},         {1, "1 byte", "1 байт"},          {2, "2 bytes", "2 байта"},
        {5, "5 bytes", "5 байт"},         {22, "22 bytes", "22 байта"},     {999, "999 bytes", "999 байт"},
        {1000, "1 KB", "1 КБ"},           {12345, "12 KB", "12 КБ"},        {1500000, "1.5 MB", "1,5 МБ"},
        {2000000, "2 MB", "2 МБ"},        {3210000000, "3.2 GB", "3,2 ГБ"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(byteCount(c.bytes, en), QString::fromUtf8(c.english)) << c.bytes;
        EXPECT_EQ(byteCount(c.bytes, ru), QString::fromUtf8(c.russian)) << c.bytes;
    }
}

TEST(Formatters, MediumDates)
{
    // Built in local time, so that the expected day holds in whatever zone the tests run.
    const QDateTime date(QDate(2026, 5, 21), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(mediumDate(date, en), QStringLiteral("May 21, 2026"));
    EXPECT_EQ(mediumDate(date, ru), QString::fromUtf8("21 мая 2026 г."));
    // An invalid date gives an empty text, not a placeholder or an error.
    EXPECT_EQ(mediumDate(QDateTime(), en), QString());
}

// The times are those where a 12-hour clock is easily wrong: 0:05 is 12:05 AM and noon is 12:00
// PM. The Russian clock runs to 23:59 and does not pad the hour. The joining text differs too:
// "at" in English, a comma in Russian.
TEST(Formatters, MediumDatesWithAShortTimeOfTheLanguagesClock)
{
    const struct
    {
        QTime time;
        const char *english;
        const char *russian;
    } cases[] = {
        {QTime(0, 5), "May 21, 2026 at 12:05 AM", "21 мая 2026 г., 0:05"},
        {QTime(12, 0), "May 21, 2026 at 12:00 PM", "21 мая 2026 г., 12:00"},
        {QTime(23, 59), "May 21, 2026 at 11:59 PM", "21 мая 2026 г., 23:59"},
    };
    for (const auto &c : cases) {
        const QDateTime local(QDate(2026, 5, 21), c.time, Qt::LocalTime);
        EXPECT_EQ(mediumDateAndTime(local, en), QString::fromUtf8(c.english)) << qPrintable(c.time.toString());
        EXPECT_EQ(mediumDateAndTime(local, ru), QString::fromUtf8(c.russian)) << qPrintable(c.time.toString());
    }
    EXPECT_EQ(mediumDateAndTime(QDateTime(), en), QString());
}

// Unlike relativeDate, this has no word for the present: 0 gives "0 sec. ago". Remainders are
// dropped here as well, so three hours and 59 seconds are 3 hours and 400 days are one year.
// English days are written out and take a plural, while the Russian abbreviations stay unchanged.
TEST(Formatters, ShortRelativeDatesAbbreviateTheirUnits)
{
    const struct
    {
        qint64 secondsAgo;
        const char *english;
        const char *russian;
    } cases[] = {
        {0, "0 sec. ago", "0 с назад"},
        {59, "59 sec. ago", "59 с назад"},
        {60, "1 min. ago", "1 мин. назад"},
        {3 * 3600 + 59, "3 hr. ago", "3 ч назад"},
        {86400, "1 day ago", "1 дн. назад"},
        {3 * 86400, "3 days ago", "3 дн. назад"},
        {14 * 86400, "2 wk. ago", "2 нед. назад"},
        {400 * 86400, "1 yr. ago", "1 г. назад"},
        {-2 * 86400, "in 2 days", "через 2 дн."},
    };
    for (const auto &c : cases) {
        const QDateTime date = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(abbreviatedRelativeDate(date, now, en), QString::fromUtf8(c.english)) << c.secondsAgo;
        EXPECT_EQ(abbreviatedRelativeDate(date, now, ru), QString::fromUtf8(c.russian)) << c.secondsAgo;
    }
}

// Seconds are cut off, not rounded: 3959 is 1 h 5 min 59 s and shows "1h 5m". Zero minutes vanish
// beside an hour, as in 36059, which gives "10h", but stay when nothing else is left, so 59
// seconds show "0m".
TEST(Formatters, HoursAndMinutesLeaveOutSecondsAndZeroUnits)
{
    const struct
    {
        qint64 seconds;
        const char *english;
        const char *russian;
    } cases[] = {
        {0, "0m", "0 мин"},         {59, "0m", "0 мин"},         {60, "1m", "1 мин"},
        {3599, "59m", "59 мин"},    {3600, "1h", "1 ч"},         {3900, "1h 5m", "1 ч 5 мин"},
        {3959, "1h 5m", "1 ч 5 мин"}, {36000 + 59, "10h", "10 ч"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hoursAndMinutes(c.seconds, en), QString::fromUtf8(c.english)) << c.seconds;
        EXPECT_EQ(hoursAndMinutes(c.seconds, ru), QString::fromUtf8(c.russian)) << c.seconds;
    }
}

// The input lies in 2027 and the year must not appear in either language. The order of day and
// month changes with the language, as does the clock.
TEST(Formatters, DayAndTimeHasNoYearAndAClockOfTheLanguage)
{
    const struct
    {
        QTime time;
        const char *english;
        const char *russian;
    } cases[] = {
        {QTime(0, 5), "Jan 7, 12:05 AM", "7 янв., 0:05"},
        {QTime(9, 30), "Jan 7, 9:30 AM", "7 янв., 9:30"},
        {QTime(12, 0), "Jan 7, 12:00 PM", "7 янв., 12:00"},
        {QTime(14, 30), "Jan 7, 2:30 PM", "7 янв., 14:30"},
    };
    for (const auto &c : cases) {
        const QDateTime local(QDate(2027, 1, 7), c.time, Qt::LocalTime);
        EXPECT_EQ(dayAndTime(local, en), QString::fromUtf8(c.english)) << qPrintable(c.time.toString());
        EXPECT_EQ(dayAndTime(local, ru), QString::fromUtf8(c.russian)) << qPrintable(c.time.toString());
    }
    // As with the other date texts, an invalid date gives an empty one.
    EXPECT_EQ(dayAndTime(QDateTime(), en), QString());
}

// Four different weekdays of one week, 4 to 10 January 2027, each at another time of day. Only the
// weekday is shown, so dates a week apart give the same text.
TEST(Formatters, WeekdayAndTimeNamesTheDayOnTheLanguagesClock)
{
    const struct
    {
        QDate day;
        QTime time;
        const char *english;
        const char *russian;
    } cases[] = {
        {QDate(2027, 1, 4), QTime(0, 5), "Mon 12:05 AM", "пн 0:05"},
        {QDate(2027, 1, 5), QTime(12, 0), "Tue 12:00 PM", "вт 12:00"},
        {QDate(2027, 1, 8), QTime(15, 30), "Fri 3:30 PM", "пт 15:30"},
        {QDate(2027, 1, 10), QTime(9, 0), "Sun 9:00 AM", "вс 9:00"},
    };
    for (const auto &c : cases) {
        const QDateTime local(c.day, c.time, Qt::LocalTime);
        EXPECT_EQ(weekdayAndTime(local, en), QString::fromUtf8(c.english)) << qPrintable(local.toString());
        EXPECT_EQ(weekdayAndTime(local, ru), QString::fromUtf8(c.russian)) << qPrintable(local.toString());
    }
    EXPECT_EQ(weekdayAndTime(QDateTime(), en), QString());
}
