// SPDX-License-Identifier: MIT
// The interview list over a seeded store: search, status chips, sort orders, insight filters
// and statistics as tables, date groups, paging, updates in place as records change, and
// archive and delete reaching the store and the sidebar through the workspace's actions and
// its one confirmation, refused for the live interview with the reason.
#include "DashboardFixture.h"
#include "ShellScreenDriver.h"

#include "AnimationClock.h"
#include "DeleteConfirmations.h"
#include "InterviewListModel.h"
#include "ScopedTimeZone.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>

// This file's own names, apart from those of the other tests compiled with it.
namespace InterviewListModelTestFile {

using namespace DashboardTest;
using Filter = InterviewListModel::InsightFilter;
using Status = InterviewListModel::StatusFilter;
using Sort = InterviewListModel::SortOrder;
using Group = InterviewListModel::Group;
using Kind = InterviewListModel::RowKind;

namespace {

// Tests seed their records first and then call model(), which builds the list on first use. The
// record pointers below are borrowed, while the list and its tester belong to the fixture. The
// helpers read the list only through rows and roles, as a view would.
class InterviewList : public DashboardClockFixture
{
protected:
    // The list holds the dashboard's navigation, so it is destroyed before the base class takes
    // its own parts down.
    void TearDown() override
    {
        list.reset();
        DashboardClockFixture::TearDown();
    }

    // A larger minutesAgo means an older interview, which is what the Newest and Oldest orders and
    // the date groups go by. An empty optional as name makes an interview without a candidate.
    Interview *made(const std::optional<QString> &name, const QString &title, InterviewStatus status, int minutesAgo)
    {
        Interview *i = interview(title, home, ada, minutesAgo);
        i->setCandidateName(name);
        i->setStatus(status);
        return i;
    }
    // Only the type differs between insights made here, because the flagged filter and count are
    // tested by type. Title and text are filler.
    static AIInsight insight(InsightType type)
    {
        AIInsight a;
        a.type = type;
        a.title = QStringLiteral("Claim check");
        a.body = QStringLiteral("The dates differ from the résumé.");
        return a;
    }
    // The fit level is the one part the tests vary; the texts merely complete a readable analysis.
    static InterviewAnalysis analysis(FitLevel fit)
    {
        InterviewAnalysis a;
        a.overallFit = fit;
        a.summary = QStringLiteral("Clear about trade-offs.");
        a.recommendation = QStringLiteral("Advance");
        return a;
    }
    /// Anna (completed, strong fit), bob (pending, title holds "ann"), no candidate
    /// (completed, no analysis), Alice (completed, damaged analysis, a flag), Jörg (cancelled,
    /// good fit, a contradiction, an insight that is no flag).
    void seedFive()
    {
        // The ages rise from 10 to 50 minutes in the order of creation, so the order in this
        // method is also the Newest order the tables expect.
        anna = made(QStringLiteral("Anna Smith"), QStringLiteral("Screen"), InterviewStatus::Completed, 10);
        anna->setAnalysis(analysis(FitLevel::StrongFit));
        // Half an hour in milliseconds. With the full hour given to the nameless interview below,
        // the average is (1800 + 3600) / 2 = 2700 seconds.
        addSegment(anna, 1800 * 1000.0);
        made(QStringLiteral("bob"), QStringLiteral("Planning call"), InterviewStatus::Pending, 20);
        nobody = made(std::nullopt, QStringLiteral("Loop"), InterviewStatus::Completed, 30);
        addSegment(nobody, 3600 * 1000.0);
        Interview *alice = made(QStringLiteral("Alice"), QStringLiteral("Design review"), InterviewStatus::Completed, 40);
        // The JSON breaks off inside a key, after a fit level that could still be picked out of
        // the text. Alice must nevertheless stay out of the strong fits and count as not analysed.
        alice->setAnalysisData(QByteArrayLiteral("{\"overallFit\": \"strongFit\", \"summ"));
        // With this flag Alice is in two statistics at once: flagged, and in need of review.
        alice->setInsights({insight(InsightType::Flag)});
        jorg = made(QStringLiteral("Jörg"), QStringLiteral("Intro"), InterviewStatus::Cancelled, 50);
        jorg->setAnalysis(analysis(FitLevel::GoodFit));
        // The contradiction comes second, so looking at the first insight alone would miss it.
        // Jörg still counts once among the flagged, however many insights he has.
        jorg->setInsights({insight(InsightType::ResumeMatch), insight(InsightType::Contradiction)});
    }
    // Creates the list on the first call and settles on every call, so records made beforehand are
    // in the rows when it returns. Records changed later need another settle() before the rows are
    // read.
    InterviewListModel &model()
    {
        if (!list) {
            list = std::make_unique<InterviewListModel>();
            // In Fatal mode the tester ends the run at the first row signal that does not fit the
            // model's contents. Every test that uses the list thus also checks its inserts,
            // removals and changes.
            listTester = std::make_unique<QAbstractItemModelTester>(list.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            // The tester is already attached at this point, so the row changes that follow from
            // setting the navigation are checked too.
            list->setNavigation(dashboard().navigation());
        }
        settle();
        return *list;
    }
    /// The cards' candidate names, top to bottom.
    QStringList cards() const
    {
        // Headers and "show more" rows are skipped, and cards still hidden behind a "show more"
        // row are not in the result. With at most five interviews in a group nothing is hidden.
        // The list must exist, so model() has to be called first.
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->index(r).data(InterviewListModel::KindRole).toInt() == int(Kind::Card))
                out << list->index(r).data(InterviewListModel::CandidateRole).toString();
        return out;
    }
    // Returns the first row with exactly this candidate, or -1 if there is none. Rows shift as
    // records come, go or change, so callers look the row up again after each change instead of
    // keeping it.
    int rowOf(const QString &candidate) const
    {
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->index(r).data(InterviewListModel::CandidateRole).toString() == candidate)
                return r;
        return -1;
    }

