// SPDX-License-Identifier: MIT
// The candidate list's rules over a real store file and the workspace's real lists: scope,
// chips and the four orders as tables, the rows following the store in place, the
// plain-language search through the loopback model fake (results, none, a failure, two
// overlapping searches), and what a row's menu does: status with and without recalibration,
// a move that clears the old role's match, and a confirmed delete checked in the file with
// the sqlite3 program.
#include "../app/DashboardFixture.h"
#include "../app/ShellScreenDriver.h"

#include "AllCandidatesScreen.h"
#include "AwaitTask.h"
#include "DashboardSheets.h"
#include "DeleteConfirmations.h"
#include "FakeHttpServer.h"
#include "FakeOpenAI.h"
#include "WorkspaceNavigation.h"
#include "model/CandidateTimelineEvent.h"
#include "model/LiveQueryModel.h"
#include "model/WorkspaceScope.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>

namespace AllCandidatesScreenTestFile {

using namespace DashboardTest;
using TestSupport::waitUntil;
using Chip = CandidateListModel::StatusChip;
using Order = CandidateListModel::SortOrder;

namespace {

// Reads the names in row order, so comparing the result with an expected list checks the filter
// and the sort together. A model without rows gives an empty list.
QStringList names(const CandidateListModel &list)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.index(r).data(CandidateListModel::NameRole).toString();
    return out;
}

// The same for search results, read through the model's rows rather than its stored results. What
// comes back is therefore what the current status chip lets through.
QStringList names(const SearchResultListModel &results)
{
    QStringList out;
    for (int r = 0; r < results.rowCount(); ++r)
        out << results.index(r).data(SearchResultListModel::NameRole).toString();
    return out;
}

// Builds the text the fake model sends back as its answer: a JSON array with one object per pair,
// in the order given. The index is the candidate's position, from 0, in the newest-first list, so
// {{1, 95}, {0, 60}} scores the second newest 95 and the newest 60. An empty argument gives "[]",
// a valid answer with no hits, which the screen treats differently from unreadable text.
QString searchReply(const QList<std::pair<int, int>> &indexAndScore)
{
    QJsonArray elements;
    for (const auto &[index, score] : indexAndScore)
        elements.append(QJsonObject{{QStringLiteral("index"), index},
                                    {QStringLiteral("relevanceScore"), score},
                                    {QStringLiteral("reason"), QStringLiteral("Knows the stack.")},
                                    {QStringLiteral("sources"), QJsonArray{QStringLiteral("Resume")}}});
    return QString::fromUtf8(QJsonDocument(elements).toJson(QJsonDocument::Compact));
}

// Gives each test two roles in the home organization and a loopback model server. The screen is
// not built in SetUp but by open(), so a test can choose which records exist before the screen
// first looks at the store.
class CandidateList : public DashboardClockFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the organization, the user and the store used by posting()
        // below belong to it.
        DashboardClockFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        // Both provider addresses lead to the same loopback server, so a request meant for either
        // one lands in the fake.
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", openaiServer.baseUrl().toString());
        // Tests count on Backend and Design being the roles of the home organization: a candidate
        // without a role is offered two move targets, one already on Backend is offered one.
        // Another role added here would change those counts.
        backend = posting(QStringLiteral("Backend"), home, ada, 30);
        design = posting(QStringLiteral("Design"), home, ada, 20);
    }
    void TearDown() override
    {
        // The screen holds navigation that belongs to the fixture's dashboard, so it has to go
        // before the base takes the dashboard down.
        screen.reset();
        DashboardClockFixture::TearDown();
    }

    // Builds the screen and ties it to the dashboard. The tests call settle() before reading rows,
    // because the list is filled and updated through the event loop.
    AllCandidatesScreen &open()
    {
        screen = std::make_unique<AllCandidatesScreen>();
        // The testers are attached before the navigation is set, so the first filling of both
        // models is checked as well as later changes. In Fatal mode a broken model contract, such
        // as a wrong row range in a signal, ends the test program at once.
        tester = std::make_unique<QAbstractItemModelTester>(screen->list(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        resultTester =
            std::make_unique<QAbstractItemModelTester>(screen->results(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        screen->setNavigation(dashboard().navigation());
        return *screen;
    }
    /// A candidate added @p minutesAgo minutes ago.
    Candidate *person(const QString &name, JobPosting *role, int minutesAgo, PipelineStatus status = PipelineStatus::New)
    {
        Candidate *c = candidate(name, role, status);
        // Replaces the time the record got on creation with one counted back from the fixture's
        // clock. A larger number means older and so further down in newest-first order; 0 puts the
        // candidate at the top.
        c->setAddedAt(time.now().addSecs(-60LL * minutesAgo));
        return c;
    }
    // The screen and its list address candidates by this string, not by pointer, so tests can
    // still ask about a candidate after its record is deleted.
    QString idOf(const Candidate *c) const { return c->persistentModelID().toString(); }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    // Declared after the server because it is constructed from the server's address.
    FakeOpenAI openai{&openaiServer};
    JobPosting *backend = nullptr;
    JobPosting *design = nullptr;
    std::unique_ptr<AllCandidatesScreen> screen;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<QAbstractItemModelTester> resultTester;
};

} // namespace

// --- scope ---------------------------------------------------------------------------------

TEST_F(CandidateList, ScopeAsATable)
{
    // A candidate belongs to a workspace through its role or through an interview. The people
    // below cover both ways, a role without an organization or owner, and no link at all.
    // "Nowhere" is expected in no row of the table, not even under the empty scope.
    Organization *north = other;
    JobPosting *northRole = posting(QStringLiteral("North role"), north, ada, 10);
    JobPosting *orphanRole = posting(QStringLiteral("Nobody's role"), nullptr, nullptr, 10);
    Candidate *inHome = person(QStringLiteral("Home"), backend, 1);
    Candidate *inNorth = person(QStringLiteral("North"), northRole, 2);
    Candidate *byInterview = person(QStringLiteral("Interviewed only"), nullptr, 3);
    // This interview is the candidate's sole link to the home organization, and it is enough to
    // appear under home and Ada.
    interview(QStringLiteral("Screen"), home, ada)->setCandidate(byInterview);
    person(QStringLiteral("Nowhere"), nullptr, 4);
    Candidate *orphan = person(QStringLiteral("Orphan"), orphanRole, 5);
    settle();

    struct Case
    {
        const char *what;
        WorkspaceScope scope;
        QStringList expected;
    };
    // The empty scope takes in candidates from both organizations and the one on the ownerless
    // role. Home with Bob is empty because the role and the interview in home were made with Ada.
    // Expected names run newest first, by the minutes given above.
    const QList<Case> cases{
        {"no organization, nobody signed in", WorkspaceScope{},
         {QStringLiteral("Home"), QStringLiteral("North"), QStringLiteral("Interviewed only"), QStringLiteral("Orphan")}},
        {"home and Ada", WorkspaceScope::of(home, ada), {QStringLiteral("Home"), QStringLiteral("Interviewed only")}},
        {"North and Ada", WorkspaceScope::of(north, ada), {QStringLiteral("North")}},
        {"home and Bob", WorkspaceScope::of(home, bob), {}},
    };
    for (const Case &c : cases) {
        // The workspace's own query for that scope.
        FetchDescriptor<Candidate> d;
        // The scope is copied into the predicate, so the query does not depend on the table row it
        // came from.
        d.predicate = [scope = c.scope](const Candidate &x) { return scope.contains(x); };
        d.sortBy = [](const Candidate &a, const Candidate &b) { return a.addedAt() > b.addedAt(); };
        // Declared before the list so that it is destroyed after it: the list is handed a bare
        // pointer to this source.
        std::unique_ptr<LiveQueryModel> source(LiveQueryModel::create(context(), d));
        CandidateListModel list;
        QAbstractItemModelTester t(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
        list.setSource(source.get(), &context());
        // No settle() is needed here: setSource() fills the rows before it returns.
        EXPECT_EQ(names(list), c.expected) << c.what;
        EXPECT_EQ(list.totalCount(), c.expected.size()) << c.what;
    }
    Q_UNUSED(inHome);
    Q_UNUSED(inNorth);
    Q_UNUSED(orphan);
}

TEST_F(CandidateList, AnOrganizationSwitchReScopesTheRowsAndTheSearchInput)
{
    JobPosting *northRole = posting(QStringLiteral("North role"), other, ada, 10);
    person(QStringLiteral("Home"), backend, 1);
    person(QStringLiteral("North"), northRole, 2);
    AllCandidatesScreen &s = open();
    settle();
    EXPECT_EQ(names(*s.list()), QStringList{QStringLiteral("Home")});

    // The screen stays open across the switch, so the same list has to swap its rows while the
    // model tester watches the signals. Going back to home afterwards shows that the rows follow
    // the current choice in both directions.
    auth->selectOrganization(other);
    settle();
    EXPECT_EQ(names(*s.list()), QStringList{QStringLiteral("North")});
    auth->selectOrganization(home);
    settle();
    EXPECT_EQ(names(*s.list()), QStringList{QStringLiteral("Home")});
}

// --- chips and orders ------------------------------------------------------------------------

TEST_F(CandidateList, ChipsHaveNoRejectedAndRejectedShowOnlyUnderAll)
{
    // One candidate per status, so a chip that let a wrong status through would show an extra
    // letter. "R" appears in the AllStatuses row and in none of the others.
    person(QStringLiteral("N"), backend, 1, PipelineStatus::New);
    person(QStringLiteral("S"), backend, 2, PipelineStatus::Screening);
    person(QStringLiteral("I"), backend, 3, PipelineStatus::Interviewed);
    person(QStringLiteral("O"), backend, 4, PipelineStatus::Offered);
    person(QStringLiteral("R"), backend, 5, PipelineStatus::Rejected);
    AllCandidatesScreen &s = open();
    settle();
    const QList<std::pair<Chip, QStringList>> cases{
        {Chip::AllStatuses, {"N", "S", "I", "O", "R"}}, {Chip::NewOnly, {"N"}},       {Chip::ScreeningOnly, {"S"}},
        {Chip::InterviewedOnly, {"I"}},                 {Chip::OfferedOnly, {"O"}},
    };
    for (const auto &[chip, expected] : cases) {
        s.list()->setStatusChip(chip);
        EXPECT_EQ(names(*s.list()), expected) << int(chip);
        // The total is counted before the chip is applied: with NewOnly there is one row, and the
        // total is still 5.
        EXPECT_EQ(s.list()->totalCount(), 5);
    }
    // Ties the table to the enum: a chip added later fails here until the table has a row for it.
    EXPECT_EQ(QMetaEnum::fromType<CandidateListModel::StatusChip>().keyCount(), 5);
}

TEST_F(CandidateList, OrdersAsATable)
{
    // Added newest first: Zed, ada, Élodie, Ada, bob; Ada and ada differ only in case.
    Candidate *zed = person(QStringLiteral("Zed"), backend, 1);
    Candidate *lowerAda = person(QStringLiteral("ada"), backend, 2);
    Candidate *elodie = person(QStringLiteral("Élodie"), backend, 3);
    Candidate *upperAda = person(QStringLiteral("Ada"), backend, 4);
    Candidate *bob = person(QStringLiteral("bob"), backend, 5);
    // The scores hold a tie (50 twice), a zero and a missing value. Sorted by score this gives 90
    // for Ada, then Zed before bob at 50 because Zed was added later, then ada with 0, and Élodie
    // without a score last. Treating a missing score as 0 would put Élodie level with ada.
    zed->setMatchScore(50);
    lowerAda->setMatchScore(0);
    elodie->setMatchScore(std::nullopt);
    upperAda->setMatchScore(90);
    bob->setMatchScore(50);
    AllCandidatesScreen &s = open();
    settle();
    // The name order needs a language-aware comparison. By plain character codes the capitals
    // would come first and É after every unaccented letter: Ada, Zed, ada, bob, Élodie. Expected
    // instead is bob before Élodie before Zed, with ada ahead of Ada, which is also their
    // newest-first order.
    const QList<std::pair<Order, QStringList>> cases{
        {Order::Newest, {"Zed", "ada", "Élodie", "Ada", "bob"}},
        {Order::Oldest, {"bob", "Ada", "Élodie", "ada", "Zed"}},
        {Order::Name, {"ada", "Ada", "bob", "Élodie", "Zed"}},
        // Equal scores keep the newest-first order; 0 comes before no score.
        {Order::Score, {"Ada", "Zed", "bob", "ada", "Élodie"}},
    };
    for (const auto &[order, expected] : cases) {
        s.list()->setSortOrder(order);
        EXPECT_EQ(names(*s.list()), expected) << int(order);
    }
}

TEST_F(CandidateList, CyrillicNamesSortByTheRussianAlphabet)
{
    // Kept alive for the whole test, so the language is in force both when the screen is built and
    // when the names are compared.
    ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
    person(QStringLiteral("Яна"), backend, 1);
    person(QStringLiteral("борис"), backend, 2);
    person(QStringLiteral("Анна"), backend, 3);
    person(QStringLiteral("Ёлка"), backend, 4);
    person(QStringLiteral("Егор"), backend, 5);
    AllCandidatesScreen &s = open();
    // Chosen before the rows arrive, so this also covers rows that are sorted as they come in.
    s.list()->setSortOrder(Order::Name);
    settle();
    // By character codes Ё comes before А, and small letters come after the capitals, so Ёлка
    // would be first and борис last. The expected order puts Ё next to Е and ignores the small
    // letter of борис.
    EXPECT_EQ(names(*s.list()), (QStringList{"Анна", "борис", "Егор", "Ёлка", "Яна"}));
}

TEST_F(CandidateList, EqualAddedTimesKeepTheFetchedOrderBothWays)
{
    Candidate *first = candidate(QStringLiteral("First"), backend);
    Candidate *second = candidate(QStringLiteral("Second"), backend);
    // With equal times neither candidate is newer. The test does not assume which one the store
    // returns first; it reads that order from the list and requires it under both settings. An
    // Oldest order made by simply reversing Newest would swap the pair and fail.
    second->setAddedAt(first->addedAt());
    AllCandidatesScreen &s = open();
    settle();
    const QStringList fetched = names(*s.list());
    ASSERT_EQ(fetched.size(), 2);
    s.list()->setSortOrder(Order::Oldest);
    EXPECT_EQ(names(*s.list()), fetched);
    s.list()->setSortOrder(Order::Newest);
    EXPECT_EQ(names(*s.list()), fetched);
}

TEST_F(CandidateList, RowsFollowTheStoreInPlaceNeverByAReset)
{
    Candidate *a = person(QStringLiteral("A"), backend, 1);
    Candidate *b = person(QStringLiteral("B"), backend, 2);
    person(QStringLiteral("C"), backend, 3);
    AllCandidatesScreen &s = open();
    // Score order makes a changed score move a row, which the first step below depends on.
    s.list()->setSortOrder(Order::Score);
    settle();
    // The spies start after the first filling has settled, so they count what the later edits
    // cause and not the initial rows.
    QSignalSpy resets(s.list(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(s.list(), &QAbstractItemModel::layoutChanged);
    QSignalSpy moves(s.list(), &QAbstractItemModel::rowsMoved);
    QSignalSpy inserts(s.list(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(s.list(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(s.list(), &QAbstractItemModel::dataChanged);

    // B is now the one candidate with a score and goes to the top; A and C have none and stay
    // newest first behind it.
    b->setMatchScore(70);
    settle();
    EXPECT_EQ(names(*s.list()), (QStringList{"B", "A", "C"}));
    EXPECT_GE(moves.count(), 1);
    // The score is set before the next settle(), so the list has to end with D in first place
    // after a single insertion.
    person(QStringLiteral("D"), backend, 0)->setMatchScore(99);
    settle();
    EXPECT_EQ(names(*s.list()), (QStringList{"D", "B", "A", "C"}));
    EXPECT_EQ(inserts.count(), 1);
    // Neither the chip nor the score order depends on this status, so the row stays where it is
    // and the change must arrive as dataChanged.
    a->setStatus(PipelineStatus::Screening);
    settle();
    EXPECT_GE(changes.count(), 1);
    context().deleteRecord(a);
    settle();
    EXPECT_EQ(names(*s.list()), (QStringList{"D", "B", "C"}));
    EXPECT_EQ(removals.count(), 1);
    // The role renamed: its candidates' cards show the new title.
    backend->setTitle(QStringLiteral("Platform"));
    settle();
    // Row 0 is D, a candidate on Backend. Its own record did not change, so the new title shows
    // that the list also follows the role behind a row.
    EXPECT_EQ(s.list()->index(0).data(CandidateListModel::CardRole).toMap().value(QStringLiteral("postingTitle")),
              QStringLiteral("Platform"));
    // A reset or layout change would make an attached view drop or rebuild more than the rows
    // concerned, so no step above may use one.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 0);
}

TEST_F(CandidateList, ACandidateWithoutARoleHasItsRow)
{
    Candidate *loose = person(QStringLiteral("Loose"), nullptr, 1);
    // Without this interview the candidate would have no link to the workspace and would not be
    // listed.
    interview(QStringLiteral("Phone screen"), home, ada)->setCandidate(loose);
    AllCandidatesScreen &s = open();
    settle();
    ASSERT_EQ(names(*s.list()), QStringList{QStringLiteral("Loose")});
    const QVariantMap card = s.list()->index(0).data(CandidateListModel::CardRole).toMap();
    EXPECT_FALSE(card.value(QStringLiteral("hasPosting")).toBool());
    // It can be moved to a role like any other.
    const QVariantList targets = s.moveTargets(idOf(loose));
    // There is no current role to leave out, so both home roles are offered. Design comes first,
    // which the move below relies on.
    ASSERT_EQ(targets.size(), 2);
    s.moveCandidate(idOf(loose), targets.first().toMap().value(QStringLiteral("id")).toString());
    // Checked without settle(): moveCandidate() has changed the record by the time it returns.
    EXPECT_EQ(loose->jobPosting(), design);
}

// A decision recalibrates the role, which every candidate of it reads to know its workspace:
// only the row of the candidate whose status changed is announced, whatever the order.
TEST_F(CandidateList, ARecalibratedRoleAnnouncesOnlyTheRowWhoseStatusChanged)
{
    backend->setMustHaveSkillsData(QByteArrayLiteral("[\"Go\"]"));
    // Odd numbers are offered and even ones rejected, which makes three of each before the test
    // changes anything.
    for (int i = 0; i < 6; ++i)
        person(QStringLiteral("Decided %1").arg(i), backend, 10 + i, i % 2 ? PipelineStatus::Offered : PipelineStatus::Rejected);
    // The name is just a label in this test: six candidates are already decided, so this one
    // brings the seventh decision.
    Candidate *fifth = person(QStringLiteral("Fifth"), backend, 1, PipelineStatus::Screening);
    person(QStringLiteral("Elsewhere"), design, 2);
    AllCandidatesScreen &s = open();
    for (const Order order : {Order::Newest, Order::Name}) {
        s.list()->setSortOrder(order);
        settle();
        // Collects each announced row, with ranges spread out and repeats kept. The comparison
        // below therefore fails on a neighbouring row and also when the right row is announced
        // twice.
        QList<int> announced;
        // Connected after settle(), so signals from the change of order are not collected. It has
        // to be disconnected before the pass ends, because the lambda refers to the list declared
        // inside the loop.
        const auto c = QObject::connect(s.list(), &QAbstractItemModel::dataChanged, s.list(),
                                        [&](const QModelIndex &from, const QModelIndex &to) {
                                            for (int row = from.row(); row <= to.row(); ++row)
                                                announced.append(row);
                                        });
        // The status differs between the two passes so that both are real changes: first Screening
        // to Offered, then Offered to Rejected.
        s.setStatus(idOf(fifth), int(order == Order::Newest ? PipelineStatus::Offered : PipelineStatus::Rejected));
        settle();
        QObject::disconnect(c);
        ASSERT_TRUE(backend->calibration().has_value());
        // Three candidates were offered at the start. The first pass adds the fourth; the second
        // takes it back by rejecting the same candidate, leaving 3.
        EXPECT_EQ(backend->calibration()->offeredCount, order == Order::Newest ? 4 : 3) << int(order);
        // The expected row depends on the order: row 0 under Newest, as the candidate was added
        // last, and row 7 under Name, after the six "Decided" and "Elsewhere".
        EXPECT_EQ(announced, QList<int>{s.list()->rowOf(idOf(fifth))}) << int(order);
        const QVariantMap card = s.list()->index(s.list()->rowOf(idOf(fifth))).data(CandidateListModel::CardRole).toMap();
        EXPECT_EQ(card.value(QStringLiteral("statusRaw")), fifth->statusRaw()) << int(order);
    }
}

// --- comparison selection ------------------------------------------------------------------

TEST_F(CandidateList, SelectionKeepsDeletedCandidatesCountedAndComparesTheRestNewestFirst)
{
    Candidate *older = person(QStringLiteral("Older"), backend, 10);
    Candidate *newer = person(QStringLiteral("Newer"), design, 1);
    Candidate *gone = person(QStringLiteral("Gone"), backend, 5);
    AllCandidatesScreen &s = open();
    settle();
    // Selected in an order that is neither newest nor oldest first, so the order of
    // comparisonIds() below cannot come from the order of the clicks.
    for (Candidate *c : {older, gone, newer})
        s.toggleComparison(idOf(c));
    EXPECT_EQ(s.list()->selectionCount(), 3);
    EXPECT_TRUE(s.list()->index(s.list()->rowOf(idOf(newer))).data(CandidateListModel::SelectedRole).toBool());
    context().deleteRecord(gone);
    settle();
    // The count and the ids differ on purpose after a deletion: the selection still counts 3,
    // while comparisonIds() leaves out the deleted candidate and gives 2.
    EXPECT_EQ(s.list()->selectionCount(), 3);
    EXPECT_EQ(s.comparisonIds(), (QStringList{idOf(newer), idOf(older)}));
    s.toggleComparison(idOf(newer));
    // The deselected candidate leaves, and the deleted one is still counted beside "Older", hence
    // 2 and not 1.
    EXPECT_EQ(s.list()->selectionCount(), 2);
    EXPECT_FALSE(s.list()->index(s.list()->rowOf(idOf(newer))).data(CandidateListModel::SelectedRole).toBool());
}

// --- the row's menu ----------------------------------------------------------------------------

TEST_F(CandidateList, OfferedAsTheFifthDecisionRecalibratesNewDoesNotAndNeitherAddsAnEvent)
{
    backend->setMustHaveSkillsData(QByteArrayLiteral("[\"Go\"]"));
    // Four decisions, two offered and two rejected: one short of the number at which this test
    // expects a calibration.
    for (int i = 0; i < 4; ++i)
        person(QStringLiteral("Decided %1").arg(i), backend, 10 + i, i % 2 ? PipelineStatus::Offered : PipelineStatus::Rejected);
    Candidate *fifth = person(QStringLiteral("Fifth"), backend, 1, PipelineStatus::Screening);
    AllCandidatesScreen &s = open();
    settle();
    const QDateTime before = fifth->updatedAt();
    // The fixture's clock moves when told to, so without this step the new stamp could equal the
    // old one and the "later than" check would fail.
    time.advance(std::chrono::seconds(5));

    s.setStatus(idOf(fifth), int(PipelineStatus::New));
    EXPECT_EQ(fifth->status(), PipelineStatus::New);
    EXPECT_GT(fifth->updatedAt(), before);
    // New is not a decision, so the role still has four and gets no calibration.
    EXPECT_FALSE(backend->calibration().has_value());

    s.setStatus(idOf(fifth), int(PipelineStatus::Offered));
    ASSERT_TRUE(backend->calibration().has_value());
    // The four earlier decisions plus this one. The results are read straight after the call, so
    // recalibration has to finish inside setStatus().
    EXPECT_EQ(backend->calibration()->decisionCount, 5);
    EXPECT_FALSE(backend->calibration()->skillWeights.isEmpty());
    EXPECT_TRUE(fifth->timelineEvents().isEmpty());

    // The same status again still stamps the record.
    const QDateTime stamped = fifth->updatedAt();
    time.advance(std::chrono::seconds(5));
    s.setStatus(idOf(fifth), int(PipelineStatus::Offered));
    EXPECT_GT(fifth->updatedAt(), stamped);
}

TEST_F(CandidateList, AMoveClearsTheOldRolesMatchAndOffersOnlyOtherScopedRoles)
{
    // This role lies in the other organization and must not be offered. Together with the
    // candidate's current role, Backend, it leaves Design as the single target.
    posting(QStringLiteral("North role"), other, ada, 1);
    Candidate *c = person(QStringLiteral("Mover"), backend, 1, PipelineStatus::Interviewed);
    // The score and the details are separate fields on the record, and both describe the fit with
    // Backend. They are both filled here so that a move clearing just one of them would be
    // noticed.
    c->setMatchScore(88);
    MatchResult m;
    m.overallScore = 88;
    m.skillMatches = {SkillMatch{.skill = QStringLiteral("Go"), .found = true, .confidence = 0.9}};
    c->setMatchDetails(m);
    AllCandidatesScreen &s = open();
    settle();
    const QVariantList targets = s.moveTargets(idOf(c));
    ASSERT_EQ(targets.size(), 1);
    EXPECT_EQ(targets.first().toMap().value(QStringLiteral("title")), QStringLiteral("Design"));

    // The move must keep the status. If it went back to New, this chip would hide the row and the
    // name check below would fail.
    s.list()->setStatusChip(Chip::InterviewedOnly);
    s.moveCandidate(idOf(c), targets.first().toMap().value(QStringLiteral("id")).toString());
    settle();
    EXPECT_EQ(c->jobPosting(), design);
    EXPECT_FALSE(c->matchScore().has_value());
    EXPECT_FALSE(c->matchDetails().has_value());
    EXPECT_EQ(c->status(), PipelineStatus::Interviewed);
    EXPECT_EQ(names(*s.list()), QStringList{QStringLiteral("Mover")});
    EXPECT_TRUE(c->timelineEvents().isEmpty());
}

TEST_F(CandidateList, AConfirmedDeleteRemovesTheRowAndItsEventsAndUnlinksItsInterviews)
{
    Candidate *keep = person(QStringLiteral("Keep"), backend, 2);
    Candidate *doomed = person(QStringLiteral("Doomed"), backend, 1);
    // An event that belongs to the doomed candidate and has to go with it, unlike the interview
    // below, which has to survive without its candidate.
    context().insert(new CandidateTimelineEvent({.candidate = doomed, .kind = CandidateTimelineEvent::Kind::Added,
                                                 .title = QStringLiteral("Added"), .occurredAt = time.now()}));
    Interview *talk = interview(QStringLiteral("Talk"), home, ada);
    talk->setCandidate(doomed);
    context().save();
    AllCandidatesScreen &s = open();
    settle();
    DeleteConfirmations *confirmations = dashboard().confirmations();
    ASSERT_NE(confirmations, nullptr);

    // Asking deletes nothing: it puts the question to the dashboard's confirmations, and the
    // record goes when confirm() is called.
    ASSERT_TRUE(s.requestDelete(idOf(doomed)));
    EXPECT_EQ(confirmations->pending(), DeleteConfirmations::Pending::CandidateDeletion);
    EXPECT_EQ(confirmations->title(), QStringLiteral("Remove this candidate?"));
    EXPECT_EQ(confirmations->message(), QStringLiteral("Doomed and their match data will be removed for good."));
    // Cancelled: nothing goes.
    confirmations->cancel();
    settle();
    EXPECT_EQ(names(*s.list()), (QStringList{"Doomed", "Keep"}));

    // Cancelling dropped the first request, so the deletion has to be asked for again before it
    // can be confirmed.
    ASSERT_TRUE(s.requestDelete(idOf(doomed)));
    ASSERT_TRUE(confirmations->confirm());
    settle();
    EXPECT_EQ(names(*s.list()), QStringList{QStringLiteral("Keep")});
    // The separate sqlite3 process reads the file, so the deletion has to be written there before
    // it starts.
    context().save();

    const qint64 doomedRow = doomed->persistentModelID().rowId;
    QProcess sqlite;
    // Reading through another program checks what the file holds rather than what the open context
    // remembers. The test needs sqlite3 on the search path.
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), storePath()});
    // One arg() call is enough for both statements with %1, since it replaces each occurrence of
    // the marker.
    sqlite.write(QStringLiteral("SELECT COUNT(*) FROM \"Candidate\" WHERE \"id\" = %1;\n"
                                "SELECT COUNT(*) FROM \"CandidateTimelineEvent\" WHERE \"candidate\" = %1;\n"
                                "SELECT COUNT(*) FROM \"Interview\" WHERE \"title\" = 'Talk' AND \"candidate\" IS NULL;\n"
                                "SELECT COUNT(*) FROM \"Candidate\";\n")
                     .arg(doomedRow)
                     .toUtf8());
    // Ends the input. Without it sqlite3 would wait for further statements and the wait below
    // would run into its 30 seconds.
    sqlite.closeWriteChannel();
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    // One count per statement: no doomed candidate, no event of it, the interview kept with an
    // empty link, and one candidate left. Skipping empty parts drops the piece after the last line
    // break.
    EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"0", "0", "1", "1"}));
    Q_UNUSED(keep);
}

// --- search ------------------------------------------------------------------------------------

TEST_F(CandidateList, BlankQueriesSearchNothingAndSurroundingSpacesAreTrimmed)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    Candidate *ada2 = person(QStringLiteral("Ada"), backend, 1);
    ada2->setResumeText(QStringLiteral("Go and Kubernetes"));
    // The reply is tied to the opening words of the search prompt, so changing those words in the
    // program means changing them here too.
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"),
                              FakeOpenAI::chatReply(searchReply({{0, 90}})));
    AllCandidatesScreen &s = open();
    settle();
    // Empty, spaces, and a mix with line break and tab. A refused submit returns false and leaves
    // the spinner off; the request count after the loop covers the three attempts together.
    for (const char *blank : {"", "   ", " \n\t "}) {
        s.setSearchQuery(QString::fromUtf8(blank));
        EXPECT_FALSE(s.submitSearch());
        EXPECT_FALSE(s.searching());
    }
    EXPECT_EQ(openai.chatRequestCount(), 0);
    s.setSearchQuery(QStringLiteral("  knows Go  "));
    ASSERT_TRUE(s.submitSearch());
    ASSERT_TRUE(waitUntil([&] { return !s.searching(); }));
    // Message 0 is the system prompt and message 1 the user's part, which begins with the query.
    // The line break in the expected text proves that the trailing spaces are gone as well as the
    // leading ones.
    const QString user = openai.chatRequests().first().json()[QStringLiteral("messages")].toArray().at(1)
                             [QStringLiteral("content")].toString();
    EXPECT_TRUE(user.startsWith(QStringLiteral("Query: knows Go\n"))) << qPrintable(user.left(60));
    EXPECT_TRUE(s.showingResults());
    EXPECT_EQ(names(*s.results()), QStringList{QStringLiteral("Ada")});
}

TEST_F(CandidateList, ResultsUnderAChipNoResultGivesTheListAndAFailureTheBanner)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    Candidate *offered = person(QStringLiteral("Offered One"), backend, 1, PipelineStatus::Offered);
    Candidate *fresh = person(QStringLiteral("New One"), backend, 2, PipelineStatus::New);
    offered->setResumeText(QStringLiteral("Go"));
    fresh->setResumeText(QStringLiteral("Go"));
    // Newest first: index 0 is "Offered One", 1 is "New One".
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"),
                              FakeOpenAI::chatReply(searchReply({{1, 95}, {0, 60}})));
    AllCandidatesScreen &s = open();
    settle();
    s.setSearchQuery(QStringLiteral("go"));
    ASSERT_TRUE(s.submitSearch());
    ASSERT_TRUE(waitUntil([&] { return !s.searching(); }));
    EXPECT_EQ(names(*s.results()), (QStringList{"New One", "Offered One"}));
    // The chip filters results already on screen, with no new search: of the two hits one is
    // offered, so one remains.
    s.list()->setStatusChip(Chip::OfferedOnly);
    EXPECT_EQ(names(*s.results()), QStringList{QStringLiteral("Offered One")});
    s.list()->setStatusChip(Chip::ScreeningOnly);
    EXPECT_EQ(s.results()->count(), 0);
    EXPECT_TRUE(s.showingResults()) << "the results' empty state, not the list";
    // A result whose candidate leaves the status leaves the filtered results.
    s.list()->setStatusChip(Chip::OfferedOnly);
    offered->setStatus(PipelineStatus::Rejected);
    settle();
    EXPECT_EQ(s.results()->count(), 0);
    s.list()->setStatusChip(Chip::AllStatuses);

    // Typing the field empty shows the list, the results kept; typing again shows them.
    s.setSearchQuery(QString());
    EXPECT_FALSE(s.showingResults());
    s.setSearchQuery(QStringLiteral(" "));
    // A single space is enough to show the kept results, although submitSearch() would refuse it:
    // display depends on the field being empty, submitting on the trimmed text.
    EXPECT_TRUE(s.showingResults());

    // A search that finds nothing: the list.
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"), FakeOpenAI::chatReply(searchReply({})));
    s.setSearchQuery(QStringLiteral("cobol"));
    ASSERT_TRUE(s.submitSearch());
    ASSERT_TRUE(waitUntil([&] { return !s.searching(); }));
    // An empty array is a proper answer, so there is no banner, and the screen falls back to the
    // list.
    EXPECT_FALSE(s.showingResults());
    EXPECT_TRUE(s.searchError().isEmpty());

    // A failure after a success: the results go, the banner shows.
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"),
                              FakeOpenAI::chatReply(searchReply({{0, 90}})));
    s.setSearchQuery(QStringLiteral("go"));
    ASSERT_TRUE(s.submitSearch());
    ASSERT_TRUE(waitUntil([&] { return !s.searching(); }));
    // Results have to be on screen before the failure; otherwise their absence afterwards would
    // prove nothing.
    ASSERT_TRUE(s.showingResults());
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"), FakeOpenAI::chatReply(QStringLiteral("not json")));
    ASSERT_TRUE(s.submitSearch());
    ASSERT_TRUE(waitUntil([&] { return !s.searching(); }));
    EXPECT_FALSE(s.showingResults());
    EXPECT_EQ(s.searchError(), QStringLiteral("Something went wrong reading the AI response. Try again?"));
    // The next submit clears the banner at once.
    ASSERT_TRUE(s.submitSearch());
    EXPECT_TRUE(s.searchError().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !s.searching(); }));
}

