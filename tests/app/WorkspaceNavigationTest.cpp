// SPDX-License-Identifier: MIT
// The navigation a screen gets from the workspace instead of the dashboard: its requests
// reach the dashboard (a selection with the way back, every sheet, archiving and deleting
// through the workspace's actions), and its readings follow the dashboard (the selection and
// the finished interview shown, which a screen hears of even when its record goes).
#include "DashboardFixture.h"
#include "DashboardSheets.h"
#include "DeleteConfirmations.h"
#include "EmailComposerViewModel.h"
#include "HandoffSheetViewModel.h"
#include "HomeSuggestions.h"
#include "HomeViewModel.h"
#include "RescheduleSheetViewModel.h"
#include "WorkspaceNavigation.h"
#include "model/PipelineRecommendation.h"

#include <QSignalSpy>

namespace WorkspaceNavigationTestFile {

using namespace DashboardTest;
using Destination = WorkspaceNavigation::Destination;
using Sheet = WorkspaceNavigation::Sheet;
using WorkspaceNavigationTest = DashboardFixture;

// Text form of a record's persistent ID. The navigation takes its ids in this form and reports
// them in it, so selectionId() can be compared with the result directly.
QString navigationIdOf(const PersistentModel *record) { return record->persistentModelID().toString(); }

// One interview is followed through picking a list, selecting, going back and being deleted. The
// steps build on each other: the list picked first is where back() must return to.
TEST_F(WorkspaceNavigationTest, SelectingAnInterviewShowsItWithAWayBackUntilItGoes)
{
    Interview *past = interview(QStringLiteral("Past"), home, ada);
    // A real record under the fixture's other workspace, so a refusal to select it comes from
    // where it belongs and not from an id that matches nothing.
    Interview *elsewhere = interview(QStringLiteral("Elsewhere"), other, ada);
    settle();
    WorkspaceNavigation &navigation = *dashboard().navigation();
    navigation.pick(Destination::AllInterviews);
    EXPECT_TRUE(navigation.hasSelection());
    // A list counts as a selection although no record is shown, so hasSelection() being true does
    // not promise that shownInterview() is non-null.
    EXPECT_EQ(navigation.selectionKind(), Destination::AllInterviews);
    EXPECT_EQ(navigation.shownInterview(), nullptr);

    QSignalSpy shown(&navigation, &WorkspaceNavigation::shownInterviewChanged);
    navigation.selectInterview(navigationIdOf(past));
    EXPECT_EQ(dashboard().detailScreen(), DashboardViewModel::DetailScreen::PastInterviewScreen);
    EXPECT_EQ(navigation.selectionKind(), Destination::PastInterview);
    EXPECT_EQ(navigation.selectionId(), navigationIdOf(past));
    EXPECT_EQ(navigation.shownInterview(), past);
    EXPECT_TRUE(dashboard().canGoBack());
    EXPECT_FALSE(shown.isEmpty());

    // An interview of another workspace is not selected.
    navigation.selectInterview(navigationIdOf(elsewhere));
    // A refused id leaves the earlier selection standing instead of clearing it.
    EXPECT_EQ(navigation.shownInterview(), past);

    // One step back uses up the history. Had the refused selection above added a step of its own,
    // canGoBack() would still be true after this call.
    navigation.back();
    EXPECT_EQ(navigation.selectionKind(), Destination::AllInterviews);
    EXPECT_EQ(navigation.shownInterview(), nullptr);
    EXPECT_FALSE(dashboard().canGoBack());

    // Shown again, then deleted: the screen hears that nothing is shown any more.
    navigation.selectInterview(navigationIdOf(past));
    ASSERT_EQ(navigation.shownInterview(), past);
    // Drops the signals of the selections made so far, so the non-empty check below can only be
    // met by a signal that follows the deletion.
    shown.clear();
    context().deleteRecord(past);
    settle();
    EXPECT_EQ(navigation.shownInterview(), nullptr);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(dashboard().detailScreen(), DashboardViewModel::DetailScreen::NoScreen);
}

// Checks the mapping from the navigation's sheet values to those of DashboardSheets, which are
// separate enums and so need not agree in order or number.
TEST_F(WorkspaceNavigationTest, EverySheetRequestOpensTheWorkspacesSheet)
{
    InterviewFolder *named = folder(QStringLiteral("Folder"), home, ada);
    Interview *past = interview(QStringLiteral("Past"), home, ada);
    settle();
    WorkspaceNavigation &navigation = *dashboard().navigation();

    // The new-interview sheet is read from a flag on the dashboard and not from DashboardSheets.
    // It therefore stays out of the table below and is put away by resetting the flag.
    navigation.openSheet(Sheet::NewInterview);
    EXPECT_TRUE(dashboard().showNewInterview());
    dashboard().setShowNewInterview(false);

    // Each row gives the sheet asked for, the record it concerns and the sheet expected. The id is
    // empty where something new is made or added, and names an existing record for renaming,
    // editing and exporting.
    const struct
    {
        Sheet asked;
        QString id;
        DashboardSheets::Sheet shown;
    } cases[] = {
        {Sheet::NewJobPosting, {}, DashboardSheets::Sheet::NewJobPosting},
        {Sheet::NewFolder, {}, DashboardSheets::Sheet::NewFolder},
        {Sheet::RenameFolder, navigationIdOf(named), DashboardSheets::Sheet::RenameFolder},
        {Sheet::NewOrganization, {}, DashboardSheets::Sheet::NewOrganization},
        {Sheet::EditOrganization, navigationIdOf(home), DashboardSheets::Sheet::EditOrganization},
        {Sheet::ExportInterview, navigationIdOf(past), DashboardSheets::Sheet::ExportInterview},
        {Sheet::AddCandidate, {}, DashboardSheets::Sheet::AddCandidate},
    };
    for (const auto &c : cases) {
        navigation.openSheet(c.asked, c.id);
        EXPECT_EQ(dashboard().sheets()->sheet(), c.shown) << int(c.asked);
        // Closing in each round means that the next row starts with no sheet open. The number
        // streamed into both checks tells which row failed.
        dashboard().sheets()->close();
        EXPECT_EQ(dashboard().sheets()->sheet(), DashboardSheets::Sheet::NoSheet) << int(c.asked);
    }
}

// Every way of asking for the composer ends in the same sheet, and the requests differ only in
// candidate and intent. The hand-off follows with one candidate who qualifies and one who does
// not.
TEST_F(WorkspaceNavigationTest, CandidateSheetsOpenTheComposerAndTheHandOffForTheirCandidate)
{
    Candidate *placed = candidate(QStringLiteral("Ann Lee"), posting(QStringLiteral("Engineer"), home, ada));
    // Has no job posting, and so no organization to hand the candidate to; the hand-off further
    // down is refused for this one.
    Candidate *unplaced = candidate(QStringLiteral("Bo Chen"), nullptr);
    settle();
    WorkspaceNavigation &navigation = *dashboard().navigation();
    DashboardSheets &sheets = *dashboard().sheets();

    // A follow-up to a candidate; a blank composer without one.
    navigation.openSheet(Sheet::ComposeEmail, navigationIdOf(placed));
    ASSERT_EQ(sheets.sheet(), DashboardSheets::Sheet::ComposeEmail);
    EXPECT_EQ(sheets.url(), QStringLiteral("qrc:/VELQ/Communication/EmailComposerSheet.qml"));
    auto *composer = qobject_cast<EmailComposerViewModel *>(sheets.sheetModel());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->resolvedCandidate(), placed);
    EXPECT_FALSE(composer->canClearCandidate());
    EXPECT_EQ(composer->initialIntent(), EmailIntent::FollowUp);
    // A reschedule asked for by e-mail: the same composer with the reschedule drafted.
    navigation.openSheet(Sheet::RescheduleByEmail, navigationIdOf(placed));
    // The first composer was not closed, so this request replaces the model behind an open sheet.
    // The pointer is fetched again after each request, because the earlier one belongs to the
    // previous composer.
    composer = qobject_cast<EmailComposerViewModel *>(sheets.sheetModel());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->resolvedCandidate(), placed);
    EXPECT_EQ(composer->initialIntent(), EmailIntent::Reschedule);
    // The review queue's reply and a home suggestion name the kind of e-mail they want drafted.
    navigation.composeEmail(navigationIdOf(placed), EmailIntent::Acknowledgment);
    composer = qobject_cast<EmailComposerViewModel *>(sheets.sheetModel());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->resolvedCandidate(), placed);
    EXPECT_EQ(composer->initialIntent(), EmailIntent::Acknowledgment);
    HomeSuggestions suggestions;
    // The suggestions reach the composer through this navigation, so it is set before execute().
    // The recommendation supplies the candidate and the action supplies the intent.
    suggestions.setNavigation(&navigation);
    PipelineRecommendation invite;
    invite.candidateID = placed->persistentModelID();
    suggestions.execute(invite, SuggestedAction::sendEmail(EmailIntent::Invite));
    composer = qobject_cast<EmailComposerViewModel *>(sheets.sheetModel());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->resolvedCandidate(), placed);
    EXPECT_EQ(composer->initialIntent(), EmailIntent::Invite);
    navigation.openSheet(Sheet::ComposeEmail);
    composer = qobject_cast<EmailComposerViewModel *>(sheets.sheetModel());
    ASSERT_NE(composer, nullptr);
    // The composer opened just before was for a candidate; a request without an id must not
    // inherit that candidate.
    EXPECT_FALSE(composer->hasCandidate());
    // The signal is emitted directly, standing in for the user dismissing the sheet, to show that
    // the composer's own request closes it in DashboardSheets.
    Q_EMIT composer->dismissRequested();
    EXPECT_EQ(sheets.sheet(), DashboardSheets::Sheet::NoSheet);

    // The hand-off needs a role with an organization, whose team takes the candidate.
    navigation.openSheet(Sheet::HandOffCandidate, navigationIdOf(unplaced));
    // No sheet was open before this request, so NoSheet here means that it was turned down and not
    // that an older sheet was closed.
    EXPECT_EQ(sheets.sheet(), DashboardSheets::Sheet::NoSheet);
    navigation.openSheet(Sheet::HandOffCandidate, navigationIdOf(placed));
    ASSERT_EQ(sheets.sheet(), DashboardSheets::Sheet::HandOffCandidate);
    auto *handOff = qobject_cast<HandoffSheetViewModel *>(sheets.sheetModel());
    ASSERT_NE(handOff, nullptr);
    EXPECT_EQ(handOff->candidateName(), QStringLiteral("Ann Lee"));
    handOff->close();
    EXPECT_EQ(sheets.sheet(), DashboardSheets::Sheet::NoSheet);
}