    std::unique_ptr<InterviewListModel> list;
    std::unique_ptr<QAbstractItemModelTester> listTester;
    // Set by seedFive() and null in tests that do not call it.
    Interview *anna = nullptr;
    Interview *nobody = nullptr;
    Interview *jorg = nullptr;
};

// Each case sets all four choices and compares the cards with a list in exact order, so both the
// filtering and the sorting are checked.
TEST_F(InterviewList, SearchChipsSortsAndInsightFiltersNarrowAndOrderTheCards)
{
    seedFive();
    InterviewListModel &m = model();
    // The text a card shows when there is no name. It is asked from the same function instead of
    // being spelled out, so the table does not depend on its wording.
    const QString unknown = displayNameOrUnknown(std::nullopt);
    // The search looks at titles as well: "ann" finds bob through "Planning call". "o" with
    // completed only leaves the nameless interview through "Loop", since bob is pending and Jörg
    // cancelled. "jo" does not find "Jörg", because accents are not folded, and a single space is
    // searched for as it is, not trimmed away.
    const struct
    {
        QString search;
        Status status;
        Sort sort;
        Filter filter;
        QStringList expected;
    } cases[] = {
        {{}, Status::AllStatuses, Sort::Newest, Filter::NoInsightFilter,
         {"Anna Smith", "bob", unknown, "Alice", "Jörg"}},
        // Name or title, lower-cased, as a plain substring.
        {"ann", Status::AllStatuses, Sort::Newest, Filter::NoInsightFilter, {"Anna Smith", "bob"}},
        {"ANN", Status::AllStatuses, Sort::Newest, Filter::NoInsightFilter, {"Anna Smith", "bob"}},
        {"jo", Status::AllStatuses, Sort::Newest, Filter::NoInsightFilter, {}},
        {"jö", Status::AllStatuses, Sort::Newest, Filter::NoInsightFilter, {"Jörg"}},
        {" ", Status::AllStatuses, Sort::Newest, Filter::NoInsightFilter, {"Anna Smith", "bob", "Alice"}},
        {"o", Status::CompletedOnly, Sort::Newest, Filter::NoInsightFilter, {unknown}},
        {{}, Status::PendingOnly, Sort::Newest, Filter::NoInsightFilter, {"bob"}},
        {{}, Status::AllStatuses, Sort::Oldest, Filter::NoInsightFilter,
         {"Jörg", "Alice", unknown, "bob", "Anna Smith"}},
        // No name sorts first; upper-case Latin before lower-case.
        {{}, Status::AllStatuses, Sort::Name, Filter::NoInsightFilter,
         {unknown, "Alice", "Anna Smith", "Jörg", "bob"}},
        {{}, Status::AllStatuses, Sort::Newest, Filter::TopTalent, {"Anna Smith", "Jörg"}},
        {{}, Status::AllStatuses, Sort::Newest, Filter::FlaggedAny, {"Alice", "Jörg"}},
        // A damaged analysis counts as none.
        {{}, Status::AllStatuses, Sort::Newest, Filter::NeedsReview, {unknown, "Alice"}},
        {{}, Status::AllStatuses, Sort::Newest, Filter::StrongFitOnly, {"Anna Smith"}},
        {{}, Status::AllStatuses, Sort::Newest, Filter::GoodFitOnly, {"Jörg"}},
        {{}, Status::CompletedOnly, Sort::Newest, Filter::GoodFitOnly, {}},
        {"a", Status::AllStatuses, Sort::Name, Filter::TopTalent, {"Anna Smith"}},
    };
    // All four choices are set for every case, so none is inherited from the case before. The rows
    // are read without a settle(), which means the setters must update the list at once.
    for (const auto &c : cases) {
        m.setSearchText(c.search);
        m.setStatusFilter(c.status);
        m.setSortOrder(c.sort);
        m.setInsightFilter(c.filter);
        const QString label = QStringLiteral("search '%1' status %2 sort %3 filter %4")
                                  .arg(c.search).arg(int(c.status)).arg(int(c.sort)).arg(int(c.filter));
        EXPECT_EQ(cards(), c.expected) << qPrintable(label);
        // The count of matches can be compared with the visible cards because five interviews fit
        // on a group's first page.
        EXPECT_EQ(m.filteredCount(), c.expected.size()) << qPrintable(label);
        EXPECT_EQ(m.totalCount(), 5) << qPrintable(label);
    }
}

// By UTF-16 units 0xD835 is less than 0xFF3A and the bold name would come first; by characters
// U+FF3A is less than U+1D400 and the fullwidth one does. The names are created in an order that
// matches the expected one neither from newest to oldest nor the other way, so sorting by date
// cannot pass.
TEST_F(InterviewList, NamesSortByTheirCharactersNotByUtf16Units)
{
    // U+FF3A (fullwidth Z) comes before U+1D400 (bold A), whose first UTF-16 unit is 0xD835.
    const QString fullwidth = QStringLiteral("\uFF3Aed");
    // The \U escape takes exactly eight hex digits, so the "da" after it are two plain letters
    // although both could be read as hex. The character needs two UTF-16 units, which fromUcs4()
    // produces.
    const QString bold = QString::fromUcs4(U"\U0001D400da");
    made(bold, QStringLiteral("One"), InterviewStatus::Completed, 10);
    made(fullwidth, QStringLiteral("Two"), InterviewStatus::Completed, 20);
    made(QStringLiteral("Zoe"), QStringLiteral("Three"), InterviewStatus::Completed, 30);
    // Begins with the whole of another name, so the order of a name and its own extension is
    // checked as well: the shorter comes first.
    made(bold + QStringLiteral("m"), QStringLiteral("Four"), InterviewStatus::Completed, 40);
    InterviewListModel &m = model();
    m.setSortOrder(Sort::Name);
    EXPECT_EQ(cards(), (QStringList{QStringLiteral("Zoe"), fullwidth, bold, bold + QStringLiteral("m")}));
}

// Covers the numbers above the list and the tiles that switch an insight filter on and off. The
// steps build on each other, so the filter left by one step is the starting point of the next.
TEST_F(InterviewList, StatisticsCountTheWholeListAndTilesToggleTheirFilter)
{
    seedFive();
    InterviewListModel &m = model();
    m.setSearchText(QStringLiteral("zzz")); // statistics ignore the search
    // Anna's strong fit and Jörg's good fit. His cancelled interview counts here, though it does
    // not count in the fit chips below.
    EXPECT_EQ(m.topTalentCount(), 2);
    EXPECT_EQ(m.flaggedCount(), 2);
    // The completed interviews without a readable analysis: the nameless one and Alice. Bob has
    // none either, but is still pending.
    EXPECT_EQ(m.needsReviewCount(), 2);
    // Only the two interviews with segments enter the average. Dividing the same 5400 seconds by
    // all five would give 1080.
    EXPECT_DOUBLE_EQ(m.averageDuration(), 2700.0);
    // Fit chips count completed interviews only: Jörg's good fit is cancelled.
    EXPECT_EQ(m.fitCountList(), (QList<int>{1, 0, 0, 0}));
    // The clicks below count shown interviews, and "zzz" would leave none of them.
    m.setSearchText({});

    // The order of the rows matters: each click meets the filter the previous row left active. The
    // label is empty whenever no filter is active.
    const struct
    {
        Filter click;
        Filter after;
        QString label;
        int shown;
    } clicks[] = {
        {Filter::GoodFitOnly, Filter::NoInsightFilter, {}, 5},                    // count 0: ignored
        {Filter::StrongFitOnly, Filter::StrongFitOnly, displayName(FitLevel::StrongFit), 1},
        {Filter::FlaggedAny, Filter::FlaggedAny, QStringLiteral("Flagged"), 2}, // replaces the fit filter
        {Filter::FlaggedAny, Filter::NoInsightFilter, {}, 5},                     // toggles off
        {Filter::TopTalent, Filter::TopTalent, QStringLiteral("Top Talent"), 2},
        {Filter::NeedsReview, Filter::NeedsReview, QStringLiteral("Needs Review"), 2},
    };
    for (const auto &c : clicks) {
        // Toggling depends on the tile's count and on the active filter. Setting the filter
        // directly does not look at the count: the table in the first test selects GoodFitOnly and
        // gets Jörg, while a click on the same filter is ignored because its chip shows 0.
        m.toggleInsightFilter(c.click);
        EXPECT_EQ(m.insightFilter(), c.after) << int(c.click);
        EXPECT_EQ(m.insightFilterLabel(), c.label) << int(c.click);
        EXPECT_EQ(m.filteredCount(), c.shown) << int(c.click);
    }
    // The banner's numbers: the search narrows the first, the second stays the total.
    m.setSearchText(QStringLiteral("alice"));
    // The NeedsReview filter from the last click is still on, and Alice passes both it and the
    // search.
    EXPECT_EQ(m.filteredCount(), 1);
    EXPECT_EQ(m.totalCount(), 5);
    // An active filter whose count drops to 0 stays until cleared.
    nobody->setAnalysis(analysis(FitLevel::NotAFit));
    // Now pending and analysed, this interview no longer needs a review.
    nobody->setStatus(InterviewStatus::Pending);
    // A sixth interview, pending and without an analysis, so it raises the total but not the
    // review count.
    made(QStringLiteral("Zed"), QStringLiteral("Later"), InterviewStatus::Pending, 1);
    settle();
    m.setSearchText({});
    EXPECT_EQ(m.insightFilter(), Filter::NeedsReview);
    // Alice is the one left, and the filter chosen earlier is still active although its count went
    // from 2 to 1.
    EXPECT_EQ(m.needsReviewCount(), 1);
    m.setInsightFilter(Filter::NoInsightFilter);
    EXPECT_EQ(m.filteredCount(), 6);
}

// The empty list must give plain zeros and no header or "show more" rows.
TEST_F(InterviewList, NoInterviewsGiveZeroStatisticsAndNoRows)
{
    InterviewListModel &m = model();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.totalCount(), 0);
    // With no durations the average is 0 and not the result of 0 / 0, since a NaN would not
    // compare equal to 0.0.
    EXPECT_EQ(m.averageDuration(), 0.0);
    // The tile's count is 0, so the click leaves the filter off.
    m.toggleInsightFilter(Filter::TopTalent);
    EXPECT_EQ(m.insightFilter(), Filter::NoInsightFilter);
}

