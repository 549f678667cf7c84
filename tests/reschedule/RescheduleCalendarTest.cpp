// SPDX-License-Identifier: MIT
// velq: no-unity
// The reschedule sheet on a real local calendar of the desktop calendar service (a private one
// per run, tests/integrations/private_calendar.sh): suggested slots around the calendar's busy
// time, and the slots found without it when it leaves none; the app's consent asked from the
// sheet, refused and allowed; the interview's one-hour event written on confirming, read back
// from the calendar's file, and a failed write that keeps the sheet open until a second
// confirmation moves that same event.
#include "RescheduleFixture.h"

#include "../integrations/TestCalendar.h"

#include "integrations/InterviewCalendarEventService.h"
#include "platform/core/EdsCalendarStore.h"

#include <QJsonArray>

namespace {

using namespace RescheduleTest;

const char *const kCalendarFull = "Calendar is full around this period. Verify manually.";

QString busyEvent(int n, const char *start, const char *end)
{
    return QStringLiteral("BEGIN:VEVENT\r\nUID:busy-%1@velq.test\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Meeting\r\n"
                          "DTSTART:%2\r\nDTEND:%3\r\nEND:VEVENT\r\n")
        .arg(n)
        .arg(QLatin1String(start), QLatin1String(end));
}

/// The desktop's calendar, refusing the next save when the test says so (the service's own
/// failure, as a calendar that cannot be reached gives it).
class RefusingCalendar final : public CalendarStore
{
public:
    explicit RefusingCalendar(CalendarStore &real)
        : m_real(real)
    {
    }
    QCoro::Task<CalendarSaveResult> saveEvent(CalendarEventDraft draft) override
    {
        if (refuseNext) {
            refuseNext = false;
            throw CalendarStoreError(CalendarStoreError::Kind::Failed,
                                     QStringLiteral("The calendar service cannot be reached."));
        }
        CalendarSaveResult saved = co_await m_real.saveEvent(std::move(draft));
        co_return saved;
    }
    QCoro::Task<bool> cancelEvent(QString uid) override { return m_real.cancelEvent(std::move(uid)); }
    QCoro::Task<QList<CalendarOccurrence>> occurrences(QDateTime from, QDateTime to) override
    {
        return m_real.occurrences(std::move(from), std::move(to));
    }
    bool refuseNext = false;

private:
    CalendarStore &m_real;
};

class RescheduleCalendar : public RescheduleFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestCalendar::available()) << "run through tests/integrations/private_calendar.sh";
        RescheduleFixture::SetUp();
        TestCalendar::removeAll();
        useCalendar(refusing);
    }
    void TearDown() override
    {
        RescheduleFixture::TearDown();
        TestCalendar::removeAll();
    }
    static QJsonArray eventsInFile() { return TestCalendar::readFile().value(QStringLiteral("events")).toArray(); }
    /// The event's start or end as the file says, as a moment.
    static QDateTime fileTime(const QJsonObject &event, const char *field)
    {
        const QJsonValue utc = event.value(QLatin1String(field)).toObject().value(QStringLiteral("utc"));
        return utc.isDouble() ? QDateTime::fromSecsSinceEpoch(qint64(utc.toDouble()), Qt::UTC) : QDateTime();
    }

    EdsCalendarStore store{[] { return QTimeZone::utc(); }};
    RefusingCalendar refusing{store};
};

