// SPDX-License-Identifier: MIT
// velq: no-unity
// Calendar access and busy time: the in-app consent and its dialog's answers, the way to the
// app's calendar setting, and the busy time of a real local calendar (a private one per run,
// tests/integrations/private_calendar.sh) as a table of the cases that decide it.
#include "AwaitTask.h"
#include "TestCalendar.h"

#include "integrations/CalendarAccess.h"
#include "platform/core/EdsCalendarStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using TestSupport::awaitTask;

// A fixed zone keeps the all-day results independent of the machine's own. Berlin is at UTC+2 in
// June, so its June 1 begins at 22:00 UTC on May 31.
const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

// All times lie in June 2026, so utc(1, 9, 0) is June 1 at 09:00 UTC.
QDateTime utc(int d, int h, int mi)
{
    return QDateTime(QDate(2026, 6, d), QTime(h, mi), Qt::UTC);
}

/// The user's answers to the app's question, in order; counts the questions.
class ScriptedAnswers : public CalendarConsentPrompt
{
public:
    explicit ScriptedAnswers(QList<bool> answers)
        : m_answers(std::move(answers))
    {
    }
    QCoro::Task<bool> askForCalendarAccess() override
    {
        ++asked;
        // Once the list is used up the answer is no, and the question is still counted, so a
        // question too many shows in asked.
        const bool answer = m_answers.isEmpty() ? false : m_answers.takeFirst();
        co_return answer;
    }
    int asked = 0;

private:
    QList<bool> m_answers;
};

class CalendarAccessTest : public ::testing::Test
{
protected:
    // The consent is stored outside the fixture and outlives a test, so it is reset at both ends.
    // This runs after the members below are built; what a test writes later must therefore be
    // picked up by an access object that already exists.
    void SetUp() override { CalendarConsentStore::write(CalendarConsent::NotAsked); }
    void TearDown() override { CalendarConsentStore::write(CalendarConsent::NotAsked); }

    // Declared before access, which is built on it: members are destroyed in reverse order, so the
    // store outlives its user.
    EdsCalendarStore store{[] { return kBerlin; }};
    CalendarAccess access{store};
};

TEST_F(CalendarAccessTest, TheAnswerIsAskedInTheAppsDialogAndKept)
{
    QSignalSpy changed(&access, &CalendarAccess::consentChanged);
    // Nobody to ask: no.
    EXPECT_FALSE(awaitTask(access.requestCalendarAccess()));
    // Having nobody to ask is not recorded as a refusal; the request returns false and the stored
    // consent stays untouched.
    EXPECT_EQ(access.consent(), CalendarConsent::NotAsked);

    ScriptedAnswers user({false, true});
    access.setPrompt(&user);
    EXPECT_FALSE(awaitTask(access.requestCalendarAccess()));
    EXPECT_EQ(CalendarConsentStore::read(), CalendarConsent::Denied);
    // Asked again after a no (the only way to say yes later is to be asked).
    EXPECT_TRUE(awaitTask(access.requestCalendarAccess()));
    EXPECT_EQ(CalendarConsentStore::read(), CalendarConsent::Granted);
    EXPECT_TRUE(access.granted());
    // One signal for NotAsked to Denied and one for Denied to Granted. The first request, made
    // without a prompt, changed nothing and adds none.
    EXPECT_EQ(changed.count(), 2);
    // Allowed once: true at once, nobody asked.
    EXPECT_TRUE(awaitTask(access.requestCalendarAccess()));
    EXPECT_EQ(user.asked, 2);
}

