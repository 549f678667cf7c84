// SPDX-License-Identifier: MIT
// velq: no-unity
// Busy time of a real local calendar (a private one per run, tests/integrations/private_calendar.sh)
// that holds what anyone can send in an invitation: every repeating event is expanded over the
// range asked for exactly as the calendar's own client library expands it, hostile rules end
// within their bounds and say that the busy time is not known, and a calendar service stuck on
// a hostile time zone ends the read at its time limit without holding up the store's end.
#include "AwaitTask.h"
#include "TestCalendar.h"
#include "VirtualTime.h"

#include "integrations/CalendarAccess.h"
#include "platform/core/EdsCalendarStore.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::awaitTask;

const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

QDateTime utc(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

QString vevent(const QString &uid, const QString &body)
{
    return QStringLiteral("BEGIN:VEVENT\r\nUID:%1@velq.test\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Meeting\r\n%2END:VEVENT\r\n")
        .arg(uid, body);
}

QList<TestCalendar::Occurrence> asOccurrences(const QList<CalendarOccurrence> &found)
{
    QList<TestCalendar::Occurrence> out;
    for (const CalendarOccurrence &o : found)
        out.append({o.start.toSecsSinceEpoch(), o.end.toSecsSinceEpoch()});
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    return out;
}

class CalendarBusyBounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestCalendar::available()) << "run through tests/integrations/private_calendar.sh";
        CalendarConsentStore::write(CalendarConsent::Granted);
        TestCalendar::removeAll();
    }
    void TearDown() override
    {
        TestCalendar::removeAll();
        CalendarConsentStore::write(CalendarConsent::NotAsked);
    }

    EdsCalendarStore store{[] { return kBerlin; }};
    CalendarAccess access{store};
};

TEST_F(CalendarBusyBounds, EverySeriesIsExpandedOverTheRangeAsTheCalendarLibraryExpandsIt)
{
    struct Case
    {
        const char *name;
        const char *body;
        QDateTime from;
        QDateTime to;
    };
    const QDateTime june = utc(6, 1, 0);
    const QDateTime june22 = utc(6, 22, 0);
    // The sub-daily rules with an interval are where a walk started at the range goes wrong:
    // each must land on DTSTART plus whole intervals.
    const Case cases[] = {
        {"every 7 seconds", "DTSTART:20260531T230003Z\r\nDTEND:20260531T230005Z\r\nRRULE:FREQ=SECONDLY;INTERVAL=7\r\n",
         utc(6, 1, 10), utc(6, 1, 10, 30)},
        {"every 45 minutes", "DTSTART:20260501T001000Z\r\nDTEND:20260501T002000Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=45\r\n",
         june, utc(6, 8, 0)},
        {"every 5 hours in Berlin across the clock change",
         "DTSTART;TZID=Europe/Berlin:20260101T013000\r\nDTEND;TZID=Europe/Berlin:20260101T020000\r\n"
         "RRULE:FREQ=HOURLY;INTERVAL=5\r\n",
         utc(3, 27, 0), utc(4, 2, 0)},
        {"every 5 hours since 1990", "DTSTART:19900101T000000Z\r\nDTEND:19900101T003000Z\r\nRRULE:FREQ=HOURLY;INTERVAL=5\r\n",
         june, june22},
        {"every third day in New York",
         "DTSTART;TZID=America/New_York:20260102T100000\r\nDTEND;TZID=America/New_York:20260102T110000\r\n"
         "RRULE:FREQ=DAILY;INTERVAL=3\r\n",
         june, june22},
        {"fortnightly on two days, one left out, one added",
         "DTSTART:20260105T100000Z\r\nDTEND:20260105T110000Z\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE\r\n"
         "EXDATE:20260610T100000Z\r\nRDATE:20260612T150000Z\r\n",
         june, june22},
        {"the second Tuesday", "DTSTART:20250105T100000Z\r\nDTEND:20250105T110000Z\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU\r\n",
         june, utc(9, 1, 0)},
        {"a birthday since 1900", "DTSTART;VALUE=DATE:19000605\r\nDTEND;VALUE=DATE:19000606\r\nRRULE:FREQ=YEARLY\r\n", june,
         june22},
        {"thirty days from May 20", "DTSTART:20260520T080000Z\r\nDTEND:20260520T090000Z\r\nRRULE:FREQ=DAILY;COUNT=30\r\n",
         june, june22},
        {"daily until a date", "DTSTART:20260102T100000Z\r\nDTEND:20260102T110000Z\r\nRRULE:FREQ=DAILY;UNTIL=20260610\r\n",
         june, june22},
        {"daily without a zone", "DTSTART:20260102T100000\r\nDTEND:20260102T110000\r\nRRULE:FREQ=DAILY\r\n", june, june22},
        {"hourly at two times of day", "DTSTART:20260601T090000Z\r\nDTEND:20260601T091500Z\r\nRRULE:FREQ=HOURLY;BYHOUR=9,10;BYMINUTE=0,30\r\n",
         june, june22},
        {"three days long, weekly from before the range",
         "DTSTART:20260529T120000Z\r\nDTEND:20260601T120000Z\r\nRRULE:FREQ=WEEKLY\r\n", june, june22},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestCalendar::removeAll();
        const QString event = vevent(QStringLiteral("series"), QString::fromLatin1(c.body));
        TestCalendar::addEvent(event);
        const QList<TestCalendar::Occurrence> expected = TestCalendar::libraryOccurrences(
            event, c.from.toSecsSinceEpoch(), c.to.toSecsSinceEpoch(), "Europe/Berlin");
        ASSERT_FALSE(expected.isEmpty());
        const QList<TestCalendar::Occurrence> found = asOccurrences(awaitTask(store.occurrences(c.from, c.to)));
        ASSERT_EQ(found.size(), expected.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].start, expected[i].start) << "occurrence " << i;
            EXPECT_EQ(found[i].end, expected[i].end) << "occurrence " << i;
        }
    }
}

