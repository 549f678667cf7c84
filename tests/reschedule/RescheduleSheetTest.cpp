// SPDX-License-Identifier: MIT
// The reschedule sheet's model over a real store on virtual time: the address test as a
// table, the chip's dot, words and selection, confirming with the calendar switch off or the
// calendar not allowed, a save that another writer's lock refuses, notifying only where there
// is a candidate, and loads that end out of order (one held by a calendar that answers when
// the test says) never writing over the latest or into another interview's sheet.
#include "RescheduleFixture.h"

#include "TextPicker.h"
#include "Utilities/Formatters.h"

#include <QTranslator>

namespace RescheduleSheetTestFile {

using namespace RescheduleTest;

namespace {

/// One read of the held calendar, answered once.
class HeldRead final : public QObject
{
    Q_OBJECT
public:
    bool answered = false;
Q_SIGNALS:
    void given();
};

/// The desktop's calendar with answers the test gives: each read waits until the test
/// answers it, and each save is counted.
class HeldCalendar final : public CalendarStore
{
public:
    QCoro::Task<CalendarSaveResult> saveEvent(CalendarEventDraft) override
    {
        ++saves;
        co_return CalendarSaveResult{QStringLiteral("uid-%1").arg(saves), false};
    }
    QCoro::Task<bool> cancelEvent(QString) override { co_return false; }
    QCoro::Task<QList<CalendarOccurrence>> occurrences(QDateTime, QDateTime) override
    {
        const int ticket = reads++;
        m_reads.push_back(std::make_unique<HeldRead>());
        m_busy.append(QList<CalendarOccurrence>());
        HeldRead *read = m_reads.back().get();
        co_await qCoro(read, &HeldRead::given);
        QList<CalendarOccurrence> answer = m_busy.at(ticket);
        co_return answer;
    }
    /// Answers read @p ticket (in the order the reads came) with @p busy, once.
    void answer(int ticket, QList<CalendarOccurrence> busy)
    {
        HeldRead *read = m_reads.at(std::size_t(ticket)).get();
        if (read->answered)
            return;
        read->answered = true;
        m_busy[ticket] = std::move(busy);
        Q_EMIT read->given();
    }

    int reads = 0;
    int saves = 0;

private:
    std::vector<std::unique_ptr<HeldRead>> m_reads;
    QList<QList<CalendarOccurrence>> m_busy;
};

class RescheduleSheet : public RescheduleFixture
{
protected:
    void SetUp() override
    {
        RescheduleFixture::SetUp();
        useCalendar(calendar);
    }
    void TearDown() override
    {
        // The reads still held end with their sheets gone.
        sheets.clear();
        for (int i = 0; i < calendar.reads; ++i)
            calendar.answer(i, {});
        RescheduleFixture::TearDown();
    }
    /// A busy block from @p hours after now, @p length hours long.
    CalendarOccurrence busyFrom(int hours, int length = 1) const
    {
        return {time.now().addSecs(hours * 3600), time.now().addSecs((hours + length) * 3600)};
    }