// The sheet is opened twice: once to be dismissed, and once to be confirmed so that it gives way
// to the composer.
TEST_F(WorkspaceNavigationTest, TheRescheduleSheetMovesAnInterviewAndHandsANotificationToTheComposer)
{
    Interview *alone = interview(QStringLiteral("Alone"), home, ada);
    alone->setStatus(InterviewStatus::Pending);
    // The start must be set, since the check of the proposed date below dereferences
    // scheduledAt().
    alone->setScheduledAt(time.now().addDays(2));
    Candidate *ann = candidate(QStringLiteral("Ann Lee"), posting(QStringLiteral("Engineer"), home, ada));
    // Ann has an address and is linked to the interview before its sheet opens; this is the state
    // in which willNotify() is asserted below.
    ann->setEmail(QStringLiteral("ann@example.com"));
    Interview *withAnn = interview(QStringLiteral("With Ann"), home, ada);
    withAnn->setStatus(InterviewStatus::Pending);
    withAnn->setCandidate(ann);
    settle();
    WorkspaceNavigation &navigation = *dashboard().navigation();
    DashboardSheets &sheets = *dashboard().sheets();

    // An id that matches no interview opens nothing, and the request reports no error.
    navigation.openSheet(Sheet::RescheduleInterview, QStringLiteral("no such interview"));
    EXPECT_EQ(sheets.sheet(), DashboardSheets::Sheet::NoSheet);
    navigation.openSheet(Sheet::RescheduleInterview, navigationIdOf(alone));
    ASSERT_EQ(sheets.sheet(), DashboardSheets::Sheet::RescheduleInterview);
    EXPECT_EQ(sheets.url(), QStringLiteral("qrc:/VELQ/Reschedule/RescheduleSheet.qml"));
    auto *sheet = qobject_cast<RescheduleSheetViewModel *>(sheets.sheetModel());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->interview(), alone);
    EXPECT_EQ(sheet->rescheduleDate(), *alone->scheduledAt()) << "from the interview's start";
    sheet->dismiss();
    EXPECT_EQ(sheets.sheet(), DashboardSheets::Sheet::NoSheet);

    // Confirming with the candidate told: the composer for them, the reschedule drafted.
    navigation.openSheet(Sheet::RescheduleInterview, navigationIdOf(withAnn));
    sheet = qobject_cast<RescheduleSheetViewModel *>(sheets.sheetModel());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->willNotify());
    sheet->confirm();
    // The change of sheets may come after confirm() has returned, so it is waited for. Reading
    // sheetModel() straight away could still give the reschedule sheet.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheets.sheet() == DashboardSheets::Sheet::ComposeEmail; }));
    auto *composer = qobject_cast<EmailComposerViewModel *>(sheets.sheetModel());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->resolvedCandidate(), ann);
    EXPECT_EQ(composer->initialIntent(), EmailIntent::Reschedule);
    sheets.close();
}

