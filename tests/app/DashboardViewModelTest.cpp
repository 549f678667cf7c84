// SPDX-License-Identifier: MIT
// The workspace's state without a window: its lists and sidebar over a real store with two
// users and two organizations, navigation and the way back, the live interview taking and
// giving back the selection, and records joining a newly chosen organization.
#include "DashboardFixture.h"

#include <QAbstractItemModelTester>

using namespace DashboardTest;
using Destination = DashboardViewModel::Destination;
using Screen = DashboardViewModel::DetailScreen;
using Kind = SidebarSelection::Kind;

namespace {

class DashboardState : public DashboardFixture
{
protected:
    /// One interview, role and folder for every pair of organization (home, other, none)
    /// and user (Ada, Bob, none), titled "<organization> <user>", newest first in that order.
    void seedEveryPair()
    {
        const std::pair<const char *, Organization *> orgs[] = {{"home", home}, {"other", other}, {"none", nullptr}};
        const std::pair<const char *, User *> users[] = {{"Ada", ada}, {"Bob", bob}, {"none", nullptr}};
        int age = 0;
        for (const auto &[o, org] : orgs) {
            for (const auto &[u, user] : users) {
                const QString label = QStringLiteral("%1 %2").arg(QLatin1String(o), QLatin1String(u));
                interview(label, org, user, age);
                candidate(label, posting(label, org, user, age));
                folder(label, org, user, age);
                ++age;
            }
        }
    }
};

TEST_F(DashboardState, ListsHoldTheWorkspaceAndFollowTheStoreAndTheOrganization)
{
    seedEveryPair();
    settle();
    ScopedRecordLists &lists = dashboard().lists();
    const QStringList atHome{QStringLiteral("home Ada")};
    EXPECT_EQ(titles(lists.interviews()), atHome);
    EXPECT_EQ(titles(lists.jobPostings()), atHome);
    EXPECT_EQ(titles(lists.folders()), atHome);
    EXPECT_EQ(titles(lists.candidates()), atHome);

    // A record that joins the workspace appears in its place; archived ones stay listed.
    interview(QStringLiteral("newest"), home, ada, -5);
    interview(QStringLiteral("oldest archived"), home, ada, 500, nullptr, true);
    interview(QStringLiteral("Bob's newest"), home, bob, -6);
    settle();
    EXPECT_EQ(titles(lists.interviews()),
              QStringList({QStringLiteral("newest"), QStringLiteral("home Ada"), QStringLiteral("oldest archived")}));

    // Another organization: its records, and Ada's records that had none, which join it.
    auth->selectOrganization(other);
    settle();
    EXPECT_EQ(titles(lists.interviews()), QStringList({QStringLiteral("other Ada"), QStringLiteral("none Ada")}));
    EXPECT_EQ(titles(lists.jobPostings()), QStringList({QStringLiteral("other Ada"), QStringLiteral("none Ada")}));
    EXPECT_EQ(titles(lists.folders()), QStringList({QStringLiteral("other Ada"), QStringLiteral("none Ada")}));
    EXPECT_EQ(titles(lists.candidates()), QStringList({QStringLiteral("other Ada"), QStringLiteral("none Ada")}));
    EXPECT_EQ(lists.buildCount(), 2);
}

TEST_F(DashboardState, ChoosingAnOrganizationAdoptsOnlyTheSignedInUsersRecordsWithoutOne)
{
    seedEveryPair();
    dashboard();
    auth->selectOrganization(other);

    // Label → the organization each record has afterwards.
    const struct
    {
        const char *label;
        Organization *expected;
    } cases[] = {
        {"none Ada", other},     // Ada's, without organization: joins
        {"none none", other},    // nobody's: joins
        {"none Bob", nullptr},   // another user's: stays out
        {"home Ada", home},      // already in an organization: untouched
        {"home Bob", home},
        {"other Bob", other},
    };
    const auto find = [](const auto &records, const QString &label) {
        for (auto *r : records) {
            if (titles(QList{r}).value(0) == label)
                return r;
        }
        return decltype(records.value(0))(nullptr);
    };
    for (const auto &c : cases) {
        const QString label = QString::fromLatin1(c.label);
        auto *i = find(context().fetch<Interview>(), label);
        auto *p = find(context().fetch<JobPosting>(), label);
        auto *f = find(context().fetch<InterviewFolder>(), label);
        ASSERT_TRUE(i && p && f) << c.label;
        EXPECT_EQ(i->organization(), c.expected) << "interview " << c.label;
        EXPECT_EQ(p->organization(), c.expected) << "role " << c.label;
        EXPECT_EQ(f->organization(), c.expected) << "folder " << c.label;
    }

    // No organization: nothing changes.
    interview(QStringLiteral("later"), nullptr, ada);
    auth->selectOrganization(nullptr);
    EXPECT_EQ(find(context().fetch<Interview>(), QStringLiteral("later"))->organization(), nullptr);
}

TEST_F(DashboardState, SidebarCountsAndGroupsTheSeededWorkspace)
{
    InterviewFolder *loops = folder(QStringLiteral("Loops"), home, ada, 1);
    InterviewFolder *done = folder(QStringLiteral("Done"), home, ada, 2);
    interview(QStringLiteral("a"), home, ada, 1);
    interview(QStringLiteral("b"), home, ada, 2, loops);
    interview(QStringLiteral("c"), home, ada, 3, loops, true);
    interview(QStringLiteral("d"), home, ada, 4);
    interview(QStringLiteral("e"), home, ada, 5, done, true);
    interview(QStringLiteral("f"), home, ada, 6, nullptr, true);
    Interview *g = interview(QStringLiteral("g"), home, ada, 0, loops);
    interview(QStringLiteral("elsewhere"), other, ada, 0);
    JobPosting *role = posting(QStringLiteral("Engineer"), home, ada);
    candidate(QStringLiteral("new 1"), role);
    candidate(QStringLiteral("new 2"), role);
    Candidate *screened = candidate(QStringLiteral("screened"), role, PipelineStatus::Screening);
    candidate(QStringLiteral("other's"), posting(QStringLiteral("Elsewhere"), other, ada));
    settle();

    SidebarViewModel &sidebar = *dashboard().sidebar();
    const SidebarSnapshot &s = sidebar.snapshot();
    EXPECT_EQ(titles(s.ungroupedInterviews), QStringList({QStringLiteral("a"), QStringLiteral("d")}));
    EXPECT_EQ(titles(s.archivedInterviews), QStringList({QStringLiteral("c"), QStringLiteral("e"), QStringLiteral("f")}));
    EXPECT_EQ(titles(s.interviewsIn(*loops)), QStringList({QStringLiteral("g"), QStringLiteral("b")}));
    EXPECT_FALSE(s.folderInterviews.contains(done->persistentModelID()));
    EXPECT_EQ(titles(s.folders), QStringList({QStringLiteral("Loops"), QStringLiteral("Done")}));
    EXPECT_EQ(sidebar.activeInterviewCount(), 4);
    EXPECT_EQ(sidebar.candidateCount(), 3);
    EXPECT_EQ(sidebar.reviewCount(), 2);
    EXPECT_EQ(sidebar.recent()->count(), 2);
    EXPECT_EQ(sidebar.archived()->count(), 3);
    EXPECT_EQ(sidebar.roles()->count(), 1);

    // A new transcript segment changes no counter and no list: no rebuild.
    const int builds = sidebar.buildCount();
    addSegment(g, 4000);
    settle();
    EXPECT_EQ(sidebar.buildCount(), builds);

    // Archiving, reviewing and taking out of a folder do.
    g->setIsArchived(true);
    screened->setStatus(PipelineStatus::New);
    settle();
    EXPECT_EQ(sidebar.activeInterviewCount(), 3);
    EXPECT_EQ(sidebar.reviewCount(), 3);
    EXPECT_EQ(sidebar.archived()->count(), 4);
    EXPECT_EQ(titles(sidebar.snapshot().interviewsIn(*loops)), QStringList({QStringLiteral("b")}));
}

TEST_F(DashboardState, NavigationRemembersTheWayBackOnlyFromScreens)
{
    JobPosting *role = posting(QStringLiteral("Engineer"), home, ada);
    const QString roleId = role->persistentModelID().toString();
    settle();
    DashboardViewModel &d = dashboard();
    EXPECT_FALSE(d.hasSelection());
    EXPECT_EQ(d.detailScreen(), Screen::HomeScreen);
    EXPECT_FALSE(d.canGoBack());
    EXPECT_TRUE(d.showPostings());
    EXPECT_FALSE(d.showArchived());
    EXPECT_EQ(d.recentVisibleCount(), 5);

    // From nothing selected: the way back is "nothing", so no back button.
    d.navigateTo(Destination::JobPosting, roleId);
    EXPECT_EQ(d.detailScreen(), Screen::PipelineScreen);
    EXPECT_EQ(d.detailTitle(), QStringLiteral("Pipeline"));
    EXPECT_EQ(d.detailSubject(), QStringLiteral("Engineer"));
    EXPECT_FALSE(d.canGoBack());

    // Ctrl+1 then a role from the home screen: back to Home.
    d.jumpTo(Destination::Home);
    d.navigateTo(Destination::JobPosting, roleId);
    EXPECT_TRUE(d.canGoBack());
    EXPECT_EQ(d.backTitle(), QStringLiteral("Home"));
    d.back();
    EXPECT_EQ(d.selectionKind(), Destination::Home);
    EXPECT_FALSE(d.canGoBack());

    // The review queue remembers Home but shows no back button; a jump keeps the memory.
    d.navigateTo(Destination::Review);
    EXPECT_EQ(d.previousSelection(), (SidebarSelection{Kind::Home, {}}));
    EXPECT_FALSE(d.canGoBack());
    d.jumpTo(Destination::AllInterviews);
    EXPECT_EQ(d.previousSelection(), (SidebarSelection{Kind::Home, {}}));

    // A pick in the sidebar after a navigation forgets the way back.
    d.navigateTo(Destination::JobPosting, roleId);
    EXPECT_TRUE(d.canGoBack());
    d.pickDestination(Destination::AllCandidates);
    EXPECT_FALSE(d.previousSelection().has_value());
    EXPECT_FALSE(d.canGoBack());

    // A role of another workspace, or one deleted, is never found.
    const QString otherRole = posting(QStringLiteral("Elsewhere"), other, ada)->persistentModelID().toString();
    settle();
    d.pickDestination(Destination::JobPosting, otherRole);
    EXPECT_EQ(d.selectionKind(), Destination::AllCandidates);
    d.pickDestination(Destination::JobPosting, roleId);
    context().deleteRecord(role);
    settle();
    EXPECT_EQ(d.detailScreen(), Screen::NoScreen);
    EXPECT_EQ(d.detailSource(), QString());
}

TEST_F(DashboardState, TheLiveInterviewTakesTheSelectionAndItsAnalysesGiveItBack)
{
    enum class During { Stay, PickReview };
    const struct
    {
        const char *name;
        During during;
        bool completed;
        Destination after;
        Screen screenAfter;
    } cases[] = {
        {"finished interview opens", During::Stay, true, Destination::PastInterview, Screen::PastInterviewScreen},
        {"no finished interview: home", During::Stay, false, Destination::Home, Screen::HomeScreen},
        {"user looked elsewhere: left alone", During::PickReview, true, Destination::Review, Screen::ReviewScreen},
    };
    JobPosting *role = posting(QStringLiteral("Engineer"), home, ada);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Interview *running = interview(QStringLiteral("Live with Grace"), home, ada);
        running->setStatus(InterviewStatus::InProgress);
        settle();
        DashboardViewModel &d = dashboard();
        d.pickDestination(Destination::JobPosting, role->persistentModelID().toString());
        ASSERT_EQ(d.detailScreen(), Screen::PipelineScreen);

        // A stop leaves the interview it stopped as the completed one; analyses that end
        // without one (nothing was current when the stop ran) are set by hand, since no
        // operation stops an interview with none current.
        const bool byHand = !c.completed;
        if (byHand) {
            live->setCurrentInterview(running);
            live->setIsActive(true);
        } else {
            startLive(running, live.get());
        }
        EXPECT_EQ(d.selectionKind(), Destination::ActiveInterview);
        EXPECT_EQ(d.detailScreen(), Screen::LiveInterviewScreen);
        EXPECT_TRUE(d.liveVisible());
        EXPECT_EQ(d.liveTitle(), QStringLiteral("Live with Grace"));

        // Stopped: the analyses run while the interview stays selected.
        if (byHand) {
            live->setIsActive(false);
            live->setIsAnalyzing(true);
        } else {
            stopLiveIntoAnalyses(live.get());
        }
        EXPECT_FALSE(d.liveVisible());
        EXPECT_EQ(d.detailScreen(), Screen::AnalyzingScreen);
        EXPECT_EQ(d.detailSource(), QStringLiteral("AnalyzingInterviewView.qml"));
        if (c.during == During::PickReview)
            d.pickDestination(Destination::Review);
        if (byHand) {
            running->setStatus(InterviewStatus::Completed);
            live->setCompletedInterview(nullptr);
            live->setIsAnalyzing(false);
        } else {
            finishAnalyses(live.get());
            ASSERT_EQ(live->completedInterview(), running);
        }
        settle();
        EXPECT_EQ(d.selectionKind(), c.after);
        EXPECT_EQ(d.detailScreen(), c.screenAfter);
        if (c.after == Destination::PastInterview) {
            EXPECT_EQ(d.selectionId(), running->persistentModelID().toString());
        }
        if (byHand)
            live->setCurrentInterview(nullptr);
    }
}