TEST_F(RescheduleCalendar, SlotsKeepClearOfBusyTimeAndACalendarWithoutRoomGivesTheSlotsMarked)
{
    CalendarConsentStore::write(CalendarConsent::Granted);
    Interview *interview = pending(QStringLiteral("Ada"));

    // An empty calendar: no busy time, no badge, no prompt.
    RescheduleSheetViewModel &empty = loaded(interview);
    EXPECT_TRUE(empty.calendarReadAccess());
    EXPECT_FALSE(empty.usedCalendarBusyData());
    ASSERT_FALSE(empty.suggestionList().isEmpty());
    const QDateTime best = empty.suggestionList().first().date;

    // A meeting over the best slot: the slots go around it and say so.
    TestCalendar::addEvent(busyEvent(1, qPrintable(best.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))),
                                     qPrintable(best.addSecs(1800).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")))));
    RescheduleSheetViewModel &aware = loaded(interview);
    EXPECT_TRUE(aware.usedCalendarBusyData());
    ASSERT_FALSE(aware.suggestionList().isEmpty());
    for (const SchedulingSuggestion &slot : aware.suggestionList()) {
        EXPECT_NE(slot.date, best);
        EXPECT_TRUE(slot.reasons.contains(QStringLiteral("No calendar conflict")));
        EXPECT_FALSE(slot.reasons.contains(QString::fromLatin1(kCalendarFull)));
    }

    // Busy for the whole look-ahead: the slots found without the calendar, each marked last.
    TestCalendar::addEvent(busyEvent(2, "20260101T000000Z", "20260301T000000Z"));
    RescheduleSheetViewModel &full = loaded(interview);
    EXPECT_TRUE(full.usedCalendarBusyData()) << "the badge shows";
    ASSERT_EQ(full.suggestionList().size(), empty.suggestionList().size());
    for (qsizetype i = 0; i < full.suggestionList().size(); ++i) {
        const SchedulingSuggestion &slot = full.suggestionList().at(i);
        EXPECT_EQ(slot.date, empty.suggestionList().at(i).date);
        EXPECT_EQ(slot.confidence, empty.suggestionList().at(i).confidence);
        EXPECT_NE(slot.id, empty.suggestionList().at(i).id);
        EXPECT_EQ(slot.reasons.last(), QString::fromLatin1(kCalendarFull));
        EXPECT_FALSE(slot.reasons.contains(QStringLiteral("No calendar conflict")));
    }
}

TEST_F(RescheduleCalendar, BusyTimeThatCannotBeReadMarksEverySlotAsNotChecked)
{
    CalendarConsentStore::write(CalendarConsent::Granted);
    Interview *interview = pending(QStringLiteral("Ada"));
    RescheduleSheetViewModel &readable = loaded(interview);
    EXPECT_FALSE(readable.busyTimeUnread());
    EXPECT_TRUE(readable.busyTimeNotice().isEmpty());

    // A meeting, and an invitation repeating every second: nothing of the busy time is known.
    TestCalendar::addEvent(busyEvent(1, "20260105T100000Z", "20260105T110000Z"));
    TestCalendar::addEvent(QStringLiteral("BEGIN:VEVENT\r\nUID:every-second@velq.test\r\nDTSTAMP:20260101T000000Z\r\n"
                                          "DTSTART:19000101T000000Z\r\nDTEND:19000101T000001Z\r\nRRULE:FREQ=SECONDLY\r\n"
                                          "END:VEVENT\r\n"));
    RescheduleSheetViewModel &s = loaded(interview);
    EXPECT_TRUE(s.busyTimeUnread());
    EXPECT_FALSE(s.usedCalendarBusyData()) << "no Calendar-aware badge";
    EXPECT_EQ(s.busyTimeNotice(), QStringLiteral("Busy time not checked. %1 The slots below may clash with your meetings.")
                                      .arg(CalendarAccess::unreadReason(CalendarStoreError::Kind::Incomplete)));
    ASSERT_EQ(s.suggestionList().size(), readable.suggestionList().size());
    for (qsizetype i = 0; i < s.suggestionList().size(); ++i) {
        const SchedulingSuggestion &slot = s.suggestionList().at(i);
        EXPECT_EQ(slot.date, readable.suggestionList().at(i).date);
        EXPECT_EQ(slot.reasons.last(), QStringLiteral("Not checked against your calendar. Verify manually."));
        EXPECT_TRUE(s.suggestions()->value(int(i), QStringLiteral("unchecked")).toBool());
    }
}

TEST_F(RescheduleCalendar, AccessRefusedFromTheSheetOpensTheSettingAndReloads)
{
    TestCalendar::addEvent(busyEvent(1, "20260101T000000Z", "20260301T000000Z"));
    Interview *interview = pending(QStringLiteral("Ada"));
    RescheduleSheetViewModel &s = loaded(interview);
    EXPECT_FALSE(s.calendarReadAccess());
    EXPECT_FALSE(s.usedCalendarBusyData()) << "no busy time is read without consent";
    QSignalSpy settings(access.get(), &CalendarAccess::calendarSettingsRequested);
    QSignalSpy loads(&s, &RescheduleSheetViewModel::suggestionsChanged);

    s.enableCalendarAwareSlots();
    EXPECT_TRUE(s.requestingCalendarAccess());
    ASSERT_TRUE(waitUntil([&] { return consent.asking(); }));
    s.enableCalendarAwareSlots(); // a second click while asking does nothing
    consent.answer(false);
    ASSERT_TRUE(waitUntil([&] { return !s.requestingCalendarAccess() && !s.loadingSuggestions(); }));
    EXPECT_EQ(settings.count(), 1);
    EXPECT_GE(loads.count(), 2) << "the slots load again";
    EXPECT_FALSE(s.calendarReadAccess()) << "the prompt stays";
    EXPECT_FALSE(s.usedCalendarBusyData());
    EXPECT_EQ(CalendarConsentStore::read(), CalendarConsent::Denied);

    // Allowed the second time: the reload reads the busy time.
    s.enableCalendarAwareSlots();
    ASSERT_TRUE(waitUntil([&] { return consent.asking(); }));
    consent.answer(true);
    ASSERT_TRUE(waitUntil([&] { return !s.requestingCalendarAccess() && s.usedCalendarBusyData(); }));
    EXPECT_TRUE(s.calendarReadAccess());
    EXPECT_TRUE(s.calendarEventOn());
    EXPECT_EQ(settings.count(), 1);
}

TEST_F(RescheduleCalendar, ConfirmWritesAnHourLongEventAndAFailedWriteKeepsTheSheetUntilItMovesTheSameEvent)
{
    CalendarConsentStore::write(CalendarConsent::Granted);
    Interview *interview = pending(QStringLiteral("Ada"));
    RescheduleSheetViewModel &s = loaded(interview);
    QSignalSpy dismissed(&s, &RescheduleSheetViewModel::dismissRequested);
    const QDateTime first = s.suggestionList().at(0).date;
    s.pickSuggestion(s.suggestions()->value(0, QStringLiteral("key")).toString());
    s.confirm();
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; }, 120000)) << qPrintable(s.errorText());
    ASSERT_TRUE(interview->calendarEventIdentifier().has_value());
    const QString uid = *interview->calendarEventIdentifier();
    QJsonArray events = eventsInFile();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().toObject().value(QStringLiteral("uid")).toString(), uid);
    EXPECT_EQ(fileTime(events.first().toObject(), "dtstart"), first);
    EXPECT_EQ(fileTime(events.first().toObject(), "dtend"), first.addSecs(3600)) << "an hour long";

    // Opened again, a new time, and the calendar fails: the time is saved, the sheet stays.
    RescheduleSheetViewModel &again = loaded(interview);
    QSignalSpy closed(&again, &RescheduleSheetViewModel::dismissRequested);
    const QDateTime second = again.suggestionList().at(1).date;
    again.setRescheduleDate(second);
    const QString before = storedStart(interview);
    refusing.refuseNext = true;
    again.confirm();
    ASSERT_TRUE(waitUntil([&] { return !again.applying(); }, 120000));
    EXPECT_EQ(again.errorText(), QStringLiteral("Saved schedule, but calendar event sync failed: The calendar service "
                                                "cannot be reached.. Disable calendar sync and confirm again to continue."));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(interview->scheduledAt(), second);
    EXPECT_NE(storedStart(interview), before) << "the new time is saved all the same";
    EXPECT_EQ(fileTime(eventsInFile().first().toObject(), "dtstart"), first) << "the event is where it was";
    EXPECT_TRUE(again.canConfirm());

    // Confirmed again: the same event moves, no second one is made.
    again.confirm();
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }, 120000)) << qPrintable(again.errorText());
    events = eventsInFile();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().toObject().value(QStringLiteral("uid")).toString(), uid);
    EXPECT_EQ(interview->calendarEventIdentifier(), uid);
    EXPECT_EQ(fileTime(events.first().toObject(), "dtstart"), second);
    EXPECT_EQ(fileTime(events.first().toObject(), "dtend"), second.addSecs(3600));
}

} // namespace