    HeldCalendar calendar;
};

TEST(RescheduleRules, AnAddressIsPlausibleByItsSignsAndLengthAlone)
{
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {
        {"abc", false},            // three letters, no sign
        {"a@b.c", true},           // the shortest plausible one
        {"a@b.", false},           // the same without its last letter: four characters
        {"ab.cd", false},          // no at sign
        {"a@bcd", false},          // no full stop
        {"  a@b.c\t", true},       // spaces and tabs go
        {" \ta@b.\t ", false},     // four characters once trimmed
        {"a@b.\n", true},          // a line break is not trimmed and counts
        {".@..@", true},           // order and count are not looked at
        {"e\u0301@b.", false},     // four characters, five code units
        {"e\u0301@b.c", true},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RescheduleSheetViewModel::isValidEmail(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(RescheduleRules, TheChipsDotAndWords)
{
    const QColor sure = RescheduleSheetViewModel::confidenceColor(0.7);
    const QColor unsure = RescheduleSheetViewModel::confidenceColor(0.6999);
    EXPECT_EQ(sure, QColor::fromHsvF(0.4f, 0.6f, 0.75f));
    EXPECT_EQ(unsure, QColor::fromHsvF(0.1f, 0.55f, 0.85f));
    EXPECT_EQ(RescheduleSheetViewModel::confidenceColor(1.0), sure);
    EXPECT_EQ(RescheduleSheetViewModel::confidenceColor(0.0), unsure);

    const QDateTime tuesday(QDate(2027, 1, 5), QTime(15, 0), Qt::LocalTime);
    EXPECT_EQ(RescheduleSheetViewModel::chipAccessibleName(tuesday, 0.879),
              QStringLiteral("Tue 3:00 PM, confidence 87 percent"));
    EXPECT_EQ(RescheduleSheetViewModel::chipAccessibleName(tuesday, 0.7), QStringLiteral("Tue 3:00 PM, confidence 70 percent"));
    EXPECT_EQ(RescheduleSheetViewModel::chipAccessibleName(tuesday, 1.0), QStringLiteral("Tue 3:00 PM, confidence 100 percent"));

    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(":/i18n/velq_ru.qm")));
    QCoreApplication::installTranslator(&catalogue);
    EXPECT_EQ(RescheduleSheetViewModel::chipAccessibleName(tuesday, 0.879), QString::fromUtf8("вт 15:00, уверенность 87 %"));
    QCoreApplication::removeTranslator(&catalogue);
    TextPicker::instance().setLanguage(QStringLiteral("en"));
}

TEST_F(RescheduleSheet, TheChipInTheDatesMinuteIsSelectedAndShowsItsReasons)
{
    Interview *interview = pending(QStringLiteral("Ada"));
    RescheduleSheetViewModel &s = loaded(interview);
    EXPECT_EQ(calendar.reads, 0) << "no calendar is read without the user's consent";
    const QList<SchedulingSuggestion> slots = s.suggestionList();
    ASSERT_GE(slots.size(), 3);
    ASSERT_EQ(s.suggestions()->count(), slots.size());
    const auto selectedRows = [&] {
        QList<int> rows;
        for (int row = 0; row < s.suggestions()->count(); ++row) {
            if (s.suggestions()->value(row, QStringLiteral("selected")).toBool())
                rows << row;
        }
        return rows;
    };

    // The same minute with other seconds selects the second chip and shows its reasons.
    s.setRescheduleDate(slots[1].date.addSecs(42));
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_EQ(s.highlightedReasons(), slots[1].reasons.join(QStringLiteral(" • ")));
    s.setRescheduleDate(slots[1].date.addSecs(60));
    EXPECT_TRUE(selectedRows().isEmpty()) << "the next minute is another time";
    EXPECT_EQ(s.highlightedReasons(), slots[0].reasons.join(QStringLiteral(" • "))) << "the first slot's reasons";

    // Picking a chip sets the date and the month calendar's selection to it.
    s.pickSuggestion(s.suggestions()->value(2, QStringLiteral("key")).toString());
    EXPECT_EQ(s.rescheduleDate(), slots[2].date);
    EXPECT_EQ(s.calendar()->selection(), slots[2].date);
    EXPECT_EQ(selectedRows(), QList<int>{2});
    EXPECT_EQ(s.suggestions()->value(2, QStringLiteral("dateText")).toString(),
              Formatters::weekdayAndTime(slots[2].date, QStringLiteral("en")));
    EXPECT_EQ(s.suggestions()->value(2, QStringLiteral("dotColor")).value<QColor>(),
              RescheduleSheetViewModel::confidenceColor(slots[2].confidence));
}

TEST_F(RescheduleSheet, ArchivedInterviewsTeachTheSlotsNothing)
{
    // The user interviews on Tuesdays at 9:00 (the clock starts on Monday 5 January 2026,
    // 9:00 UTC); three interviews at 20:00 on Saturdays are archived.
    Interview *interview = pending(QStringLiteral("Ada"));
    for (const char *at : {"2025-12-16T09:00:00Z", "2025-12-23T09:00:00Z", "2025-12-30T09:00:00Z"})
        newInterview(QStringLiteral("Tuesday"))->setScheduledAt(QDateTime::fromString(QString::fromLatin1(at), Qt::ISODate));
    for (const char *at : {"2025-12-20T20:00:00Z", "2025-12-27T20:00:00Z", "2026-01-03T20:00:00Z"}) {
        Interview *old = newInterview(QStringLiteral("Saturday"));
        old->setScheduledAt(QDateTime::fromString(QString::fromLatin1(at), Qt::ISODate));
        old->setIsArchived(true);
    }
    context().save();
    ASSERT_TRUE(waitUntil([&] { return lists->interviews().size() == 7; })) << "the workspace's list has them all";

    const QList<SchedulingSuggestion> slots = loaded(interview).suggestionList();
    ASSERT_FALSE(slots.isEmpty());
    for (const SchedulingSuggestion &slot : slots)
        EXPECT_EQ(slot.date.toUTC().time(), QTime(9, 0)) << qPrintable(slot.date.toUTC().toString(Qt::ISODate));
    EXPECT_TRUE(slots.first().reasons.contains(QStringLiteral("Matches your Tuesday pattern")));
}

TEST_F(RescheduleSheet, WithoutCalendarAccessTheEventSwitchIsOffAndConfirmCloses)
{
    Interview *interview = pending(QStringLiteral("Ada"));
    const QString before = storedStart(interview);
    RescheduleSheetViewModel &s = loaded(interview);
    QSignalSpy dismissed(&s, &RescheduleSheetViewModel::dismissRequested);
    EXPECT_TRUE(s.createCalendarEvent());
    EXPECT_FALSE(s.calendarWriteAccess());
    EXPECT_FALSE(s.calendarEventOn()) << "the switch reads off while the calendar may not be written";
    ASSERT_TRUE(s.canConfirm());

    // The interview starts at the first slot: the second is a new time.
    const QDateTime newDate = s.suggestionList().at(1).date;
    ASSERT_NE(newDate, *interview->scheduledAt());
    s.pickSuggestion(s.suggestions()->value(1, QStringLiteral("key")).toString());
    time.advance(std::chrono::seconds(7));
    s.confirm();
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; })) << qPrintable(s.errorText());
    EXPECT_EQ(calendar.saves, 0);
    EXPECT_EQ(s.errorText(), QString());
    EXPECT_FALSE(s.applying());
    EXPECT_EQ(interview->scheduledAt(), newDate);
    EXPECT_EQ(interview->updatedAt(), time.now());
    EXPECT_NE(storedStart(interview), before) << "saved";
    EXPECT_FALSE(interview->calendarEventIdentifier().has_value());
}

