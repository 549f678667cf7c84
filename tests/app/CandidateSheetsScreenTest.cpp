// SPDX-License-Identifier: MIT
// The candidate detail sheet and the comparison as the workspace shows them: opened through
// the workspace's navigation (as the candidate list, the pipeline and the skill rows open
// them), in the main window, offscreen, in English and Russian; the detail sheet's "Start
// Interview" opens the new-interview sheet for its candidate; another workspace's records
// open nothing.
#include "CandidateComparisonModel.h"
#include "CandidateDetailModel.h"
#include "CandidateReportSheetModel.h"
#include "DashboardFixture.h"
#include "PrepGuideSheetModel.h"
#include "ShellScreenDriver.h"

#include "DashboardSheets.h"
#include "Motion.h"
#include "NewInterviewViewModel.h"
#include "WorkspaceNavigation.h"
#include "model/CandidateTimelineEvent.h"
#include "model/ConsentLog.h"
#include "model/TeamMember.h"

#include <algorithm>
#include <tuple>

using namespace DashboardTest;

namespace CandidateSheetsScreenTestFile {

namespace {

// Drives the real main window through a screen driver and compares what it shows with the state of
// the workspace's sheets. The fixture stores two scored candidates of one role in the home
// workspace and a stranger in another, so that a test can mix records that may be shown with one
// that may not. A request goes in by record identifier through the navigation or by a click or key
// in the window, and the sheets then hold the current sheet and its model. Opening and closing
// take effect over several turns of the event loop, so tests wait for an item to appear before
// they read from it. A run ends with a check that the QML reported no warnings.
class CandidateSheetsScreen : public DashboardClockFixture, public ::testing::WithParamInterface<QString>
{
protected:
    // The base goes first: the roles and candidates created here need its workspaces, its users
    // and its store.
    void SetUp() override
    {
        DashboardClockFixture::SetUp();
        // Motion is reduced so that the checks and screenshots do not depend on animations. The
        // setting lives in a shared instance, which is why `TearDown` has to reset it.
        Motion::instance().setReduceMotion(true);
        role = posting(QStringLiteral("Senior Backend Engineer"), home, ada, 10);
        role->setMustHaveSkillsData(QByteArray("[\"Go\",\"SQL\"]"));
        grace = candidate(QStringLiteral("Grace Hopper"), role, PipelineStatus::Screening);
        alan = candidate(QStringLiteral("Alan Turing"), role);
        // Grace gets 88 overall and 0.9 for Go, Alan 71 and 0.6; SQL is 0.7 for both. The
        // differing values give the comparison something to tell apart.
        for (auto [c, score, go] : {std::tuple{grace, 88, 0.9}, std::tuple{alan, 71, 0.6}}) {
            c->setMatchScore(score);
            MatchResult m;
            m.skillMatches = {SkillMatch{QStringLiteral("Go"), true, go, std::nullopt, std::nullopt},
                              SkillMatch{QStringLiteral("SQL"), true, 0.7, std::nullopt, std::nullopt}};
            m.summary = QStringLiteral("Solid backend record.");
            m.recommendation = MatchResult::Recommendation::GoodMatch;
            // Stored after the match is filled in; changes made to `m` later would not be sure to
            // reach the candidate.
            c->setMatchDetails(m);
        }
        JobPosting *foreignRole = posting(QStringLiteral("Northwind Analyst"), other, bob, 5);
        stranger = candidate(QStringLiteral("Stranger"), foreignRole);
        // Together with the consent entry and the completed onboarding below, this puts Ada past
        // the first-run steps, so the main window opens on the workspace.
        ada->setSetupCompleted(true);
        context().insert(new ConsentLog(ConsentLog::Fields{ada, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment),
                                                           true, time.now()}));
        ada->setOnboardingCompleted(true);
    }
    void TearDown() override
    {
        Motion::instance().setReduceMotion(false);
        DashboardClockFixture::TearDown();
    }