TEST_F(DashboardState, ALiveInterviewShowsOnlyWhileNothingOrItIsSelected)
{
    Interview *running = interview(QStringLiteral("Live"), home, ada);
    settle();
    DashboardViewModel &d = dashboard();
    // Set by hand: every start makes its interview current before it goes active, so no
    // operation holds "active without a current interview", where this test begins.
    live->setIsActive(true);
    EXPECT_FALSE(d.liveVisible()) << "active without a current interview";
    live->setCurrentInterview(running);
    EXPECT_TRUE(d.liveVisible());
    d.pickDestination(Destination::Review);
    EXPECT_EQ(d.detailScreen(), Screen::ReviewScreen);
    live->setIsActive(false);
    EXPECT_FALSE(d.liveVisible()) << "a current interview that is not active";
    d.pickDestination(Destination::ActiveInterview);
    EXPECT_EQ(d.detailScreen(), Screen::NoScreen);

    // Ctrl+F only while the live transcript shows.
    EXPECT_FALSE(d.transcriptSearchAvailable());
    live->setIsActive(true);
    LiveSessionViewModel &session = *d.liveSession();
    session.setSelectedTab(int(InterviewCoordinator::DetailTab::Insights));
    d.toggleTranscriptSearch();
    EXPECT_FALSE(session.transcriptView()->isSearching());
    session.setSelectedTab(int(InterviewCoordinator::DetailTab::Transcript));
    d.toggleTranscriptSearch();
    EXPECT_TRUE(session.transcriptView()->isSearching());
}

} // namespace