TEST_F(RescheduleSheet, WithTheSwitchTurnedOffNoEventIsWrittenAndConfirmCloses)
{
    CalendarConsentStore::write(CalendarConsent::Granted);
    Interview *interview = pending(QStringLiteral("Ada"));
    RescheduleSheetViewModel &s = sheet(interview);
    ASSERT_TRUE(waitUntil([&] { return calendar.reads == 1; }));
    calendar.answer(0, {});
    ASSERT_TRUE(waitUntil([&] { return !s.loadingSuggestions(); }));
    EXPECT_TRUE(s.calendarEventOn());
    s.setCreateCalendarEvent(false);
    EXPECT_FALSE(s.calendarEventOn());
    QSignalSpy dismissed(&s, &RescheduleSheetViewModel::dismissRequested);
    s.confirm();
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; })) << qPrintable(s.errorText());
    EXPECT_EQ(calendar.saves, 0);

    // On again: the event is written on confirming.
    RescheduleSheetViewModel &again = sheet(interview);
    EXPECT_TRUE(again.createCalendarEvent()) << "each opening starts with the switch on";
    QSignalSpy closed(&again, &RescheduleSheetViewModel::dismissRequested);
    again.confirm();
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; })) << qPrintable(again.errorText());
    EXPECT_EQ(calendar.saves, 1);
    EXPECT_EQ(interview->calendarEventIdentifier(), QStringLiteral("uid-1"));
}

TEST_F(RescheduleSheet, ASaveRefusedByAnotherWriterKeepsTheSheetAndTheChangesInMemory)
{
    Interview *interview = pending(QStringLiteral("Ada"));
    const QString before = storedStart(interview);
    RescheduleSheetViewModel &s = loaded(interview);
    QSignalSpy dismissed(&s, &RescheduleSheetViewModel::dismissRequested);
    const QDateTime newDate = s.suggestionList().at(1).date;
    ASSERT_NE(newDate, *interview->scheduledAt());
    s.setRescheduleDate(newDate);
    {
        // Another connection holds the store's write lock.
        SqliteConnection other(storePath());
        SqliteStatement(other, QStringLiteral("BEGIN IMMEDIATE")).step();
        s.confirm();
        ASSERT_TRUE(waitUntil([&] { return !s.applying(); }));
        EXPECT_TRUE(s.errorText().startsWith(QStringLiteral("Could not save interview schedule: ")))
            << qPrintable(s.errorText());
        EXPECT_GT(s.errorText().size(), QStringLiteral("Could not save interview schedule: ").size()) << "and why";
        EXPECT_EQ(dismissed.count(), 0);
        EXPECT_EQ(interview->scheduledAt(), newDate) << "kept in memory";
        EXPECT_EQ(storedStart(interview), before);
        EXPECT_TRUE(s.canConfirm());
        SqliteStatement(other, QStringLiteral("ROLLBACK")).step();
    }
    // Confirmed again once the store is free: saved and closed.
    s.confirm();
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; })) << qPrintable(s.errorText());
    EXPECT_NE(storedStart(interview), before);
}

