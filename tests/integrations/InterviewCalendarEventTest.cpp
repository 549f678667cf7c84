// SPDX-License-Identifier: MIT
// velq: no-unity
// The interview's calendar event on a real local calendar of the desktop calendar service
// (a private one per run, tests/integrations/private_calendar.sh): what is written, read back
// from the calendar's file by an independent iCalendar reader; one event per interview across
// saves; a removed event made anew; the consent and duration checks; the zone the times carry;
// the cancelled mark, and the confirmation a later save gives back.
#include "AwaitTask.h"
#include "TestCalendar.h"
#include "model/StoreFixture.h"

#include "Utilities/LocalCalendar.h"
#include "integrations/CalendarAccess.h"
#include "integrations/CalendarConsent.h"
#include "integrations/InterviewCalendarEventService.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "platform/core/EdsCalendarStore.h"

#include <gtest/gtest.h>

namespace {

using InterviewCalendarEventService::SyncError;
using TestSupport::awaitTask;

// Tests that use this zone fix it here, so expected wall times do not depend on the machine.
// Berlin is two hours ahead of UTC in June and one hour ahead before the change in March.
const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

// Gives a moment in UTC, with month and day counted from 1. Starts are stated this way so that the
// Berlin wall time in the file is a conversion under test and not an echo of the input.
QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// The hooks here do not empty the calendar, so events of one test can still be there in the next.
// Tests therefore compare event counts with one taken beforehand and save on dates whose hours do
// not collide; keep to that when adding a test that asks for busy time.
class InterviewCalendarEvent : public StoreFixture
{
protected:
    void SetUp() override
    {
        // This stands first because a fatal failure in SetUp() keeps the test body from running,
        // so no test writes to a calendar when the private one is not set up.
        ASSERT_TRUE(TestCalendar::available()) << "run through tests/integrations/private_calendar.sh";
        StoreFixture::SetUp();
        CalendarConsentStore::write(CalendarConsent::Granted);
    }
    void TearDown() override
    {
        // The consent lives in its own store outside the fixture, and some tests leave it at
        // Denied. Resetting it here keeps one test's answer from reaching the next.
        CalendarConsentStore::write(CalendarConsent::NotAsked);
        StoreFixture::TearDown();
    }

    /// An interview with every field the event reads.
    Interview *fullInterview()
    {
        // The blanks around the name are deliberate: the event's title must drop them, while the
        // notes must keep them as typed.
        Interview *interview = newInterview(QStringLiteral("  Ada Lovelace  "));
        interview->setTitle(QStringLiteral("Final round"));
        Organization::Fields o;
        o.name = QStringLiteral("Acme");
        o.createdAt = time.now();
        interview->setOrganization(context().insert(new Organization(o)));
        JobPosting::Fields j;
        j.title = QStringLiteral("Staff Engineer");
        j.createdAt = time.now();
        interview->setJobPosting(context().insert(new JobPosting(j)));
        Candidate::Fields c;
        // This name has no blanks around it, unlike the interview's own. The padded name expected
        // in the notes thus shows that the text comes from the interview and not from the
        // candidate.
        c.name = QStringLiteral("Ada Lovelace");
        // Blanks and a line break surround the address so that the notes can show it trimmed; an
        // untrimmed one would split the "Candidate email" line.
        c.email = QStringLiteral("  ada@example.com\n");
        c.addedAt = time.now();
        interview->setCandidate(context().insert(new Candidate(c)));
        return interview;
    }

    // Waits for the save to finish and passes its answer on: false when a new event was made, true
    // when an existing one was changed. A SyncError thrown by the service reaches the caller,
    // which the consent test relies on.
    bool upsert(Interview *interview, const QDateTime &start, qint64 minutes = 60)
    {
        return awaitTask(InterviewCalendarEventService::upsertEvent(store, time, interview, start, minutes));
    }

    // Counts what the independent reader finds in the default calendar's file, so events in the
    // "Team" calendar are left out. A failed read counts as 0 and also fails the test inside
    // readFile().
    static int eventsInFile() { return int(TestCalendar::readFile().value(QStringLiteral("events")).toArray().size()); }