TEST_F(CandidateList, OfTwoOverlappingSearchesTheLaterOneDecidesAndTheSpinnerLastsForIt)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    Candidate *first = person(QStringLiteral("Slow Match"), backend, 1);
    Candidate *second = person(QStringLiteral("Quick Match"), backend, 2);
    first->setResumeText(QStringLiteral("Go"));
    second->setResumeText(QStringLiteral("Rust"));
    // The first query's answer would come late, the second's at once; both wait until the
    // test lets them go.
    openaiServer.routeHandler("POST", FakeOpenAI::kChatPath, [](const RecordedRequest &r) {
        const QString user = r.json()[QStringLiteral("messages")].toArray().at(1)[QStringLiteral("content")].toString();
        if (user.startsWith(QStringLiteral("Query: slow")))
            return FakeOpenAI::chatReply(searchReply({{0, 90}})).withDelay(400);
        return FakeOpenAI::chatReply(searchReply({{1, 80}}));
    });
    // Held before the first submit, so both requests are open at the same time whatever the speed
    // of the machine.
    openaiServer.holdReplies();
    AllCandidatesScreen &s = open();
    settle();
    s.setSearchQuery(QStringLiteral("slow"));
    ASSERT_TRUE(s.submitSearch());
    // Waits until the first request has reached the server. Submitting the second query earlier
    // could replace a search that had not been sent yet.
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 1; }));
    s.setSearchQuery(QStringLiteral("quick"));
    ASSERT_TRUE(s.submitSearch());
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 2; }));
    // The superseded search has ended by now; its end is not the screen's: the spinner stays
    // for the latest one, and neither an error nor results show.
    settle();
    EXPECT_TRUE(s.searching());
    EXPECT_TRUE(s.searchError().isEmpty());
    EXPECT_EQ(s.results()->count(), 0);

    openaiServer.releaseHeldReplies();
    ASSERT_TRUE(waitUntil([&] { return !s.searching(); }));
    // If the first answer were accepted, "Slow Match" would appear here.
    EXPECT_EQ(names(*s.results()), QStringList{QStringLiteral("Quick Match")});
    EXPECT_TRUE(s.searchError().isEmpty());
    s.clearSearch();
    EXPECT_FALSE(s.searching());
    EXPECT_FALSE(s.showingResults());
}