TEST_F(RescheduleSheet, NotifyingIsOfferedOnlyWithACandidate)
{
    // Without a candidate nobody can be told: no switch, no field, no "& Notify".
    Interview *alone = pending(QStringLiteral("Ada"));
    RescheduleSheetViewModel &s = loaded(alone);
    EXPECT_FALSE(s.notifyAvailable());
    EXPECT_TRUE(s.notify());
    s.setEmail(QStringLiteral("ada@example.com"));
    EXPECT_FALSE(s.emailFieldShown());
    EXPECT_FALSE(s.willNotify());
    QSignalSpy told(&s, &RescheduleSheetViewModel::notifyRequested);
    QSignalSpy dismissed(&s, &RescheduleSheetViewModel::dismissRequested);
    s.confirm();
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; }));
    EXPECT_EQ(told.count(), 0);

    // A candidate without an address: the field shows; a text that cannot be one holds
    // Confirm back, an empty field does not.
    Interview *withCandidate = pending(QStringLiteral("Bea"));
    Candidate *bea = candidate(QStringLiteral("Bea"), std::nullopt);
    withCandidate->setCandidate(bea);
    RescheduleSheetViewModel &t = loaded(withCandidate);
    EXPECT_TRUE(t.emailFieldShown());
    EXPECT_TRUE(t.canConfirm());
    EXPECT_FALSE(t.willNotify());
    t.setEmail(QStringLiteral("bea"));
    EXPECT_FALSE(t.canConfirm());
    t.setEmail(QStringLiteral("  b@x.io "));
    EXPECT_TRUE(t.canConfirm());
    EXPECT_TRUE(t.willNotify());
    QSignalSpy toldBea(&t, &RescheduleSheetViewModel::notifyRequested);
    QSignalSpy closed(&t, &RescheduleSheetViewModel::dismissRequested);
    t.confirm();
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    EXPECT_EQ(bea->email(), QStringLiteral("b@x.io"));
    ASSERT_EQ(toldBea.count(), 1);
    EXPECT_EQ(toldBea.first().first().toString(), bea->persistentModelID().toString());

    // An empty address on file counts as one: no field, and notifying is on.
    Interview *emptyAddress = pending(QStringLiteral("Cy"));
    emptyAddress->setCandidate(candidate(QStringLiteral("Cy"), QString()));
    RescheduleSheetViewModel &u = loaded(emptyAddress);
    EXPECT_FALSE(u.emailFieldShown());
    EXPECT_TRUE(u.willNotify());
    u.setNotify(false);
    EXPECT_FALSE(u.willNotify());
}

TEST_F(RescheduleSheet, OnlyTheLatestLoadWritesAndNeverIntoAnotherInterviewsSheet)
{
    CalendarConsentStore::write(CalendarConsent::Granted);
    Interview *first = pending(QStringLiteral("Ada"));
    Interview *second = pending(QStringLiteral("Bea"), 48);

    // A reload while the first load still waits; the first answers last, with a busy block.
    RescheduleSheetViewModel &s = sheet(first);
    ASSERT_TRUE(waitUntil([&] { return calendar.reads == 1; }));
    s.reloadSuggestions();
    ASSERT_TRUE(waitUntil([&] { return calendar.reads == 2; }));
    calendar.answer(1, {});
    ASSERT_TRUE(waitUntil([&] { return !s.loadingSuggestions(); }));
    const QList<SchedulingSuggestion> latest = s.suggestionList();
    ASSERT_FALSE(latest.isEmpty());
    calendar.answer(0, {busyFrom(0, 24 * 21)});
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(s.usedCalendarBusyData()) << "the earlier load wrote over the latest";
    EXPECT_EQ(s.suggestionList().first().id, latest.first().id);

    // The sheet of the first interview closes while its load waits; the second's sheet opens.
    sheet(first);
    ASSERT_TRUE(waitUntil([&] { return calendar.reads == 3; }));
    sheets.erase(sheets.end() - 1);
    RescheduleSheetViewModel &other = sheet(second);
    ASSERT_TRUE(waitUntil([&] { return calendar.reads == 4; }));
    calendar.answer(3, {});
    ASSERT_TRUE(waitUntil([&] { return !other.loadingSuggestions(); }));
    const QList<SchedulingSuggestion> shown = other.suggestionList();
    calendar.answer(2, {busyFrom(0, 24 * 21)});
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(other.usedCalendarBusyData());
    ASSERT_EQ(other.suggestionList().size(), shown.size());
    EXPECT_EQ(other.suggestionList().first().id, shown.first().id);
    for (const SchedulingSuggestion &slot : other.suggestionList())
        EXPECT_FALSE(slot.reasons.contains(QStringLiteral("Calendar is full around this period. Verify manually.")));
}

} // namespace

} // namespace RescheduleSheetTestFile

#include "RescheduleSheetTest.moc"