TEST_F(WorkspaceNavigationTest, ArchivingAndDeletingGoThroughTheWorkspacesActions)
{
    Interview *past = interview(QStringLiteral("Past"), home, ada);
    settle();
    WorkspaceNavigation &navigation = *dashboard().navigation();

    // A navigation that no workspace carries out does nothing, and says so.
    WorkspaceNavigation unattached(dashboard().lists(), *auth, *live, context(), dashboard().translation());
    EXPECT_FALSE(unattached.setInterviewArchived(navigationIdOf(past), true));
    EXPECT_FALSE(unattached.requestDeleteInterview(navigationIdOf(past)));
    unattached.selectInterview(navigationIdOf(past));
    EXPECT_FALSE(past->isArchived());
    EXPECT_EQ(dashboard().confirmations()->pending(), DeleteConfirmations::Pending::Nothing);
    EXPECT_FALSE(dashboard().hasSelection());

    EXPECT_TRUE(navigation.setInterviewArchived(navigationIdOf(past), true));
    EXPECT_TRUE(past->isArchived());
    EXPECT_TRUE(navigation.setInterviewArchived(navigationIdOf(past), false));
    EXPECT_FALSE(past->isArchived());
    // True means that the request was accepted and a confirmation is now pending, not that the
    // interview is gone.
    EXPECT_TRUE(navigation.requestDeleteInterview(navigationIdOf(past)));
    EXPECT_EQ(dashboard().confirmations()->pending(), DeleteConfirmations::Pending::InterviewDeletion);
    EXPECT_FALSE(navigation.requestDeleteInterview(QStringLiteral("no such interview")));
}

} // namespace WorkspaceNavigationTestFile