TEST_F(CalendarAccessTest, ThePrivacySettingsLeadToTheAppsOwnCalendarSetting)
{
    QSignalSpy requested(&access, &CalendarAccess::calendarSettingsRequested);
    access.openCalendarPrivacySettings();
    // No event loop runs between the call and this check, so the signal has to be emitted during
    // the call itself.
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(CalendarAccessTest, MergingJoinsOverlappingAndTouchingIntervalsByTheLaterEnd)
{
    EXPECT_TRUE(CalendarAccess::mergeBusyIntervals({}).isEmpty());
    // Equal starts in either order give the same merge.
    const QList<BusyInterval> a{{utc(1, 10, 0), utc(1, 12, 0)}, {utc(1, 10, 0), utc(1, 11, 0)}, {utc(1, 12, 0), utc(1, 13, 0)}};
    const QList<BusyInterval> b{{utc(1, 10, 0), utc(1, 11, 0)}, {utc(1, 10, 0), utc(1, 12, 0)}, {utc(1, 12, 0), utc(1, 13, 0)}};
    // In list a, 10-12 is followed by 10-11. Taking over the end of the interval last joined would
    // pull the end back to 11:00, and 12-13 would then stand apart as a second interval. Keeping
    // the later end leaves 12:00, which 12-13 touches, giving 10-13.
    for (const auto &input : {a, b}) {
        const QList<BusyInterval> merged = CalendarAccess::mergeBusyIntervals(input);
        ASSERT_EQ(merged.size(), 1);
        EXPECT_EQ(merged[0].start, utc(1, 10, 0));
        EXPECT_EQ(merged[0].end, utc(1, 13, 0));
    }
}

/// One row of the busy-time table: the events of the calendar, the range asked, the answer.
struct BusyCase
{
    // More than a label: a name that begins with "a series" makes the loop add the second event as
    // a changed occurrence of the first.
    const char *name;
    QStringList events; ///< VEVENT bodies (UID and DTSTAMP are added)
    QDateTime from;
    QDateTime to;
    // In order of start, since the results are compared index by index.
    QList<BusyInterval> expected;
};

// The same n gives the same UID. The body must end with its own CRLF, because END:VEVENT follows
// it directly. The number is filled in first, so a percent sign in the body can't be taken for a
// placeholder.
QString vevent(const QString &body, int n)
{
    return QStringLiteral("BEGIN:VEVENT\r\nUID:busy-%1@velq.test\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Meeting\r\n%2END:VEVENT\r\n")
        .arg(n)
        .arg(body);
}

// Anything in extra has to be whole property lines, each ending in CRLF.
QString timed(const char *start, const char *end, const char *extra = "")
{
    return QStringLiteral("DTSTART:%1\r\nDTEND:%2\r\n%3").arg(QLatin1String(start), QLatin1String(end), QLatin1String(extra));
}

TEST_F(CalendarAccessTest, BusyTimeOfEveryKindOfEventAsATable)
{
    ASSERT_TRUE(TestCalendar::available()) << "run through tests/integrations/private_calendar.sh";
    CalendarConsentStore::write(CalendarConsent::Granted);
    const QDateTime day9 = utc(1, 9, 0);
    const QDateTime day18 = utc(1, 18, 0);
    // Intervals come back whole, not cut to the range: a meeting from 08:00 to 10:00 is expected
    // in full though the range starts at 09:00. TRANSP:TRANSPARENT frees a timed event but not an
    // all-day one. The weekly series falls on June 1, 8, 15 and 22, and the range ends on June 16,
    // so three of its four occurrences are expected.
    const BusyCase cases[] = {
        {"back to back", {timed("20260601T100000Z", "20260601T110000Z"), timed("20260601T110000Z", "20260601T120000Z")},
         day9, day18, {{utc(1, 10, 0), utc(1, 12, 0)}}},
        {"inside another: the later end wins",
         {timed("20260601T100000Z", "20260601T120000Z"), timed("20260601T103000Z", "20260601T110000Z")}, day9, day18,
         {{utc(1, 10, 0), utc(1, 12, 0)}}},
        {"a minute apart", {timed("20260601T100000Z", "20260601T110000Z"), timed("20260601T110100Z", "20260601T120000Z")},
         day9, day18, {{utc(1, 10, 0), utc(1, 11, 0)}, {utc(1, 11, 1), utc(1, 12, 0)}}},
        {"zero length", {timed("20260601T100000Z", "20260601T100000Z")}, day9, day18, {}},
        {"timed and free", {timed("20260601T100000Z", "20260601T110000Z", "TRANSP:TRANSPARENT\r\n")}, day9, day18, {}},
        {"all day and free: busy the whole day in the user's zone",
         {QStringLiteral("DTSTART;VALUE=DATE:20260601\r\nDTEND;VALUE=DATE:20260602\r\nTRANSP:TRANSPARENT\r\n")}, day9, day18,
         {{QDateTime(QDate(2026, 5, 31), QTime(22, 0), Qt::UTC), QDateTime(QDate(2026, 6, 1), QTime(22, 0), Qt::UTC)}}},
        {"begins before the range", {timed("20260601T080000Z", "20260601T100000Z")}, day9, day18,
         {{utc(1, 8, 0), utc(1, 10, 0)}}},
        {"cancelled", {timed("20260601T100000Z", "20260601T110000Z", "STATUS:CANCELLED\r\n")}, day9, day18, {}},
        {"tentative counts", {timed("20260601T100000Z", "20260601T110000Z", "STATUS:TENTATIVE\r\n")}, day9, day18,
         {{utc(1, 10, 0), utc(1, 11, 0)}}},
        {"a weekly series: each occurrence in the range",
         {timed("20260601T150000Z", "20260601T160000Z", "RRULE:FREQ=WEEKLY;COUNT=4\r\n")}, utc(1, 0, 0), utc(16, 0, 0),
         {{utc(1, 15, 0), utc(1, 16, 0)}, {utc(8, 15, 0), utc(8, 16, 0)}, {utc(15, 15, 0), utc(15, 16, 0)}}},
        {"a series with one occurrence cancelled",
         {timed("20260601T150000Z", "20260601T160000Z", "RRULE:FREQ=DAILY;COUNT=3\r\n"),
          QStringLiteral("RECURRENCE-ID:20260602T150000Z\r\n") + timed("20260602T150000Z", "20260602T160000Z", "STATUS:CANCELLED\r\n")},
         utc(1, 0, 0), utc(4, 0, 0), {{utc(1, 15, 0), utc(1, 16, 0)}, {utc(3, 15, 0), utc(3, 16, 0)}}},
    };
    for (const BusyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Events left from the row before would be merged into this row's busy time.
        TestCalendar::removeAll();
        // A series and its changed occurrence share their UID.
        const bool series = QString::fromUtf8(c.name).startsWith(QLatin1String("a series"));
        int n = 0;
        for (const QString &body : c.events) {
            // For a series, the first body finds n at 0, raises it to 1 and is added with UID
            // number 0; the second finds 1 and changes an occurrence under that same UID. For
            // other rows the left side is false, so n is not raised here but below, and each event
            // gets a UID of its own: 0, then 1.
            if (series && n++ > 0)
                TestCalendar::changeOccurrence(vevent(body, 0));
            else
                TestCalendar::addEvent(vevent(body, series ? 0 : n++));
        }
        const CalendarBusyTime read = awaitTask(access.fetchCalendarBusyTime(c.from, c.to));
        // Checked on its own because a failed read also has no intervals and would otherwise pass
        // in the rows that expect none.
        EXPECT_TRUE(read.read()) << qPrintable(read.unreadReason);
        const QList<BusyInterval> &busy = read.intervals;
        // The intervals as text, so that a wrong count shows what was found and not just how many.
        QStringList found;
        for (const BusyInterval &b : busy)
            found << b.start.toString(Qt::ISODate) + QLatin1Char('/') + b.end.toString(Qt::ISODate);
        ASSERT_EQ(busy.size(), c.expected.size()) << qPrintable(found.join(QLatin1Char(' ')));
        for (qsizetype i = 0; i < busy.size(); ++i) {
            EXPECT_EQ(busy[i].start, c.expected[i].start) << "interval " << i;
            EXPECT_EQ(busy[i].end, c.expected[i].end) << "interval " << i;
        }
    }
    TestCalendar::removeAll();
}

TEST_F(CalendarAccessTest, WithoutConsentBusyTimeIsNotReadAndAnEmptyRangeHasNone)
{
    ASSERT_TRUE(TestCalendar::available()) << "run through tests/integrations/private_calendar.sh";
    // A failed assertion in another test can skip its clean-up at the end, so this one starts by
    // clearing the calendar itself.
    TestCalendar::removeAll();
    TestCalendar::addEvent(vevent(timed("20260601T100000Z", "20260601T110000Z"), 1));
    // The event lies inside the range, so an empty answer here comes from the missing consent and
    // not from an empty calendar.
    for (const CalendarConsent consent : {CalendarConsent::NotAsked, CalendarConsent::Denied}) {
        CalendarConsentStore::write(consent);
        const CalendarBusyTime busy = awaitTask(access.fetchCalendarBusyTime(utc(1, 9, 0), utc(1, 18, 0)));
        EXPECT_FALSE(busy.read());
        EXPECT_TRUE(busy.intervals.isEmpty());
    }
    CalendarConsentStore::write(CalendarConsent::Granted);
    // The same range as above now finds the event, with nothing changed but the consent.
    EXPECT_EQ(awaitTask(access.fetchCalendarBusyTime(utc(1, 9, 0), utc(1, 18, 0))).intervals.size(), 1);
    // The first range has no length and lies in the middle of the event; the second ends before it
    // starts. Both count as read and free of busy time, unlike a read without consent.
    for (const auto &[from, to] : {std::pair(utc(1, 10, 30), utc(1, 10, 30)), std::pair(utc(1, 18, 0), utc(1, 9, 0))}) {
        const CalendarBusyTime busy = awaitTask(access.fetchCalendarBusyTime(from, to));
        EXPECT_TRUE(busy.read());
        EXPECT_TRUE(busy.intervals.isEmpty());
    }
    TestCalendar::removeAll();
}

/// Run with the session bus leading nowhere (its own CTest test): no calendar service at all.
TEST(CalendarWithoutService, WritesFailWithTheReasonAndBusyTimeIsNotRead)
{
    // Consent is given so that the failures below can only come from the service. There is no
    // fixture here, so the test also resets the consent itself at its end.
    CalendarConsentStore::write(CalendarConsent::Granted);
    EdsCalendarStore store;
    CalendarAccess access(store);
    CalendarEventDraft draft;
    draft.title = QStringLiteral("Interview");
    draft.start = utc(1, 10, 0);
    draft.end = utc(1, 11, 0);
    try {
        awaitTask(store.saveEvent(draft));
        // Reached only if nothing was thrown. It records the failure without leaving the test, so
        // the busy-time checks and the reset still run.
        ADD_FAILURE() << "saved without a calendar service";
    } catch (const CalendarStoreError &error) {
        EXPECT_EQ(error.kind(), CalendarStoreError::Kind::Failed);
        EXPECT_TRUE(error.description().startsWith(QLatin1String("The calendar service cannot be reached")))
            << qPrintable(error.description());
    }
    // Busy time that cannot be read is never free time.
    const CalendarBusyTime busy = awaitTask(access.fetchCalendarBusyTime(utc(1, 9, 0), utc(1, 18, 0)));
    // The store reports its failure by throwing, but the busy-time call turns it into an unread
    // result, so no try is needed around it.
    EXPECT_FALSE(busy.read());
    EXPECT_TRUE(busy.intervals.isEmpty());
    CalendarConsentStore::write(CalendarConsent::NotAsked);
}

} // namespace