TEST_F(CandidateList, ClearingMakesTheRunningSearchStale)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    person(QStringLiteral("Ada"), backend, 1)->setResumeText(QStringLiteral("Go"));
    // The first answer comes late; the field is cleared before it does.
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"),
                              FakeOpenAI::chatReply(searchReply({{0, 90}})).withDelay(300));
    AllCandidatesScreen &s = open();
    settle();
    s.setSearchQuery(QStringLiteral("go"));
    ASSERT_TRUE(s.submitSearch());
    // The request must be under way before clearing, so that there is a running search to make
    // stale.
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 1; }));
    s.clearSearch();
    // Clearing stops the spinner at once, without waiting for the answer that is still delayed.
    EXPECT_FALSE(s.searching());
    EXPECT_FALSE(s.showingResults());
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"),
                              FakeOpenAI::chatReply(searchReply({{0, 90}})));
    // A later search runs to its end; the cleared one never fills the results.
    s.setSearchQuery(QStringLiteral("go"));
    ASSERT_TRUE(s.submitSearch());
    ASSERT_TRUE(waitUntil([&] { return !s.searching(); }));
    // Clearing does not take back the first request: the server saw it as well as the later one.
    EXPECT_EQ(openai.chatRequestCount(), 2);
    EXPECT_EQ(names(*s.results()), QStringList{QStringLiteral("Ada")});
    s.setSearchQuery(QStringLiteral("zzz"));
    s.clearSearch();
    // Looks at the stored results, not just at whether they are shown. Emptying the field keeps
    // them for later, while clearSearch() discards them.
    EXPECT_TRUE(s.results()->results().isEmpty());
}