// groupOf() is given both times, so no clock or fixture is needed. The first day of the week comes
// from the default locale, which each case sets.
TEST(InterviewListGroups, DatesFallIntoTodayThisWeekOrEarlier)
{
    // A default-constructed QLocale is a copy of the current default. That default is shared by
    // the whole process, so it is put back at the end for the tests that run later.
    const QLocale saved;
    // Wednesday 7 January 2026, 15:00 local time.
    const QDateTime now(QDate(2026, 1, 7), QTime(15, 0));
    // With a week from Monday, the 7th lies in the week of 5 to 11 January; with one from Sunday,
    // in that of 4 to 10 January. Sunday the 4th is therefore Earlier for the United Kingdom and
    // Russia but ThisWeek for the United States. The cases sit on the first or last moment of a
    // day where the group changes.
    const struct
    {
        QLocale locale;
        QDateTime created;
        Group expected;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QDateTime(QDate(2026, 1, 7), QTime(0, 0)), Group::Today},
        // Today ends with its last moment; the next day is later this week.
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QDateTime(QDate(2026, 1, 7), QTime(23, 59, 59, 999)),
         Group::Today},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QDateTime(QDate(2026, 1, 8), QTime(0, 0)), Group::ThisWeek},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QDateTime(QDate(2026, 1, 6), QTime(23, 59, 59, 999)),
         Group::ThisWeek},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QDateTime(QDate(2026, 1, 5), QTime(0, 0)), Group::ThisWeek},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QDateTime(QDate(2026, 1, 4), QTime(23, 59, 59)),
         Group::Earlier},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QDateTime(QDate(2026, 1, 8), QTime(9, 0)), Group::ThisWeek},
        // A week that starts on Sunday takes the Sunday in.
        {QLocale(QLocale::English, QLocale::UnitedStates), QDateTime(QDate(2026, 1, 4), QTime(0, 0)), Group::ThisWeek},
        {QLocale(QLocale::English, QLocale::UnitedStates), QDateTime(QDate(2026, 1, 3), QTime(23, 0)), Group::Earlier},
        {QLocale(QLocale::Russian, QLocale::Russia), QDateTime(QDate(2026, 1, 4), QTime(12, 0)), Group::Earlier},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        // EXPECT and not ASSERT: a failed ASSERT would leave the test before the saved locale is
        // restored.
        EXPECT_EQ(InterviewListModel::groupOf(c.created, now), c.expected)
            << qPrintable(c.locale.name() + QLatin1Char(' ') + c.created.toString(Qt::ISODate));
    }
    QLocale::setDefault(saved);
}