namespace {

TEST_F(DashboardState, SidebarRowsApplyANewListInPlace)
{
    QList<PersistentModel *> all;
    for (int i = 0; i < 6; ++i)
        all << interview(QString::number(i), home, ada, i);
    const auto pick = [&](const QList<int> &indexes) {
        QList<PersistentModel *> out;
        for (int i : indexes)
            out << all.at(i);
        return out;
    };
    // Each step from the previous list: removals, insertions, moves, and never a reset, even
    // for a list with hardly a row of the last one (another workspace's).
    const struct
    {
        QList<int> rows;
        bool reset;
    } steps[] = {
        {{0, 1, 2, 3}, false}, {{0, 2, 3}, false},    {{4, 0, 2, 3}, false}, {{3, 4, 0, 2}, false},
        {{2, 5, 4, 3, 0}, false}, {{1}, false},      {{}, false},           {{5, 1}, false},
        {{1, 0, 2, 3, 4, 5}, false}, {{5, 4, 3, 2, 1, 0}, false},
    };
    InterviewRows rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int resets = 0;
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    for (const auto &step : steps) {
        const int before = resets;
        // A row the view holds on to follows its record wherever it goes.
        const PersistentModel *held = rows.count() > 0 ? rows.records().constLast() : nullptr;
        const QPersistentModelIndex heldIndex = held ? rows.index(rows.count() - 1) : QModelIndex();
        rows.setRecords(pick(step.rows));
        EXPECT_EQ(rows.records(), pick(step.rows));
        EXPECT_EQ(resets > before, step.reset) << step.rows.size();
        if (held && rows.records().contains(held)) {
            EXPECT_EQ(heldIndex.row(), rows.records().indexOf(held)) << step.rows.size();
        } else if (held) {
            EXPECT_FALSE(heldIndex.isValid()) << step.rows.size();
        }
    }
}

} // namespace