TEST(SearchResultBands, RelevanceChoosesTheAccentBand)
{
    using Band = SearchResultListModel::Band;
    // Pairs on both sides of each limit: 75 is still Strong and 74 Middling, 50 is still Middling
    // and 49 Weak. The ends, 100 and 0, are included. No store is needed, so this test does
    // without the fixture.
    const QList<std::pair<qint64, Band>> cases{{100, Band::Strong}, {75, Band::Strong}, {74, Band::Middling},
                                               {50, Band::Middling}, {49, Band::Weak},   {0, Band::Weak}};
    for (const auto &[relevance, band] : cases)
        EXPECT_EQ(SearchResultListModel::bandOf(relevance), band) << relevance;
}

TEST_F(CandidateList, AResultWhoseCandidateWentOpensNothing)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    Candidate *kept = person(QStringLiteral("Kept"), backend, 1);
    Candidate *gone = person(QStringLiteral("Gone"), backend, 2);
    kept->setResumeText(QStringLiteral("Go"));
    gone->setResumeText(QStringLiteral("Go"));
    // Index 1 is "Gone", the older of the two. Its higher score puts it first in the results.
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"),
                              FakeOpenAI::chatReply(searchReply({{1, 90}, {0, 70}})));
    AllCandidatesScreen &s = open();
    settle();
    s.setSearchQuery(QStringLiteral("go"));
    ASSERT_TRUE(s.submitSearch());
    ASSERT_TRUE(waitUntil([&] { return !s.searching(); }));
    ASSERT_EQ(names(*s.results()), (QStringList{"Gone", "Kept"}));
    // Taken before the deletion, as a result row on screen would still carry this id.
    const QString goneId = idOf(gone);
    context().deleteRecord(gone);
    settle();
    // Without a chip the results stay as the search gave them; the gone one opens nothing.
    EXPECT_EQ(s.results()->count(), 2);
    // The id is looked up when the result is opened. For a deleted candidate the call returns
    // false and leaves the opened id empty.
    EXPECT_FALSE(s.openSearchResult(goneId));
    EXPECT_TRUE(s.openedCandidateId().isEmpty());
    // The remaining result still opens after the refused one: the call returns true, records the
    // id and brings up the dashboard's detail sheet.
    EXPECT_TRUE(s.openSearchResult(idOf(kept)));
    EXPECT_EQ(s.openedCandidateId(), idOf(kept));
    EXPECT_EQ(dashboard().sheets()->sheet(), DashboardSheets::Sheet::CandidateDetail);
}

} // namespace AllCandidatesScreenTestFile