// The day after the 29th has no midnight in this zone, so the end of today cannot be taken from
// the calendar date alone. The cases stand on both sides of the jump and of the start of the week.
TEST(InterviewListGroups, ADayTheClocksSkippedStartsWhereTheNextOneDoes)
{
    // Samoa went from the end of Thursday 29 December 2011 straight to Saturday the 31st:
    // 10:00 UTC on the 30th was midnight of the 31st. At 09:00 UTC it is 23:00 on Thursday.
    TestSupport::ScopedTimeZone apia("Pacific/Apia");
    const QLocale saved;
    // Fixes Monday as the first day of the week, which the last two cases rely on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The times are written in UTC and the groups follow local days, so groupOf() has to convert
    // them. The zone is 10 hours behind UTC before the jump and 14 hours ahead after it.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2011-12-30T09:00:00Z"), Qt::ISODate);
    const struct
    {
        const char *created;
        Group expected;
    } cases[] = {
        {"2011-12-30T09:59:59Z", Group::Today},      // Thursday 23:59:59
        {"2011-12-30T10:00:00Z", Group::ThisWeek},   // Saturday 00:00, the next day the clocks showed
        {"2011-12-31T10:00:00Z", Group::ThisWeek},   // 25 hours on: Sunday 00:00, later this week
        {"2011-12-29T10:00:00Z", Group::Today},      // Thursday 00:00
        {"2011-12-26T10:00:00Z", Group::ThisWeek},   // Monday 00:00
        {"2011-12-26T09:59:59Z", Group::Earlier},    // Sunday 23:59:59
    };
    for (const auto &c : cases) {
        const QDateTime created = QDateTime::fromString(QString::fromLatin1(c.created), Qt::ISODate);
        EXPECT_EQ(InterviewListModel::groupOf(created, now), c.expected) << c.created;
    }
    QLocale::setDefault(saved);
}