TEST_F(CalendarBusyBounds, ThirtyThousandExdatesOnAMinutelySeriesAreRead)
{
    // Every minute, thirty seconds long, from June 1; the first 30,000 minutes left out, so
    // that only the last 240 minutes before June 22 remain.
    QString body = QStringLiteral("DTSTART:20260601T000000Z\r\nDTEND:20260601T000030Z\r\nRRULE:FREQ=MINUTELY\r\n");
    for (int minute = 0; minute < 30000; ++minute)
        body += QStringLiteral("EXDATE:") + utc(6, 1, 0).addSecs(qint64(minute) * 60).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                + QStringLiteral("\r\n");
    TestCalendar::addEvent(vevent(QStringLiteral("minutely"), body));
    const CalendarBusyTime busy = awaitTask(access.fetchCalendarBusyTime(utc(6, 1, 0), utc(6, 22, 0)));
    ASSERT_TRUE(busy.read()) << qPrintable(busy.unreadReason);
    ASSERT_EQ(busy.intervals.size(), 240);
    EXPECT_EQ(busy.intervals.first().start, utc(6, 21, 20));
    EXPECT_EQ(busy.intervals.last().end, utc(6, 21, 23, 59).addSecs(30));
}

TEST_F(CalendarBusyBounds, RulesBeyondTheBoundsLeaveTheBusyTimeUnknownNeverFree)
{
    const char *const rules[] = {
        "DTSTART:19000101T000000Z\r\nDTEND:19000101T000001Z\r\nRRULE:FREQ=SECONDLY\r\n",
        // Its parts never meet: libical would test every second for centuries.
        "DTSTART:20260101T000000Z\r\nDTEND:20260101T000001Z\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\r\n",
        "DTSTART:20260101T000000Z\r\nDTEND:20260101T000001Z\r\nRRULE:FREQ=MINUTELY;BYSECOND=60\r\n",
        // A time zone of the calendar's own whose rule is not yearly, as no real zone's is.
        "DTSTART;TZID=Odd/Monthly:20260601T100000\r\nDTEND;TZID=Odd/Monthly:20260601T110000\r\n",
    };
    TestCalendar::addZone(QStringLiteral("BEGIN:VTIMEZONE\r\nTZID:Odd/Monthly\r\nBEGIN:STANDARD\r\nDTSTART:20000101T000000\r\n"
                                         "RRULE:FREQ=MONTHLY\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\n"
                                         "END:VTIMEZONE\r\n"));
    // A meeting the calendar holds besides: with the busy time unknown, it must not be shown as
    // the only busy time either.
    TestCalendar::addEvent(vevent(QStringLiteral("meeting"), QStringLiteral("DTSTART:20260601T100000Z\r\nDTEND:20260601T110000Z\r\n")));
    for (const char *rule : rules) {
        SCOPED_TRACE(rule);
        const QString uid = TestCalendar::addEvent(vevent(QStringLiteral("hostile"), QString::fromLatin1(rule)));
        try {
            awaitTask(store.occurrences(utc(6, 1, 0), utc(6, 22, 0)));
            ADD_FAILURE() << "read as if complete";
        } catch (const CalendarStoreError &e) {
            EXPECT_EQ(e.kind(), CalendarStoreError::Kind::Incomplete) << qPrintable(e.description());
        }
        const CalendarBusyTime busy = awaitTask(access.fetchCalendarBusyTime(utc(6, 1, 0), utc(6, 22, 0)));
        EXPECT_FALSE(busy.read());
        EXPECT_TRUE(busy.intervals.isEmpty());
        EXPECT_EQ(busy.unreadReason, CalendarAccess::unreadReason(CalendarStoreError::Kind::Incomplete));
        TestCalendar::removeEvent(uid);
    }
    // Without it, the meeting is the busy time again.
    EXPECT_EQ(awaitTask(access.fetchCalendarBusyTime(utc(6, 1, 0), utc(6, 22, 0))).intervals.size(), 1);
}

