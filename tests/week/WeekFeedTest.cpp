// SPDX-License-Identifier: MIT
// The Your Week feed's rows and rules, headless: days of 3, 4 and 10 events (three shown, the
// show-more button counting the rest, lines between shown rows only), a day expanded for good,
// new derivations reaching the rows in place, the button's text and its plurals in English and
// Russian, one detail card at a time, the card's values for each branch, the candidate and
// role handed back, and the copy that replaces the whole clipboard with the sentence.
#include "WeekFeed.h"

#include "Formatters.h"

#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

namespace WeekFeedTestFile {

namespace {

// Feeds hand-built ActivityItem lists to a WeekFeed and reads the result back from its row model,
// with no window involved. A test builds events with event() or today(), passes them through
// show(), then reads rows with value(), shown() or activeRows(). Row keys come from keyOf(), so
// show() has to run first; those keys then drive toggling, copying and opening. What the feed
// hands back through its callbacks lands in one shared list, in call order. The fixed clock and
// UTC zone keep day grouping and relative times the same on every machine.
const QTimeZone kUtc = QTimeZone::utc();
// Nine in the morning leaves room on both sides of midnight: ten events a minute apart reach back
// only to 08:50 today, while 86400 seconds back is 09:00 yesterday.
const QDateTime kNow(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

PersistentIdentifier candidateId(qint64 n) { return PersistentIdentifier{&Candidate::entity(), n}; }
PersistentIdentifier postingId(qint64 n) { return PersistentIdentifier{&JobPosting::entity(), n}; }

// A positive secondsAgo lies in the past. Candidate, role, status and score keep their defaults,
// which the tests of unlinked events rely on; the others fill them in afterwards.
ActivityItem event(const QString &text, qint64 secondsAgo)
{
    ActivityItem item;
    item.icon = QStringLiteral("person.badge.plus");
    item.accent = QStringLiteral("teal");
    item.description = text;
    item.date = kNow.addSecs(-secondsAgo);
    return item;
}

/// @p count events of today, a minute apart, latest first.
QList<ActivityItem> today(int count, const QString &prefix = QStringLiteral("Event"))
{
    QList<ActivityItem> items;
    // Counting from 1 puts Event 1 at 08:59, Event 2 at 08:58 and so on, so the list is already in
    // the latest-first order the tests expect to read back.
    for (int n = 1; n <= count; ++n)
        items << event(prefix + QLatin1Char(' ') + QString::number(n), 60LL * n);
    return items;
}

// Google Test builds a new fixture for each test, so an expanded day or an open card cannot leak
// from one test into the next.
class WeekFeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WeekFeed::Callbacks callbacks;
        // Both callbacks write to the same list with a prefix, so one comparison checks which
        // callback ran, with which id and in which order.
        callbacks.openCandidate = [this](const PersistentIdentifier &id) { handed << QStringLiteral("candidate ") + id.toString(); };
        callbacks.openRole = [this](const PersistentIdentifier &id) { handed << QStringLiteral("role ") + id.toString(); };
        feed = std::make_unique<WeekFeed>(std::move(callbacks));
        // The tester listens to the model through the whole test. In fatal mode an inconsistent
        // insert, remove or change signal aborts the run at the moment it happens, even if the
        // final rows would look right.
        tester = std::make_unique<QAbstractItemModelTester>(feed->rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Calling this again on the same feed is how the tests deliver a new derivation. The language
    // is fixed to English so that the expected texts do not depend on the system locale.
    void show(const QList<ActivityItem> &items, const QDateTime &now = kNow)
    {
        feed->setActivity(items, now, kUtc, QStringLiteral("en"));
    }
    // The row number counts labels and the show-more button too: with one group, row 0 is its
    // label and the first event is row 1.
    [[nodiscard]] QVariant value(int row, const char *name) const
    {
        return feed->rows()->value(row, QString::fromLatin1(name));
    }
    /// Each row as "label Today", "item Event 1 |" (a line below it) or "more Show 7 more".
    [[nodiscard]] QStringList shown() const
    {
        QStringList out;
        for (int row = 0; row < feed->rows()->count(); ++row) {
            const QString kind = value(row, "kind").toString();
            QString line = kind + QLatin1Char(' ') + value(row, "text").toString();
            if (value(row, "divider").toBool())
                line += QStringLiteral(" |");
            out << line;
        }
        return out;
    }
    // Returns the key of the first row with this text, so events in one test need distinct
    // descriptions. An unmatched text gives an empty string.
    [[nodiscard]] QString keyOf(const QString &text) const
    {
        for (int row = 0; row < feed->rows()->count(); ++row) {
            if (value(row, "text").toString() == text)
                return value(row, "key").toString();
        }
        return {};
    }
    // Goes through every row instead of stopping at the first match, so two rows active at once
    // would show up as a failure.
    [[nodiscard]] QStringList activeRows() const
    {
        QStringList out;
        for (int row = 0; row < feed->rows()->count(); ++row) {
            if (value(row, "active").toBool())
                out << value(row, "text").toString();
        }
        return out;
    }

    std::unique_ptr<WeekFeed> feed;
    // Declared after the feed so that it is destroyed first, while the model it watches still
    // exists.
    std::unique_ptr<QAbstractItemModelTester> tester;
    QStringList handed;
};

TEST_F(WeekFeedTest, ADayShowsThreeRowsAndCountsTheRest)
{
    show(today(3));
    EXPECT_EQ(shown(), (QStringList{"label Today", "item Event 1 |", "item Event 2 |", "item Event 3"}));
    // The count is of events, not rows. With ten events the model has five rows (label, three
    // items, button), yet the count below is 10.
    EXPECT_EQ(feed->count(), 3);

    show(today(4));
    // Four is the smallest day with a button: even a single hidden event goes behind it. Event 3
    // has no line below it although the button follows.
    EXPECT_EQ(shown(), (QStringList{"label Today", "item Event 1 |", "item Event 2 |", "item Event 3", "more Show 1 more"}));

    show(today(10));
    EXPECT_EQ(shown(), (QStringList{"label Today", "item Event 1 |", "item Event 2 |", "item Event 3", "more Show 7 more"}));
    EXPECT_EQ(feed->count(), 10);
    EXPECT_FALSE(feed->isExpanded(QStringLiteral("today")));

    // With no events the day's label goes as well, leaving no rows at all.
    show({});
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(feed->count(), 0);
}

TEST_F(WeekFeedTest, AnExpandedDayStaysExpandedAndGrowsInPlace)
{
    QList<ActivityItem> items = today(4);
    items << event(QStringLiteral("Yesterday 1"), 86400) << event(QStringLiteral("Yesterday 2"), 86400 + 60)
          << event(QStringLiteral("Yesterday 3"), 86400 + 120) << event(QStringLiteral("Yesterday 4"), 86400 + 180);
    show(items);
    // The spies are attached after the first fill, so they count only what expanding and later
    // updates do.
    QSignalSpy resets(feed->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(feed->rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(feed->rows(), &QAbstractItemModel::rowsRemoved);

    // The day is named by its group key, not by the label text "Today".
    feed->expand(QStringLiteral("today"));
    EXPECT_EQ(shown(), (QStringList{"label Today", "item Event 1 |", "item Event 2 |", "item Event 3 |", "item Event 4",
                                    "label Yesterday", "item Yesterday 1 |", "item Yesterday 2 |", "item Yesterday 3",
                                    "more Show 1 more"}));
    // These count signals, not rows. Event 3 also gains a line here, because it is no longer the
    // last row shown.
    EXPECT_EQ(inserted.count(), 1) << "the fourth row came in";
    EXPECT_EQ(removed.count(), 1) << "the button went";

    // A new event of today later on: the day stays open and the row comes in at the top.
    items.prepend(event(QStringLiteral("Newest"), 10));
    // Drops Yesterday 4, taking that day from four events to three. The one removal expected below
    // is therefore yesterday's button, and the one insertion is Newest.
    items.removeLast();
    inserted.clear();
    removed.clear();
    show(items);
    EXPECT_TRUE(feed->isExpanded(QStringLiteral("today")));
    EXPECT_EQ(shown().mid(0, 7), (QStringList{"label Today", "item Newest |", "item Event 1 |", "item Event 2 |",
                                              "item Event 3 |", "item Event 4", "label Yesterday"}));
    EXPECT_EQ(shown().last(), QStringLiteral("item Yesterday 3")) << "three left: no button";
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(resets.count(), 0);

    // The clock moving on changes only the relative times.
    QSignalSpy changed(feed->rows(), &QAbstractItemModel::dataChanged);
    // At 10:00 every event still falls on the same day as before, so no row may move and only the
    // time texts can differ.
    show(items, kNow.addSecs(3600));
    // Without this the loop below would pass on an empty list of signals.
    ASSERT_GT(changed.count(), 0);
    for (const QList<QVariant> &args : changed) {
        // The third argument of dataChanged lists the changed roles. An empty list means all roles
        // by Qt's convention, and it would fail the comparison below.
        const QList<int> roles = args.at(2).value<QList<int>>();
        QStringList names;
        for (int role : roles)
            names << QString::fromLatin1(feed->rows()->roleNames().value(role));
        names.sort();
        EXPECT_EQ(names, (QStringList{"relativeText", "spoken"}));
    }
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(WeekFeedTest, TheButtonsTextInBothLanguages)
{
    // Russian picks the plural form by the last digits: 1 and 21 take one form, 3 another and 7 a
    // third, so these four numbers reach all the forms for whole numbers.
    const struct
    {
        int hidden;
        const char *english;
        const char *russian;
    } cases[] = {
        {1, "Show 1 more", "Показать ещё 1"},
        {3, "Show 3 more", "Показать ещё 3"},
        {7, "Show 7 more", "Показать ещё 7"},
        {21, "Show 21 more", "Показать ещё 21"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WeekFeed::showMoreText(c.hidden), QString::fromUtf8(c.english));
    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/velq_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    // The texts are collected while the translator is installed and compared after it is removed,
    // so later tests in the process get English again.
    QStringList texts;
    for (const auto &c : cases)
        texts << WeekFeed::showMoreText(c.hidden);
    QCoreApplication::removeTranslator(&russian);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(texts.at(qsizetype(i)), QString::fromUtf8(cases[i].russian));
}

TEST_F(WeekFeedTest, OneDetailCardAtATime)
{
    show(today(4));
    const QString first = keyOf(QStringLiteral("Event 1"));
    const QString second = keyOf(QStringLiteral("Event 2"));
    QSignalSpy active(feed.get(), &WeekFeed::activeChanged);

    feed->toggle(first);
    EXPECT_EQ(feed->activeKey(), first);
    EXPECT_EQ(activeRows(), QStringList{"Event 1"});
    EXPECT_EQ(feed->activeRow().value(QStringLiteral("text")), QStringLiteral("Event 1"));
    feed->toggle(first);
    EXPECT_TRUE(feed->activeKey().isEmpty());
    EXPECT_TRUE(activeRows().isEmpty());
    EXPECT_TRUE(feed->activeRow().isEmpty());

    feed->toggle(first);
    feed->toggle(second);
    EXPECT_EQ(activeRows(), QStringList{"Event 2"});
    // The first card's late close does not take the second one with it.
    feed->dismiss(first);
    EXPECT_EQ(feed->activeKey(), second);
    feed->dismiss(second);
    EXPECT_TRUE(feed->activeKey().isEmpty());
    // Open, close, open, move to the second row, close: five changes. Moving the card signals
    // once, and the ignored dismiss of the first key signals nothing.
    EXPECT_EQ(active.count(), 5);

    // A key the feed does not show opens nothing; an event that goes takes its card along.
    feed->toggle(QStringLiteral("item:today:gone"));
    EXPECT_TRUE(feed->activeKey().isEmpty());
    feed->toggle(second);
    // Only Event 1 is left, so the open card of Event 2 loses its row.
    show(today(1));
    EXPECT_TRUE(feed->activeKey().isEmpty());
}

TEST_F(WeekFeedTest, TheCardsValuesForEachBranch)
{
    ActivityItem full = event(QStringLiteral("Ada \u2014 not moving forward"), 3600);
    full.candidateName = QStringLiteral("Ada");
    full.candidateRole = QStringLiteral("Staff Engineer");
    full.candidateStatus = PipelineStatus::Rejected;
    full.matchScore = 100;
    full.postingTitle = QStringLiteral("Backend");
    // Blank but not empty, in contrast to the null summary of the next event; the blanks have to
    // come through untrimmed.
    full.candidateSummary = QStringLiteral("  ");
    full.candidateID = candidateId(4);
    full.postingID = postingId(2);

    ActivityItem unlinked = event(QStringLiteral("Grace \u2014 ready for review"), 7200);
    // Name and role text are set but no ids, which separates having a text to show from having
    // something to link to.
    unlinked.candidateName = QStringLiteral("Grace");
    unlinked.candidateRole = QStringLiteral("Technical screen");
    // Zero counts as a score and has to give "0%", not an empty text.
    unlinked.matchScore = 0;
    unlinked.candidateSummary = QString();

    ActivityItem nameless = event(QStringLiteral("Backend \u2014 new role added"), 10800);
    nameless.candidateStatus = PipelineStatus::Screening;

    show({full, unlinked, nameless});
    // Each call moves the card to another event. Calling it twice running with the same text would
    // close the card and return an empty map.
    const auto row = [&](const QString &text) {
        feed->toggle(keyOf(text));
        return feed->activeRow();
    };
    const QVariantMap a = row(full.description);
    EXPECT_EQ(a.value(QStringLiteral("candidateName")), QStringLiteral("Ada"));
    EXPECT_EQ(a.value(QStringLiteral("candidateLink")), true);
    EXPECT_EQ(a.value(QStringLiteral("roleLink")), true);
    EXPECT_EQ(a.value(QStringLiteral("statusText")), QStringLiteral("Rejected"));
    EXPECT_EQ(a.value(QStringLiteral("statusColor")), QStringLiteral("red"));
    EXPECT_EQ(a.value(QStringLiteral("matchText")), QStringLiteral("100%"));
    EXPECT_EQ(a.value(QStringLiteral("summary")), QStringLiteral("  ")) << "blanks are shown";
    EXPECT_EQ(a.value(QStringLiteral("postingTitle")), QStringLiteral("Backend"));
    EXPECT_EQ(a.value(QStringLiteral("viewRole")), true);
    // The exact date and time, in the machine's zone as every absolute time of the interface.
    EXPECT_EQ(a.value(QStringLiteral("dateText")), Formatters::mediumDateAndTime(full.date, QStringLiteral("en")));
    EXPECT_EQ(a.value(QStringLiteral("relativeText")), QStringLiteral("1 hour ago"));
    EXPECT_EQ(a.value(QStringLiteral("spoken")), QStringLiteral("Ada \u2014 not moving forward, 1 hour ago"));

    // A name without a candidate: no links, but the score and role text are there.
    const QVariantMap b = row(unlinked.description);
    EXPECT_EQ(b.value(QStringLiteral("candidateLink")), false);
    EXPECT_EQ(b.value(QStringLiteral("roleLink")), false);
    EXPECT_EQ(b.value(QStringLiteral("matchText")), QStringLiteral("0%"));
    EXPECT_EQ(b.value(QStringLiteral("statusText")), QString());
    EXPECT_EQ(b.value(QStringLiteral("summary")), QString());
    EXPECT_EQ(b.value(QStringLiteral("viewRole")), false);

    // No name: the card ends after its header whatever else the event has.
    const QVariantMap c = row(nameless.description);
    EXPECT_EQ(c.value(QStringLiteral("candidateName")), QString());
    EXPECT_EQ(c.value(QStringLiteral("statusText")), QStringLiteral("Screening"));

    // Each status in its colour.
    const struct
    {
        PipelineStatus status;
        const char *color;
    } colours[] = {{PipelineStatus::New, "teal"},
                   {PipelineStatus::Screening, "cyan"},
                   {PipelineStatus::Interviewed, "orange"},
                   {PipelineStatus::Offered, "green"},
                   {PipelineStatus::Rejected, "red"}};
    for (const auto &s : colours) {
        full.candidateStatus = s.status;
        // The same event is shown again with only its status changed; it is the sole event, so it
        // sits in row 1 under the label.
        show({full});
        EXPECT_EQ(value(1, "statusColor"), QString::fromLatin1(s.color)) << int(s.status);
    }
}

TEST_F(WeekFeedTest, TheCandidateAndTheRoleAreHandedBack)
{
    ActivityItem linked = event(QStringLiteral("Ada added to Backend"), 60);
    linked.candidateName = QStringLiteral("Ada");
    linked.candidateID = candidateId(4);
    linked.postingID = postingId(2);
    const ActivityItem bare = event(QStringLiteral("Backend \u2014 new role added"), 120);
    show({linked, bare});
    const QString a = keyOf(linked.description);
    const QString b = keyOf(bare.description);

    // The menu's entries leave an open card open.
    feed->toggle(b);
    feed->viewCandidate(a);
    feed->viewRole(a);
    EXPECT_EQ(feed->activeKey(), b);
    EXPECT_EQ(handed, (QStringList{"candidate " + candidateId(4).toString(), "role " + postingId(2).toString()}));

    // The card's link closes the card first.
    handed.clear();
    feed->toggle(a);
    feed->openCandidateFromCard(a);
    EXPECT_TRUE(feed->activeKey().isEmpty());
    EXPECT_EQ(handed, QStringList{"candidate " + candidateId(4).toString()});

    // Without a candidate or a role nothing is handed back; the card still closes.
    handed.clear();
    feed->toggle(b);
    feed->viewCandidate(b);
    feed->viewRole(b);
    // Of these three calls this is the one that closes the card, even though there is no candidate
    // to open.
    feed->openCandidateFromCard(b);
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(feed->activeKey().isEmpty());
}

TEST_F(WeekFeedTest, CopyReplacesTheClipboardWithTheSentence)
{
    ActivityItem item = event(QStringLiteral("Ada \u2014 offer extended"), 60);
    // Name and posting are filled in so that the comparison shows that only the description is
    // copied.
    item.candidateName = QStringLiteral("Ada");
    item.postingTitle = QStringLiteral("Backend");
    show({item});
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    auto *before = new QMimeData;
    // The earlier content has HTML as well as text. A copy that replaced just the text would leave
    // the HTML behind, and other programs could paste the old content.
    before->setHtml(QStringLiteral("<b>earlier</b>"));
    before->setText(QStringLiteral("earlier"));
    // The clipboard takes ownership of the mime data, so the test must not delete it.
    clipboard->setMimeData(before);

    feed->copy(keyOf(item.description));
    EXPECT_EQ(clipboard->text(), QStringLiteral("Ada \u2014 offer extended"));
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_FALSE(clipboard->mimeData()->hasHtml());

    // An unknown key leaves the clipboard as it was instead of clearing it.
    feed->copy(QStringLiteral("item:today:gone"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("Ada \u2014 offer extended"));
}

} // namespace

} // namespace WeekFeedTestFile