// Checks which rows a long group shows: its header, five cards at a time and a "show more" row for
// as long as some are hidden.
TEST_F(InterviewList, GroupsPageFiveAtATime)
{
    // "Today 00" is the newest and "Today 11" the oldest. The two digits let the search "Today 0"
    // below match exactly ten of the twelve.
    for (int i = 0; i < 12; ++i)
        made(QStringLiteral("Today %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Call"),
             InterviewStatus::Completed, i + 1);
    // Thirty days back, so it falls outside the current week and makes a second group that is too
    // short to need paging.
    made(QStringLiteral("Long ago"), QStringLiteral("Call"), InterviewStatus::Completed, 60 * 24 * 30);
    InterviewListModel &m = model();
    // Writes the rows as one line of text, so a single comparison covers their kinds, order and
    // numbers. It reads the model anew on each call.
    auto shape = [&] {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) {
            const QModelIndex i = m.index(r);
            switch (static_cast<Kind>(i.data(InterviewListModel::KindRole).toInt())) {
            case Kind::GroupHeader:
                out << QStringLiteral("%1 (%2)").arg(i.data(InterviewListModel::GroupTitleRole).toString())
                           .arg(i.data(InterviewListModel::GroupSizeRole).toInt());
                break;
            case Kind::Card: out << QStringLiteral("card"); break;
            case Kind::ShowMore:
                out << QStringLiteral("more %1 of %2").arg(i.data(InterviewListModel::MoreCountRole).toInt())
                           .arg(i.data(InterviewListModel::RemainingRole).toInt());
                break;
            }
        }
        return out.join(QLatin1Char(','));
    };
    const QString five = QStringList(5, QStringLiteral("card")).join(QLatin1Char(','));
    // The header counts all twelve, not just the visible ones. Seven are hidden, and the next step
    // would show min(5, 7) = 5 of them.
    EXPECT_EQ(shape(), QStringLiteral("Today (12),%1,more 5 of 7,Earlier (1),card").arg(five));
    m.showMore(Group::Today);
    // Ten are visible now, so two remain and the next step offers just those. Once they are shown,
    // the "show more" row goes away.
    EXPECT_EQ(shape(), QStringLiteral("Today (12),%1,%1,more 2 of 2,Earlier (1),card").arg(five));
    m.showMore(Group::Today);
    EXPECT_EQ(shape(), QStringLiteral("Today (12),%1,%1,card,card,Earlier (1),card").arg(five));
    // The page is kept when the search narrows and widens the group again.
    m.setSearchText(QStringLiteral("Today 0"));
    m.setSearchText({});
    // This is the group's limit, not its number of cards: 5 + 5 + 5 = 15, though the group holds
    // twelve.
    EXPECT_EQ(m.visibleCount(Group::Today), 15);
    // The group order stays with the oldest first.
    m.setSortOrder(Sort::Oldest);
    EXPECT_TRUE(shape().startsWith(QStringLiteral("Today (12)")));
    // Within the group the order does turn round, so the card from twelve minutes ago comes first.
    EXPECT_EQ(cards().first(), QStringLiteral("Today 11"));
}