/// Run on a calendar service of its own (its own CTest test), whose calendar holds an event in
/// a time zone that repeats every second: the service expands it when it loads the calendar
/// and answers nobody from then on.
TEST(CalendarStuckService, AReadEndsAtItsTimeLimitAndTheStoreGoesWithoutWaitingForIt)
{
    TestCalendar::writeFileBeforeTheServiceStarts(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//VELQ//test//EN\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:Odd/Zone\r\nBEGIN:STANDARD\r\nDTSTART:19000101T000000\r\nRRULE:FREQ=SECONDLY\r\n"
        "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VEVENT\r\nUID:odd@velq.test\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Odd/Zone:20260601T100000\r\n"
        "DTEND;TZID=Odd/Zone:20260601T110000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    CalendarConsentStore::write(CalendarConsent::Granted);
    TestSupport::VirtualTime time;
    auto store = std::make_unique<EdsCalendarStore>([] { return kBerlin; }, &time);
    {
        CalendarAccess access(*store);
        QCoro::Task<CalendarBusyTime> reading = access.fetchCalendarBusyTime(utc(6, 1, 0), utc(6, 22, 0));
        // Only the time limit ends it.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return time.pendingSleeps() == 1; }));
        time.advance(std::chrono::duration_cast<std::chrono::milliseconds>(EdsCalendarStore::kReadLimit));
        const CalendarBusyTime busy = awaitTask(std::move(reading));
        EXPECT_FALSE(busy.read());
        EXPECT_EQ(busy.unreadReason, CalendarAccess::unreadReason(CalendarStoreError::Kind::TimedOut));
    }
    // The app quits while a read waits on the service: the store goes at once, and the read
    // ends with an error.
    QCoro::Task<QList<CalendarOccurrence>> waiting = store->occurrences(utc(6, 1, 0), utc(6, 22, 0));
    store.reset();
    EXPECT_THROW(awaitTask(std::move(waiting)), CalendarStoreError);
    CalendarConsentStore::write(CalendarConsent::NotAsked);
}

} // namespace