    /// Two members of the home organization: its candidates can be handed off.
    void addTeam()
    {
        for (const char *name : {"Sam Park", "Lena Ortiz"}) {
            TeamMember::Fields f;
            f.organization = home;
            f.name = QString::fromLatin1(name);
            f.email = f.name.toLower().remove(QLatin1Char(' ')) + QStringLiteral("@example.com");
            f.createdAt = time.now();
            context().insert(new TeamMember(f));
        }
    }

    // Filled in `SetUp`, and valid for one test only, since GoogleTest creates a new fixture
    // object for every test.
    JobPosting *role = nullptr;
    Candidate *grace = nullptr;
    Candidate *alan = nullptr;
    Candidate *stranger = nullptr;
};

} // namespace

// Follows a stack of sheets: the comparison opens over the detail sheet, and both it and the
// interview sheet give way to the detail sheet again when they close.
TEST_P(CandidateSheetsScreen, DetailAndComparisonOpenThroughTheWorkspacesNavigation)
{
    const QString language = GetParam();
    // Holds the interface language until the test ends, so it is created before the window is
    // shown.
    ShellTest::InterfaceLanguage scope(language);
    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    WorkspaceNavigation *navigation = d->navigation();
    screen.settle();
    screen.shoot(QStringLiteral("candidate-detail-closed"), language);

    // Another workspace's candidate opens nothing.
    navigation->openSheet(WorkspaceNavigation::Sheet::CandidateDetail, stranger->persistentModelID().toString());
    // The request is given time to take effect before the check; otherwise a sheet that opened
    // late would be missed.
    screen.settle();
    EXPECT_EQ(d->sheets()->sheet(), DashboardSheets::Sheet::NoSheet);

    navigation->openSheet(WorkspaceNavigation::Sheet::CandidateDetail, grace->persistentModelID().toString());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("candidateDetailSheet")); }))
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    screen.settle();
    EXPECT_EQ(screen.text(QStringLiteral("detailName")), QStringLiteral("Grace Hopper"));
    screen.shoot(QStringLiteral("candidate-detail-in-workspace"), language);

    // The comparison over the detail sheet; "Done" goes back to the detail sheet.
    navigation->compareCandidates(role->persistentModelID().toString(),
                                  {grace->persistentModelID().toString(), alan->persistentModelID().toString(),
                                   stranger->persistentModelID().toString()});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("candidateComparison")); }));
    screen.settle();
    // Checked first, because the model is dereferenced right after. Three candidates were passed
    // to the comparison and two are counted: the foreign one is dropped without refusing the whole
    // request.
    ASSERT_NE(d->sheets()->model<CandidateComparisonModel>(WorkspaceNavigation::Sheet::CandidateComparison), nullptr);
    EXPECT_EQ(d->sheets()->model<CandidateComparisonModel>(WorkspaceNavigation::Sheet::CandidateComparison)->count(), 2) << "the other workspace's candidate is left out";
    screen.shoot(QStringLiteral("comparison-in-workspace"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("comparisonDoneButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("candidateDetailSheet")); }));

    // "Start Interview" opens the new-interview sheet for Grace.
    ASSERT_TRUE(screen.click(QStringLiteral("startInterviewButton")));
    // The interview sheet belongs to the dashboard and not to its sheets, so its own flag is what
    // tells that it is open.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return d->showNewInterview(); }));
    ASSERT_NE(d->newInterview(), nullptr);
    EXPECT_EQ(d->newInterview()->existingCandidate(), grace);
    d->setShowNewInterview(false);
    screen.settle();

    // The close button closes the detail sheet.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("detailCloseButton")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("detailCloseButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("candidateDetailSheet")); }));
    EXPECT_EQ(d->sheets()->sheet(), DashboardSheets::Sheet::NoSheet);

    // The sidebar's new-interview sheet afterwards is for no one in particular.
    d->setShowNewInterview(true);
    // The candidate handed over by "Start Interview" must not linger: the model is there again,
    // but with nobody chosen.
    ASSERT_NE(d->newInterview(), nullptr);
    EXPECT_EQ(d->newInterview()->existingCandidate(), nullptr);
    d->setShowNewInterview(false);
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

// The detail sheet's hand-off, prep guide and report buttons open the workspace's sheets for
// its candidate over it; closing each brings the detail sheet back. A candidate chosen in a
// skill row's popover is shown instead.
TEST_P(CandidateSheetsScreen, TheDetailSheetsActionsOpenTheWorkspacesSheetsOverIt)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    // Done before the window is shown, because a candidate can be handed off only if there is
    // someone to take it.
    addTeam();
    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    // Opens nothing itself: it waits for the detail sheet to be on screen, whether opened just now
    // or uncovered by a closing child sheet.
    auto openDetail = [&] {
        return TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("candidateDetailSheet")); });
    };
    d->navigation()->openSheet(WorkspaceNavigation::Sheet::CandidateDetail, grace->persistentModelID().toString());
    ASSERT_TRUE(openDetail()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    screen.settle();

    // Hand off, by mouse: the hand-off sheet for Grace; Escape brings the detail back.
    ASSERT_TRUE(screen.click(QStringLiteral("handOffButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("handoffSheet")); }));
    // The workspace's own state has to agree with the window: the child sheet is the current one
    // while it is open, and the detail sheet is again after Escape.
    EXPECT_EQ(d->sheets()->sheet(), DashboardSheets::Sheet::HandOffCandidate);
    EXPECT_EQ(screen.text(QStringLiteral("handoffCandidateName")), QStringLiteral("Grace Hopper"));
    screen.shoot(QStringLiteral("candidate-detail-hand-off"), language);
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(openDetail());
    EXPECT_EQ(d->sheets()->sheet(), DashboardSheets::Sheet::CandidateDetail);

    // Prepare, by keyboard: the prep guide of Grace for her role, made on the device.
    QQuickItem *prep = screen.item(QStringLiteral("prepButton"));
    ASSERT_NE(prep, nullptr);
    // The button needs keyboard focus before Space can press it; the tab reason makes it count as
    // reached by keyboard.
    prep->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("prepGuideSheet")); }));
    ASSERT_NE(d->sheets()->model<PrepGuideSheetModel>(WorkspaceNavigation::Sheet::PrepGuide), nullptr);
    EXPECT_EQ(d->sheets()->model<PrepGuideSheetModel>(WorkspaceNavigation::Sheet::PrepGuide)->candidateName(), QStringLiteral("Grace Hopper"));
    // The sheet appears before its guide is ready, so the guide is waited for separately, ahead of
    // the screenshot.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return d->sheets()->model<PrepGuideSheetModel>(WorkspaceNavigation::Sheet::PrepGuide)->hasGuide(); }));
    screen.shoot(QStringLiteral("candidate-detail-prep-guide"), language);
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(openDetail());

    // The report, by mouse: without a model key the sheet says why it has none.
    ASSERT_TRUE(screen.click(QStringLiteral("reportButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("candidateReportSheet")); }));
    ASSERT_NE(d->sheets()->model<CandidateReportSheetModel>(WorkspaceNavigation::Sheet::CandidateReport), nullptr);
    EXPECT_EQ(d->sheets()->model<CandidateReportSheetModel>(WorkspaceNavigation::Sheet::CandidateReport)->candidateName(), QStringLiteral("Grace Hopper"));
    // The attempt has to end before the screenshot, or the picture could show the sheet still at
    // work and not the reason it gives.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !d->sheets()->model<CandidateReportSheetModel>(WorkspaceNavigation::Sheet::CandidateReport)->isGenerating(); }));
    screen.settle();
    screen.shoot(QStringLiteral("candidate-detail-report"), language);
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(openDetail());
    EXPECT_EQ(d->sheets()->sheet(), DashboardSheets::Sheet::CandidateDetail);

    // A skill row's popover lists Alan for Go; choosing him shows his detail instead.
    QQuickItem *goRow = screen.item(QStringLiteral("skillRow:Go"));
    ASSERT_NE(goRow, nullptr);
    goRow->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Return);
    // The popover is looked up as an object belonging to the row. A popup is no visual child of
    // the item that declares it, so a walk through the row's child items would not reach it.
    QObject *popover = goRow->findChild<QObject *>(QStringLiteral("skillConnectionsPopover"));
    ASSERT_NE(popover, nullptr);
    // `opened` turns true when the popup has finished opening, which is later than when it first
    // becomes visible.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return popover->property("opened").toBool(); }));
    screen.settle();
    QQuickItem *alanEntry = nullptr;
    // Searches the popover's visual tree with a stack, starting at its content. Hidden items are
    // skipped along with everything below them, and a missing content item simply ends the loop,
    // leaving the entry null for the assertion below.
    QList<QQuickItem *> pending{popover->property("contentItem").value<QQuickItem *>()};
    while (!pending.isEmpty() && !alanEntry) {
        QQuickItem *i = pending.takeLast();
        if (!i || !i->isVisible())
            continue;
        if (i->objectName() == QLatin1String("strongCandidate0"))
            alanEntry = i;
        pending += i->childItems();
    }
    ASSERT_NE(alanEntry, nullptr);
    // The click goes to the window, so the entry's centre is converted to window coordinates: for
    // an entry 120 wide and 40 high, that is the point (60, 20) within it.
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                      alanEntry->mapToScene(QPointF(alanEntry->width() / 2, alanEntry->height() / 2)).toPoint());
    // Waiting does not move the virtual clock, so every poll advances it by 50 ms to let delays
    // that depend on it run out.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        time.advance(std::chrono::milliseconds(50));
        return screen.text(QStringLiteral("detailName")) == QLatin1String("Alan Turing");
    }));
    EXPECT_EQ(d->sheets()->record(WorkspaceNavigation::Sheet::CandidateDetail), alan);
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