    // The store asks a callable for the zone, which lets a test put another zone in place without
    // touching the machine's settings.
    EdsCalendarStore store{[] { return kBerlin; }};
};

// Follows one interview through two saves. The first must store the new event's identifier in the
// interview; the second must find the event by that identifier, which is why the event count may
// not grow.
TEST_F(InterviewCalendarEvent, FirstSaveCreatesTheEventAndASecondMovesThatSameEvent)
{
    Interview *interview = fullInterview();
    const QDateTime start = utc(2026, 6, 3, 12, 30); // 14:30 in Berlin
    EXPECT_FALSE(upsert(interview, start));

    const std::optional<QString> uid = interview->calendarEventIdentifier();
    // Fatal, because the identifier is dereferenced below.
    ASSERT_TRUE(uid && !uid->isEmpty());
    // Exact equality works because the fixture's clock moves when a test advances it. The five
    // minutes added before the second save tell its stamp from this one.
    EXPECT_EQ(interview->calendarSyncedAt(), time.now());
    QJsonObject event = TestCalendar::eventInFile(*uid);
    ASSERT_FALSE(event.isEmpty()) << "the event is not in the calendar's file";
    EXPECT_EQ(event.value(QStringLiteral("summary")).toString(), QStringLiteral("VELQ AI • Final round • Ada Lovelace"));
    // "Candidate: " is followed by the name with its two leading and two trailing blanks, which
    // gives three blanks after the colon. The address has lost its blanks and its line break.
    EXPECT_EQ(event.value(QStringLiteral("description")).toString(),
              QStringLiteral("Scheduled via VELQ AI.\nCandidate:   Ada Lovelace  \nCandidate email: ada@example.com\n"
                             "Role: Staff Engineer\nOrganization: Acme"));
    EXPECT_EQ(event.value(QStringLiteral("location")).toString(), QStringLiteral("Staff Engineer session"));
    EXPECT_EQ(event.value(QStringLiteral("status")).toString(), QStringLiteral("CONFIRMED"));
    const QJsonObject dtstart = event.value(QStringLiteral("dtstart")).toObject();
    const QJsonObject dtend = event.value(QStringLiteral("dtend")).toObject();
    EXPECT_EQ(dtstart.value(QStringLiteral("tzid")).toString(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(dtstart.value(QStringLiteral("text")).toString(), QStringLiteral("20260603T143000"));
    // The reader gives the moment in seconds as a JSON number, which Qt holds as a double. Whole
    // seconds of this size fit exactly, so the cast back loses nothing.
    EXPECT_EQ(qint64(dtstart.value(QStringLiteral("utc")).toDouble()), start.toSecsSinceEpoch());
    // The default of 60 minutes gives 60 * 60 = 3600 seconds.
    EXPECT_EQ(qint64(dtend.value(QStringLiteral("utc")).toDouble()), start.toSecsSinceEpoch() + 3600);
    // In iCalendar a TZID refers to a zone definition in the same file. Without it another program
    // could not tell which moment 14:30 means.
    EXPECT_TRUE(TestCalendar::readFile().value(QStringLiteral("zones")).toArray().contains(QStringLiteral("Europe/Berlin")));

    // Rescheduled: the same event moves; no second event appears.
    time.advance(std::chrono::minutes(5));
    // Taken after the first save, so the interview's event is already counted and the number must
    // stay the same.
    const int before = eventsInFile();
    const QDateTime later = utc(2026, 6, 4, 8, 0);
    // A new length goes along with the new start, so the end has to be worked out again: 08:00
    // plus 45 minutes, not the old hour.
    EXPECT_TRUE(upsert(interview, later, 45));
    EXPECT_EQ(interview->calendarEventIdentifier(), uid);
    EXPECT_EQ(interview->calendarSyncedAt(), time.now());
    EXPECT_EQ(eventsInFile(), before);
    event = TestCalendar::eventInFile(*uid);
    EXPECT_EQ(qint64(event.value(QStringLiteral("dtstart")).toObject().value(QStringLiteral("utc")).toDouble()),
              later.toSecsSinceEpoch());
    EXPECT_EQ(qint64(event.value(QStringLiteral("dtend")).toObject().value(QStringLiteral("utc")).toDouble()),
              later.toSecsSinceEpoch() + 45 * 60);
}

// Covers an identifier that leads nowhere, first because the event was deleted and then because it
// never existed. In both cases the save must fall back to creating an event and replace the stored
// identifier.
TEST_F(InterviewCalendarEvent, AnEventRemovedInTheCalendarComesBackUnderANewUid)
{
    Interview *interview = newInterview();
    EXPECT_FALSE(upsert(interview, utc(2026, 6, 5, 9, 0)));
    const QString first = interview->calendarEventIdentifier().value_or(QString());
    ASSERT_FALSE(first.isEmpty());
    TestCalendar::removeEvent(first);
    // Makes sure the removal has reached the file before the next save; otherwise that save might
    // find the old event and the test would prove nothing.
    ASSERT_TRUE(TestCalendar::eventInFile(first).isEmpty());

    EXPECT_FALSE(upsert(interview, utc(2026, 6, 5, 10, 0))) << "a new event, not an update";
    const QString second = interview->calendarEventIdentifier().value_or(QString());
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_FALSE(TestCalendar::eventInFile(second).isEmpty());
    // The new event must not bring the deleted one back beside it.
    EXPECT_TRUE(TestCalendar::eventInFile(first).isEmpty());

    // A stored identifier that no calendar ever held is treated the same way.
    interview->setCalendarEventIdentifier(QStringLiteral("no-such-event@example.com"));
    EXPECT_FALSE(upsert(interview, utc(2026, 6, 5, 11, 0)));
    EXPECT_NE(interview->calendarEventIdentifier(), QStringLiteral("no-such-event@example.com"));
}

// The identifier is looked up beyond the default calendar. If it were not, the save would create a
// second event there and leave the user's moved one at its old time.
TEST_F(InterviewCalendarEvent, AnEventInAnotherEnabledCalendarIsUpdatedWhereItLies)
{
    // The user moved the interview's event into their "Team" calendar.
    const QString uid = TestCalendar::addEvent(
        QStringLiteral("BEGIN:VEVENT\r\nUID:moved-interview@velq.test\r\nDTSTAMP:20260101T000000Z\r\n"
                       "SUMMARY:Old title\r\nDTSTART:20260610T090000Z\r\nDTEND:20260610T100000Z\r\nEND:VEVENT\r\n"),
        QLatin1String(TestCalendar::kTeamCalendar));
    // The rest of the test depends on the calendar keeping the UID given in the text, so a
    // different one stops the test here.
    ASSERT_EQ(uid, QStringLiteral("moved-interview@velq.test"));
    Interview *interview = newInterview();
    interview->setCalendarEventIdentifier(uid);

    EXPECT_TRUE(upsert(interview, utc(2026, 6, 11, 13, 0)));
    EXPECT_EQ(interview->calendarEventIdentifier(), uid);
    // holds() asks the calendar service, since the file reader covers the default calendar and
    // cannot see this one.
    EXPECT_TRUE(TestCalendar::holds(QLatin1String(TestCalendar::kTeamCalendar), uid));
    EXPECT_FALSE(TestCalendar::holds(QString(), uid)) << "not copied into the default calendar";
    EXPECT_TRUE(TestCalendar::eventInFile(uid).isEmpty()) << "the default calendar's file does not hold it";

    // Its busy time counts too: every enabled calendar is read.
    CalendarAccess access(store);
    const QList<BusyInterval> busy =
        awaitTask(access.fetchCalendarBusyTime(utc(2026, 6, 11, 12, 0), utc(2026, 6, 11, 15, 0))).intervals;
    // Fatal because the first element is read next. The window from 12:00 to 15:00 is wider than
    // the event, so the 13:00 to 14:00 found below is the event's own span and not the window cut
    // to size.
    ASSERT_EQ(busy.size(), 1);
    EXPECT_EQ(busy[0].start, utc(2026, 6, 11, 13, 0));
    EXPECT_EQ(busy[0].end, utc(2026, 6, 11, 14, 0));
}

// Rows with both a missing consent and a bad length fix the order of the checks: NotAsked with 0
// minutes must report the permission, not the date. The loop also confirms that a failed save
// leaves the interview and the calendar's file as they were.
TEST_F(InterviewCalendarEvent, ConsentIsCheckedBeforeTheDurationAndAFailureTouchesNothing)
{
    struct Case
    {
        CalendarConsent consent;
        qint64 minutes;
        SyncError::Case expected;
        const char *description;
    };
    const char *permission = "Calendar access is required to create interview events.";
    const char *invalid = "Interview schedule date is invalid.";
    const Case cases[] = {
        {CalendarConsent::NotAsked, 60, SyncError::Case::MissingPermission, permission},
        {CalendarConsent::Denied, 60, SyncError::Case::MissingPermission, permission},
        {CalendarConsent::NotAsked, 0, SyncError::Case::MissingPermission, permission},
        {CalendarConsent::Denied, -5, SyncError::Case::MissingPermission, permission},
        {CalendarConsent::Granted, 0, SyncError::Case::InvalidScheduleDate, invalid},
        {CalendarConsent::Granted, -1, SyncError::Case::InvalidScheduleDate, invalid},
    };
    Interview *interview = newInterview();
    // A recognisable identifier, so that a save which cleared or replaced it before failing would
    // show up.
    interview->setCalendarEventIdentifier(QStringLiteral("kept"));
    const int before = eventsInFile();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "consent " << int(c.consent) << ", " << c.minutes << " min");
        CalendarConsentStore::write(c.consent);
        try {
            upsert(interview, utc(2026, 6, 6, 9, 0), c.minutes);
            // Reached when upsert() returns without throwing. The catch below takes SyncError
            // alone; another exception type would leave the loop and fail the test.
            ADD_FAILURE() << "no error";
        } catch (const SyncError &error) {
            EXPECT_EQ(error.errorCase(), c.expected);
            EXPECT_EQ(error.description(), QString::fromUtf8(c.description));
        }
        EXPECT_EQ(interview->calendarEventIdentifier(), QStringLiteral("kept"));
        // The interview was never synced, so a value here would mean that a failed attempt was
        // stamped as a successful one.
        EXPECT_FALSE(interview->calendarSyncedAt().has_value());
    }
    EXPECT_EQ(eventsInFile(), before);
}

TEST_F(InterviewCalendarEvent, TimesCarryTheZoneByItsNameAndUtcForAZoneWithoutOne)
{
    // The first hour after Berlin's spring change: the wall time and the zone name are written.
    Interview *spring = newInterview();
    // Berlin's clocks jump from 02:00 to 03:00 at 01:00 UTC on this day. 01:30 UTC is therefore
    // 03:30 there; with the winter offset it would wrongly come out as 02:30, a time that does not
    // exist that day.
    upsert(spring, utc(2026, 3, 29, 1, 30));
    QJsonObject start = TestCalendar::eventInFile(spring->calendarEventIdentifier().value_or(QString()))
                            .value(QStringLiteral("dtstart"))
                            .toObject();
    EXPECT_EQ(start.value(QStringLiteral("text")).toString(), QStringLiteral("20260329T033000"));
    EXPECT_EQ(start.value(QStringLiteral("tzid")).toString(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(qint64(start.value(QStringLiteral("utc")).toDouble()), utc(2026, 3, 29, 1, 30).toSecsSinceEpoch());

    // A machine zone that names no place ("UTC+03:00") is written as UTC.
    EdsCalendarStore offsetStore([] { return LocalCalendar::zoneForSystemId(QByteArrayLiteral("UTC+03:00")); });
    Interview *offset = newInterview();
    awaitTask(InterviewCalendarEventService::upsertEvent(offsetStore, time, offset, utc(2026, 6, 8, 7, 15), 60));
    start = TestCalendar::eventInFile(offset->calendarEventIdentifier().value_or(QString()))
                .value(QStringLiteral("dtstart"))
                .toObject();
    // The trailing Z marks UTC, and the time stays 07:15 instead of the 10:15 that a clock three
    // hours ahead would show.
    EXPECT_EQ(start.value(QStringLiteral("text")).toString(), QStringLiteral("20260608T071500Z"));
    // isNull() holds for a JSON null but not for an absent key, so the reader has to write "tzid"
    // out even when the time has none.
    EXPECT_TRUE(start.value(QStringLiteral("tzid")).isNull());
}

// Checks the status from two sides: the text in the calendar's file and the busy time that
// CalendarAccess derives. The event keeps its identifier from cancelling to confirming.
TEST_F(InterviewCalendarEvent, ACancelledEventIsNoLongerBusyUntilALaterSaveConfirmsIt)
{
    CalendarAccess access(store);
    Interview *interview = newInterview();
    const QDateTime start = utc(2026, 6, 9, 9, 0);
    upsert(interview, start);
    const QString uid = interview->calendarEventIdentifier().value_or(QString());
    QList<BusyInterval> busy = awaitTask(access.fetchCalendarBusyTime(start, start.addSecs(3600))).intervals;
    // Proves that the event is busy before it is cancelled; without this the empty list further
    // down could have another cause.
    ASSERT_EQ(busy.size(), 1);

    // Moves the clock so that the stamp written by the cancellation differs from the one written
    // by the save.
    time.advance(std::chrono::minutes(1));
    EXPECT_TRUE(awaitTask(InterviewCalendarEventService::markEventCancelled(store, time, interview)));
    EXPECT_EQ(interview->calendarSyncedAt(), time.now());
    EXPECT_EQ(TestCalendar::eventInFile(uid).value(QStringLiteral("status")).toString(), QStringLiteral("CANCELLED"));
    busy = awaitTask(access.fetchCalendarBusyTime(start, start.addSecs(3600))).intervals;
    EXPECT_TRUE(busy.isEmpty());

    // Rescheduled after all: the same event takes place again, confirmed and busy.
    const QDateTime later = start.addDays(1);
    EXPECT_TRUE(upsert(interview, later));
    EXPECT_EQ(interview->calendarEventIdentifier(), uid);
    EXPECT_EQ(TestCalendar::eventInFile(uid).value(QStringLiteral("status")).toString(), QStringLiteral("CONFIRMED"));
    busy = awaitTask(access.fetchCalendarBusyTime(later, later.addSecs(3600))).intervals;
    EXPECT_EQ(busy.size(), 1);
    // Saves once more, half an hour later, when the event is already confirmed. This catches code
    // that would toggle the status instead of setting it.
    upsert(interview, later.addSecs(1800));
    EXPECT_EQ(TestCalendar::eventInFile(uid).value(QStringLiteral("status")).toString(), QStringLiteral("CONFIRMED"))
        << "and stays so on every later save";

    // No event, or one the calendar no longer holds: nothing to mark.
    Interview *none = newInterview();
    EXPECT_FALSE(awaitTask(InterviewCalendarEventService::markEventCancelled(store, time, none)));
    none->setCalendarEventIdentifier(QStringLiteral("gone@example.com"));
    EXPECT_FALSE(awaitTask(InterviewCalendarEventService::markEventCancelled(store, time, none)));
    // Neither of the two calls that found nothing to mark may record a sync time.
    EXPECT_FALSE(none->calendarSyncedAt().has_value());

    // Without consent the calendar is not touched.
    CalendarConsentStore::write(CalendarConsent::Denied);
    // This interview still has an event, so the exception comes from the consent and not from a
    // missing identifier.
    EXPECT_THROW(awaitTask(InterviewCalendarEventService::markEventCancelled(store, time, interview)), SyncError);
}

/// The text builders on the cases that differ only in what the interview holds.
TEST_F(InterviewCalendarEvent, TitleNotesAndLocationFollowWhatTheInterviewHolds)
{
    struct Case
    {
        const char *name;
        std::optional<QString> candidateName;
        std::optional<QString> title;
        std::optional<QString> email;
        std::optional<QString> role;
        // The expected title; the underscore keeps it apart from the input field above.
        QString title_;
        QString notes;
        QString location;
    };
    // Blank text is not treated alike everywhere. In the last row the blank title and name drop
    // out of the event's title and the blank address out of the notes, yet the name line stays
    // with its three blanks. The empty role gives no "Role" line but still counts for the
    // location, which becomes " session".
    const Case cases[] = {
        {"name only", QStringLiteral("Ada"), std::nullopt, std::nullopt, std::nullopt,
         QStringLiteral("VELQ AI • Interview • Ada"), QStringLiteral("Scheduled via VELQ AI.\nCandidate: Ada"),
         QStringLiteral("Interview session")},
        {"title only", std::nullopt, QStringLiteral(" Tech screen "), std::nullopt, std::nullopt,
         QStringLiteral("VELQ AI • Tech screen"), QStringLiteral("Scheduled via VELQ AI."), QStringLiteral("Interview session")},
        {"neither", std::nullopt, std::nullopt, QStringLiteral("a@b.c"), QStringLiteral("QA"),
         QStringLiteral("VELQ AI • Interview"), QStringLiteral("Scheduled via VELQ AI.\nCandidate email: a@b.c\nRole: QA"),
         QStringLiteral("QA session")},
        {"blanks only", QStringLiteral("   "), QStringLiteral("  "), QStringLiteral("   "), QString(),
         QStringLiteral("VELQ AI • Interview"), QStringLiteral("Scheduled via VELQ AI.\nCandidate:    "),
         QStringLiteral(" session")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built from fields by hand so that the candidate name can be absent, not just blank.
        Interview::Fields f;
        f.title = c.title;
        f.candidateName = c.candidateName;
        f.createdAt = f.updatedAt = time.now();
        Interview *interview = context().insert(new Interview(f));
        if (c.email) {
            Candidate::Fields cf;
            // "X" appears in no expected text, so a builder that took the candidate's name in
            // place of the interview's would fail here.
            cf.name = QStringLiteral("X");
            cf.email = c.email;
            cf.addedAt = time.now();
            interview->setCandidate(context().insert(new Candidate(cf)));
        }
        // True for the empty QString of the last row as well, so that interview does have a job
        // posting, one with an empty title.
        if (c.role) {
            JobPosting::Fields j;
            j.title = *c.role;
            j.createdAt = time.now();
            interview->setJobPosting(context().insert(new JobPosting(j)));
        }
        EXPECT_EQ(InterviewCalendarEventService::eventTitle(*interview), c.title_);
        EXPECT_EQ(InterviewCalendarEventService::eventNotes(*interview), c.notes);
        EXPECT_EQ(InterviewCalendarEventService::eventLocation(*interview), c.location);
    }
}

} // namespace