// Decoding an analysis is the work being limited here, and decodeCount() makes it measurable. The
// signal spies show that a change touches only its own row.
TEST_F(InterviewList, ChangesOfRecordsUpdateRowsInPlaceAndDecodeOnlyTheChangedInterview)
{
    seedFive();
    InterviewListModel &m = model();
    // Taken after model() has read the seeded interviews, so the checks below measure only the
    // decoding added since.
    const qint64 decoded = m.decodeCount();
    // Choices work on what was read: nothing is decoded again.
    m.setSortOrder(Sort::Name);
    m.setSearchText(QStringLiteral("a"));
    m.setStatusFilter(Status::CompletedOnly);
    m.setInsightFilter(Filter::TopTalent);
    m.setInsightFilter(Filter::NoInsightFilter);
    m.setStatusFilter(Status::AllStatuses);
    m.setSearchText({});
    m.setSortOrder(Sort::Newest);
    EXPECT_EQ(m.decodeCount(), decoded);

    // The spies start after the choices above, whose row changes would otherwise be counted. By
    // then every choice is back at its default.
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // The row can be kept across the change because the list is sorted by date with no filter on,
    // so a new analysis does not move the card.
    const int annaRow = rowOf(QStringLiteral("Anna Smith"));
    anna->setAnalysis(analysis(FitLevel::NotAFit));
    settle();
    // Exactly one more: the other four interviews keep what was read before.
    EXPECT_EQ(m.decodeCount(), decoded + 1);
    EXPECT_EQ(m.topTalentCount(), 1);
    EXPECT_EQ(m.index(annaRow).data(InterviewListModel::FitRole).toString(), QStringLiteral("notAFit"));
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    // ASSERT, because first() on an empty spy would be invalid. More than one signal is accepted,
    // but the first must point at Anna's row.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), annaRow);

    // A new interview is one inserted row, in its place.
    changed.clear();
    // At five minutes old it is newer than Anna and belongs above her, not at the end.
    made(QStringLiteral("Newcomer"), QStringLiteral("Intro"), InterviewStatus::Pending, 5);
    settle();
    ASSERT_EQ(inserted.count(), 1);
    // The arguments of rowsInserted are parent, first row and last row, so at(1) is where the new
    // row went in.
    EXPECT_EQ(inserted.first().at(1).toInt(), rowOf(QStringLiteral("Newcomer")));
    EXPECT_EQ(m.decodeCount(), decoded + 2);
    // A reset would also give the right rows, but views would lose their selection and current
    // item.
    EXPECT_EQ(resets.count(), 0);
}