// What the user opened on the detail sheet (every skill, the timeline, the notes) is there
// again when a hand-off, a prep guide or a report opened from it closes; closing the detail
// sheet itself ends it, and the next one starts folded.
TEST_P(CandidateSheetsScreen, TheDetailSheetKeepsWhatWasOpenUnderItsChildSheets)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    addTeam();
    // Works on a copy of the details and stores it back afterwards. With the fixture's two skills
    // and these five there are seven, enough for the sheet to fold some of them away behind
    // "showMoreSkills".
    MatchResult m = *grace->matchDetails();
    for (const char *skill : {"Kafka", "Postgres", "Terraform", "gRPC", "Redis"})
        m.skillMatches.append(SkillMatch{QString::fromLatin1(skill), true, 0.6, std::nullopt, std::nullopt});
    grace->setMatchDetails(m);
    grace->setNotes(QStringLiteral("Ask about the ledger migration."));
    for (const char *title : {"Added to Senior Backend Engineer", "Moved to Screening"}) {
        CandidateTimelineEvent::Fields f;
        f.candidate = grace;
        f.kind = CandidateTimelineEvent::Kind::Added;
        f.title = QString::fromLatin1(title);
        f.occurredAt = time.now();
        context().insert(new CandidateTimelineEvent(f));
    }

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    const auto detailShown = [&] {
        return TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("candidateDetailSheet")); });
    };
    // Scrolls the sheet until @p name is in view.
    const auto scrollTo = [&](const char *name) {
        QQuickItem *flick = screen.item(QStringLiteral("detailScroll"));
        QQuickItem *target = screen.item(QString::fromLatin1(name));
        if (!flick || !target)
            return false;
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        // The position is taken within the scrolled content, not the window, so it does not depend
        // on how far the sheet is scrolled already.
        const double y = target->mapToItem(content, QPointF(0, 0)).y();
        // Never below zero: `std::clamp` requires its upper bound not to be smaller than the lower
        // one, and content shorter than the view would break that.
        const double most = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
        // Leaves 40 above the target where possible. With the target at 500, a content height of
        // 900 and a view of 600, the furthest position is 300, so 460 is limited to 300; a target
        // at 20 gives 0.
        flick->setProperty("contentY", std::clamp(y - 40, 0.0, most));
        screen.settle();
        return true;
    };
    // The click is tried only if scrolling found the target; a missing item fails the caller's
    // assertion.
    const auto clickInSheet = [&](const char *name) { return scrollTo(name) && screen.click(QString::fromLatin1(name)); };
    d->navigation()->openSheet(WorkspaceNavigation::Sheet::CandidateDetail, grace->persistentModelID().toString());
    ASSERT_TRUE(detailShown()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    screen.settle();

    // By mouse: every skill, the timeline and the notes.
    ASSERT_TRUE(clickInSheet("showMoreSkills"));
    ASSERT_TRUE(clickInSheet("timelineHeader"));
    ASSERT_TRUE(clickInSheet("notesHeader"));
    // Checks the three opened parts together. Redis was added last and shows only with the skills
    // unfolded, and the button that unfolds them must be gone.
    const auto opened = [&] {
        return screen.shows(QStringLiteral("timelineRow:Moved to Screening")) && screen.shows(QStringLiteral("notesEditorCard"))
            && screen.text(QStringLiteral("notesEditor")) == QLatin1String("Ask about the ledger migration.")
            && !screen.shows(QStringLiteral("showMoreSkills")) && screen.shows(QStringLiteral("skillRow:Redis"));
    };
    ASSERT_TRUE(opened());
    // Kept for its address: after each child sheet the same object must still be there, as a
    // rebuilt one could have lost what was open.
    CandidateDetailModel *detail = d->sheets()->model<CandidateDetailModel>(WorkspaceNavigation::Sheet::CandidateDetail);
    ASSERT_NE(detail, nullptr);

    const struct
    {
        const char *button;
        const char *sheet;
    } children[] = {{"handOffButton", "handoffSheet"}, {"prepButton", "prepGuideSheet"}, {"reportButton", "candidateReportSheet"}};
    for (const auto &child : children) {
        SCOPED_TRACE(child.button);
        // Scrolls to the button first, since the sheet may still stand at the notes or wherever
        // the previous round left it.
        ASSERT_TRUE(clickInSheet(child.button));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QString::fromLatin1(child.sheet)); }));
        EXPECT_NE(d->sheets()->sheet(), DashboardSheets::Sheet::CandidateDetail);
        screen.key(Qt::Key_Escape);
        ASSERT_TRUE(detailShown());
        screen.settle();
        EXPECT_EQ(d->sheets()->model<CandidateDetailModel>(WorkspaceNavigation::Sheet::CandidateDetail), detail) << "the same sheet, not a new one";
        // Checked on the screen as well, since a model that survived does not prove that the
        // window shows the same parts open.
        EXPECT_TRUE(opened());
    }
    ASSERT_TRUE(scrollTo("timelineHeader"));
    screen.shoot(QStringLiteral("candidate-detail-kept-under-child-sheets"), language);

    // Closed and opened again: a new sheet, folded.
    ASSERT_TRUE(screen.click(QStringLiteral("detailCloseButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("candidateDetailSheet")); }));
    d->navigation()->openSheet(WorkspaceNavigation::Sheet::CandidateDetail, grace->persistentModelID().toString());
    ASSERT_TRUE(detailShown());
    screen.settle();
    ASSERT_NE(d->sheets()->model<CandidateDetailModel>(WorkspaceNavigation::Sheet::CandidateDetail), nullptr);
    // The new sheet is recognised by its folded state and not by a different address, because a
    // new object may be placed where the old one was.
    EXPECT_FALSE(d->sheets()->model<CandidateDetailModel>(WorkspaceNavigation::Sheet::CandidateDetail)->timelineExpanded());
    EXPECT_FALSE(screen.shows(QStringLiteral("notesEditorCard")));
    EXPECT_TRUE(screen.shows(QStringLiteral("showMoreSkills")));
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

// Runs the three tests above once per language. The function turns the language into the end of
// the test's name, "/en" or "/ru", in place of a bare index; GoogleTest accepts only letters,
// digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Languages, CandidateSheetsScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace CandidateSheetsScreenTestFile