// Archiving happens at once, while deleting only asks and waits for the shared confirmation. Each
// step is checked on the record, in the list and in the sidebar's count.
TEST_F(InterviewList, ArchiveAndDeleteReachTheStoreAndTheSidebar)
{
    seedFive();
    Interview *gone = made(QStringLiteral("Leaving"), QStringLiteral("Exit"), InterviewStatus::Completed, 2);
    // Gives the interview a dependent record, so that the deletion can be seen to take it along.
    addSegment(gone, 60000);
    InterviewListModel &m = model();
    SidebarViewModel *sidebar = dashboard().sidebar();
    // Later checks compare with this number, so the test does not rely on what else the sidebar
    // counts. "Leaving" is already included.
    const int active = sidebar->activeInterviewCount();

    m.archiveAt(rowOf(QStringLiteral("Anna Smith")));
    settle();
    EXPECT_TRUE(anna->isArchived());
    EXPECT_TRUE(anna->archivedAt().has_value());
    EXPECT_EQ(sidebar->activeInterviewCount(), active - 1);
    // The archived interview keeps its card, now marked as archived, which is why it can be
    // brought back from its row.
    EXPECT_TRUE(m.index(rowOf(QStringLiteral("Anna Smith"))).data(InterviewListModel::ArchivedRole).toBool());
    m.unarchiveAt(rowOf(QStringLiteral("Anna Smith")));
    settle();
    EXPECT_FALSE(anna->isArchived());
    EXPECT_EQ(sidebar->activeInterviewCount(), active);

    // Cancel deletes nothing.
    DeleteConfirmations &confirmations = *dashboard().confirmations();
    using Pending = DeleteConfirmations::Pending;
    // True means that the question was put, not that anything was deleted.
    EXPECT_TRUE(m.requestDeleteAt(rowOf(QStringLiteral("Leaving"))));
    EXPECT_EQ(confirmations.pending(), Pending::InterviewDeletion);
    EXPECT_EQ(confirmations.interviewToDelete(), gone);
    confirmations.cancel();
    settle();
    EXPECT_EQ(confirmations.pending(), Pending::Nothing);
    EXPECT_EQ(m.totalCount(), 6);

    // Both identifiers are taken before the deletion, because afterwards the records can no longer
    // be asked for them.
    const PersistentIdentifier id = gone->persistentModelID();
    const PersistentIdentifier segment = gone->segments().first()->persistentModelID();
    EXPECT_TRUE(m.requestDeleteAt(rowOf(QStringLiteral("Leaving"))));
    EXPECT_TRUE(confirmations.confirm());
    settle();
    EXPECT_EQ(confirmations.pending(), Pending::Nothing);
    EXPECT_EQ(m.totalCount(), 5);
    EXPECT_EQ(rowOf(QStringLiteral("Leaving")), -1);
    EXPECT_EQ(context().model(id), nullptr);
    // The segment goes together with its interview.
    EXPECT_EQ(context().model(segment), nullptr);
    EXPECT_EQ(sidebar->activeInterviewCount(), active - 1);
    // Rows other than cards take no action.
    EXPECT_FALSE(m.archiveAt(0));
    // Row 0 is the header of the first group.
    EXPECT_FALSE(m.requestDeleteAt(0));
    EXPECT_EQ(confirmations.pending(), Pending::Nothing);
}

// Refusal is checked at two moments: when the action is requested and again when a deletion
// already asked for is confirmed.
TEST_F(InterviewList, TheLiveInterviewIsNeitherArchivedNorDeletedAndTheUserIsToldWhy)
{
    seedFive();
    InterviewListModel &m = model();
    DeleteConfirmations &confirmations = *dashboard().confirmations();
    SidebarActions &actions = *dashboard().sidebarActions();
    anna->setStatus(InterviewStatus::InProgress);
    startLive(anna, live.get());
    settle();

    // A refusal shows in two ways: the call returns false, and the reason is left in the sidebar
    // actions' message.
    EXPECT_FALSE(m.archiveAt(rowOf(QStringLiteral("Anna Smith"))));
    EXPECT_FALSE(anna->isArchived());
    EXPECT_EQ(actions.message(), QStringLiteral("This interview is live. Stop it first."));
    EXPECT_FALSE(m.requestDeleteAt(rowOf(QStringLiteral("Anna Smith"))));
    // The refusal comes before the question, so no confirmation is left open.
    EXPECT_EQ(confirmations.pending(), DeleteConfirmations::Pending::Nothing);
    {
        // The inner block limits how long this object lives. The same refusal is asked for again,
        // so that its reason is checked in the second language.
        ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
        EXPECT_FALSE(m.requestDeleteAt(rowOf(QStringLiteral("Anna Smith"))));
        EXPECT_EQ(actions.message(), QStringLiteral("Это собеседование идёт сейчас. Сначала остановите его."));
    }

    // Asked while it was over, confirmed once it runs again: still kept.
    stopLive(*live);
    EXPECT_TRUE(m.requestDeleteAt(rowOf(QStringLiteral("Anna Smith"))));
    // The interview goes live between question and answer, so the check made when the question was
    // put no longer holds and confirm() has to look again.
    startLive(anna, live.get());
    EXPECT_FALSE(confirmations.confirm());
    settle();
    EXPECT_FALSE(anna->isDeleted());
    EXPECT_EQ(m.totalCount(), 5);

    // The others stay in reach.
    EXPECT_TRUE(m.archiveAt(rowOf(QStringLiteral("bob"))));
    // An action that succeeds leaves no earlier refusal on display.
    EXPECT_TRUE(actions.message().isEmpty());
}

} // namespace

} // namespace InterviewListModelTestFile
