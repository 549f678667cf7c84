// SPDX-License-Identifier: MIT
// The sidebar's sections and menu actions without a window, over a real store: folders that
// open and close, the recent list's paging, archiving and filing interviews, closing,
// reopening and deleting roles, the organization picker and its sheet, deletions through
// the workspace's one confirmation, the guards that keep a live interview from being taken
// away, and blank renames. Changes that must
// last are read back from a second opening of the store file after the automatic save.
#include "DashboardFixture.h"

#include "DashboardSheets.h"
#include "DeleteConfirmations.h"
#include "FolderSheetViewModel.h"
#include "OrganizationSheetViewModel.h"
#include "SidebarActions.h"
#include "SidebarSectionRows.h"
#include "model/TeamMember.h"

#include <functional>

using namespace DashboardTest;
using namespace std::chrono_literals;
using Pending = DeleteConfirmations::Pending;

namespace {

// Tests change records through SidebarActions, with ids as strings, and then read the row models.
// A call to settle() stands between a change and the lists that must follow it, while the records
// themselves can be read at once. What must last is checked again through reopened() and stored().
class SidebarSections : public DashboardFixture
{
protected:
    // Sets the virtual clock on every access, so time stamps made by an action can be compared
    // with time.now() exactly. Go through this method rather than calling sidebarActions() when a
    // test depends on time.
    SidebarActions &actions()
    {
        SidebarActions *a = dashboard().sidebarActions();
        a->setClock(&time);
        return *a;
    }
    DeleteConfirmations &confirmations() { return *dashboard().confirmations(); }
    bool deletePending() { return confirmations().pending() != Pending::Nothing; }
    DashboardSheets &sheets() { return *dashboard().sheets(); }
    // The string form is what the actions take; stored() looks a record up by the id itself.
    static QString idOf(const PersistentModel *record) { return record->persistentModelID().toString(); }
    /// The rows of a sidebar list as titles (folders by name).
    static QStringList rowTitles(const SidebarRecordRows &rows)
    {
        // Serves the folder list, the move menu's choices and the organization picker. For the
        // picker just the number of rows is used, and the names are read by NameRole.
        QStringList out;
        for (int i = 0; i < rows.count(); ++i)
            out << rows.data(rows.index(i), FolderEntryRows::TitleRole).toString();
        return out;
    }
    static QStringList interviewTitles(const InterviewRows &rows)
    {
        QStringList out;
        for (int i = 0; i < rows.count(); ++i)
            out << rows.data(rows.index(i), InterviewRows::TitleRole).toString();
        return out;
    }
    /// Lets the automatic save run, then opens the store file a second time.
    std::unique_ptr<ModelContainer> reopened()
    {
        // The automatic save waits on the virtual sleeper, so nothing reaches the file until the
        // clock moves. The hasChanges() check shows that the save is over before the file is
        // opened again. Callers should note that time.now() is three seconds later afterwards.
        time.advance(3s);
        settle();
        EXPECT_FALSE(context().hasChanges());
        ModelContainer::Options options;
        options.clock = &time;
        options.sleeper = &time;
        // The new container has a context of its own, so its records are other objects than the
        // test's, read from the file. Keep it alive while they are in use.
        return ModelContainer::open(storePath(), options);
    }
    template<class Record>
    static Record *stored(ModelContainer &store, const PersistentModel *like)
    {
        // Null when the store has no such record, which is how the tests prove a deletion. The
        // cast is unchecked, so Record must be the type of the record passed in.
        return static_cast<Record *>(store.mainContext().model(like->persistentModelID()));
    }
};

TEST_F(SidebarSections, FoldersOpenAndCloseInPlaceAndListTheirUnarchivedInterviews)
{
    // The last number sets the place in the list: the folder with 1 comes before the one with 2.
    InterviewFolder *loops = folder(QStringLiteral("Loops"), home, ada, 1);
    InterviewFolder *empty = folder(QStringLiteral("Empty"), home, ada, 2);
    // For interviews a larger number means older: 20 is listed after 10.
    interview(QStringLiteral("Older loop"), home, ada, 20, loops);
    interview(QStringLiteral("Newer loop"), home, ada, 10, loops);
    interview(QStringLiteral("Archived loop"), home, ada, 5, loops, true);
    folder(QStringLiteral("Elsewhere"), other, ada, 0);
    settle();
    FolderEntryRows &rows = *actions().folderEntries();
    EXPECT_EQ(rowTitles(rows), (QStringList{QStringLiteral("Loops"), QStringLiteral("Empty")}));

    // Opening turns the two rows into four, with the interviews right under their folder. The
    // archived one and the other organization's folder stay out.
    actions().toggleFolder(idOf(loops));
    EXPECT_TRUE(actions().isFolderExpanded(idOf(loops)));
    EXPECT_EQ(rowTitles(rows), (QStringList{QStringLiteral("Loops"), QStringLiteral("Newer loop"),
                                            QStringLiteral("Older loop"), QStringLiteral("Empty")}));
    EXPECT_TRUE(rows.data(rows.index(0), FolderEntryRows::ExpandedRole).toBool());
    EXPECT_FALSE(rows.data(rows.index(1), FolderEntryRows::IsFolderRole).toBool());

    // An empty folder opens too: its row only, chevron down.
    actions().toggleFolder(idOf(empty));
    EXPECT_EQ(rows.count(), 4);
    EXPECT_TRUE(rows.data(rows.index(3), FolderEntryRows::ExpandedRole).toBool());

    // A new interview filed in the open folder appears under it; a rename keeps it open.
    interview(QStringLiteral("Newest loop"), home, ada, 1, loops);
    // The folder is still open after this, so its open state can't hang on its name.
    loops->setName(QStringLiteral("Onsite loops"));
    settle();
    EXPECT_EQ(rowTitles(rows), (QStringList{QStringLiteral("Onsite loops"), QStringLiteral("Newest loop"),
                                            QStringLiteral("Newer loop"), QStringLiteral("Older loop"),
                                            QStringLiteral("Empty")}));

    // Closing takes away the three interview rows under the folder: five rows become two. The
    // empty folder is still open, but has none to show.
    actions().toggleFolder(idOf(loops));
    EXPECT_FALSE(actions().isFolderExpanded(idOf(loops)));
    EXPECT_EQ(rowTitles(rows), (QStringList{QStringLiteral("Onsite loops"), QStringLiteral("Empty")}));
    // Opening a folder never selects anything.
    EXPECT_FALSE(dashboard().hasSelection());
}

TEST_F(SidebarSections, ShowMorePagesTheRecentListFiveAtATime)
{
    QList<Interview *> made;
    for (int i = 0; i < 12; ++i)
        made << interview(QStringLiteral("Interview %1").arg(i), home, ada, i);
    settle();
    // Twelve interviews, five shown, seven hidden. A step shows five more, leaving 12 - 10 = 2;
    // the next leaves none and puts the visible count at 15, past the twelve there are, so it is
    // not cut to the length of the list.
    EXPECT_EQ(dashboard().recentVisibleCount(), 5);
    EXPECT_EQ(actions().recentHiddenCount(), 7);
    actions().showMoreRecent();
    EXPECT_EQ(actions().recentHiddenCount(), 2);
    actions().showMoreRecent();
    EXPECT_EQ(actions().recentHiddenCount(), 0);
    EXPECT_EQ(dashboard().recentVisibleCount(), 15);

    // Counting down and up again: the visible count only grows.
    DashboardViewModel fresh(*auth, *live, context(), translation, jobDescriptions, *liveSession);
    // A second view model over the same records starts again at five, and this step makes it ten.
    // Deleting four leaves eight, so none is hidden. Three new ones make eleven, and 11 - 10 = 1
    // is hidden. Had the count shrunk to eight with the list, three would be.
    fresh.sidebarActions()->showMoreRecent();
    for (int i = 0; i < 4; ++i)
        context().deleteRecord(made.at(i));
    settle();
    EXPECT_EQ(fresh.sidebarActions()->recentHiddenCount(), 0);
    for (int i = 0; i < 3; ++i)
        interview(QStringLiteral("Later %1").arg(i), home, ada, 0);
    settle();
    EXPECT_EQ(fresh.sidebarActions()->recentHiddenCount(), 1);
}

TEST_F(SidebarSections, ArchiveAndUnarchiveMoveRowsBetweenSectionsAndLast)
{
    Interview *first = interview(QStringLiteral("First"), home, ada, 2);
    Interview *second = interview(QStringLiteral("Second"), home, ada, 1);
    settle();
    SidebarViewModel &sidebar = *dashboard().sidebar();
    const QDateTime created = second->updatedAt();
    // Without this step the stamps of the archiving could equal those made with the record, and
    // the comparison with the earlier value would prove nothing.
    time.advance(1h);

    EXPECT_FALSE(actions().interviewMenu(idOf(second)).value(QStringLiteral("archived")).toBool());
    ASSERT_TRUE(actions().setInterviewArchived(idOf(second), true));
    settle();
    EXPECT_EQ(interviewTitles(*sidebar.recent()), QStringList{QStringLiteral("First")});
    EXPECT_EQ(interviewTitles(*sidebar.archived()), QStringList{QStringLiteral("Second")});
    // Compared before reopened() is called, since that moves the clock on. Archiving sets both
    // stamps to the same moment.
    EXPECT_EQ(second->archivedAt(), time.now());
    EXPECT_EQ(second->updatedAt(), time.now());
    EXPECT_NE(second->updatedAt(), created);
    EXPECT_TRUE(actions().interviewMenu(idOf(second)).value(QStringLiteral("archived")).toBool());
    {
        // The inner scope closes this second opening before the interview is taken out of the
        // archive, so the later check reads the file afresh.
        auto store = reopened();
        Interview *again = stored<Interview>(*store, second);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->isArchived());
        EXPECT_EQ(again->archivedAt(), second->archivedAt());
    }

    ASSERT_TRUE(actions().setInterviewArchived(idOf(second), false));
    settle();
    // Back in its old place: made with 1, it is newer than the other, made with 2.
    EXPECT_EQ(interviewTitles(*sidebar.recent()), (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));
    EXPECT_EQ(sidebar.archived()->count(), 0);
    // The stamp is cleared rather than left from the earlier archiving, and the second reading of
    // the file expects the same.
    EXPECT_FALSE(second->archivedAt().has_value());
    auto store = reopened();
    Interview *again = stored<Interview>(*store, second);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isArchived());
    EXPECT_FALSE(again->archivedAt().has_value());
    EXPECT_FALSE(stored<Interview>(*store, first)->isArchived());
}

TEST_F(SidebarSections, AnInterviewMovesIntoAndOutOfAFolderWithoutNewTimeStamps)
{
    Interview *loose = interview(QStringLiteral("Loose"), home, ada, 1);
    settle();
    // Asked while the workspace has no folder, so the menu has nowhere to offer. It turns true
    // once A and B exist.
    EXPECT_FALSE(actions().interviewMenu(idOf(loose)).value(QStringLiteral("hasFolders")).toBool());

    InterviewFolder *a = folder(QStringLiteral("A"), home, ada, 1);
    InterviewFolder *b = folder(QStringLiteral("B"), home, ada, 2);
    folder(QStringLiteral("Other organization's"), other, ada, 0);
    settle();
    // The move menu lists the workspace's folders only.
    EXPECT_EQ(rowTitles(*actions().folderChoices()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QVariantMap menu = actions().interviewMenu(idOf(loose));
    EXPECT_TRUE(menu.value(QStringLiteral("hasFolders")).toBool());
    EXPECT_FALSE(menu.value(QStringLiteral("inFolder")).toBool());

    const QDateTime updated = loose->updatedAt();
    const std::optional<QDateTime> folderUpdated = a->updatedAt();
    // An hour passes so that a stamp renewed by the move would differ from the ones just read.
    time.advance(1h);
    ASSERT_TRUE(actions().moveInterviewToFolder(idOf(loose), idOf(a)));
    settle();
    EXPECT_EQ(loose->folder(), a);
    // A filed interview leaves the recent list and is found under its folder in the snapshot
    // instead.
    EXPECT_EQ(dashboard().sidebar()->recent()->count(), 0);
    EXPECT_EQ(dashboard().sidebar()->snapshot().interviewsIn(*a), QList<Interview *>{loose});
    EXPECT_TRUE(actions().interviewMenu(idOf(loose)).value(QStringLiteral("inFolder")).toBool());
    // Moves straight from A to B; it needn't be taken out of A first. Neither the interview nor
    // the folder gets a new update time, as filing is not an edit.
    ASSERT_TRUE(actions().moveInterviewToFolder(idOf(loose), idOf(b)));
    EXPECT_EQ(loose->folder(), b);
    EXPECT_EQ(loose->updatedAt(), updated);
    EXPECT_EQ(a->updatedAt(), folderUpdated);
    {
        auto store = reopened();
        Interview *again = stored<Interview>(*store, loose);
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again->folder(), nullptr);
        EXPECT_EQ(again->folder()->name(), QStringLiteral("B"));
    }

    // Out of its folder, an unarchived interview returns to the recent list. The archived one
    // below goes to the archived section instead.
    ASSERT_TRUE(actions().removeInterviewFromFolder(idOf(loose)));
    settle();
    EXPECT_EQ(loose->folder(), nullptr);
    EXPECT_EQ(interviewTitles(*dashboard().sidebar()->recent()), QStringList{QStringLiteral("Loose")});
    auto store = reopened();
    EXPECT_EQ(stored<Interview>(*store, loose)->folder(), nullptr);

    // An archived interview leaving its folder stays archived.
    Interview *filed = interview(QStringLiteral("Filed"), home, ada, 1, a, true);
    settle();
    ASSERT_TRUE(actions().removeInterviewFromFolder(idOf(filed)));
    settle();
    EXPECT_TRUE(filed->isArchived());
    EXPECT_EQ(interviewTitles(*dashboard().sidebar()->archived()), QStringList{QStringLiteral("Filed")});
}

TEST_F(SidebarSections, ARoleClosesReopensAndIsDeletedWithItsCandidatesButNotItsInterviews)
{
    JobPosting *role = posting(QStringLiteral("Backend"), home, ada, 1);
    Candidate *grace = candidate(QStringLiteral("Grace"), role);
    Interview *talk = interview(QStringLiteral("Talk with Grace"), home, ada, 1);
    // Linked to the role but not owned by it. This is what sets it apart from the candidate when
    // the role is deleted.
    talk->setJobPosting(role);
    settle();
    const QDateTime updated = role->updatedAt();
    time.advance(1h);

    // Closing needs no confirmation, unlike deleting, and it leaves the update time as it was,
    // though an hour has passed.
    ASSERT_TRUE(actions().toggleRoleOpen(idOf(role)));
    EXPECT_FALSE(role->isActive());
    EXPECT_TRUE(actions().roleMenu(idOf(role)).value(QStringLiteral("closed")).toBool());
    EXPECT_EQ(role->updatedAt(), updated);
    EXPECT_FALSE(dashboard().hasSelection());
    {
        auto store = reopened();
        EXPECT_FALSE(stored<JobPosting>(*store, role)->isActive());
    }
    ASSERT_TRUE(actions().toggleRoleOpen(idOf(role)));
    EXPECT_TRUE(role->isActive());
    EXPECT_FALSE(actions().roleMenu(idOf(role)).value(QStringLiteral("closed")).toBool());

    // Asking deletes nothing; a cancel forgets the question.
    ASSERT_TRUE(actions().requestDeleteRole(idOf(role)));
    // A request only notes what is to be deleted. The role goes when confirm() is called, and
    // cancel() leaves nothing for a later confirm() to act on.
    EXPECT_EQ(confirmations().pending(), Pending::RoleDeletion);
    EXPECT_FALSE(role->isDeleted());
    confirmations().cancel();
    EXPECT_FALSE(deletePending());
    EXPECT_FALSE(role->isDeleted());

    ASSERT_TRUE(actions().requestDeleteRole(idOf(role)));
    ASSERT_TRUE(confirmations().confirm());
    settle();
    EXPECT_TRUE(role->isDeleted());
    // The candidate goes with its role, while the interview stays and its link is cleared. The
    // same is read back from the file below, where a dangling link would show.
    EXPECT_TRUE(grace->isDeleted());
    EXPECT_FALSE(talk->isDeleted());
    EXPECT_EQ(talk->jobPosting(), nullptr);
    EXPECT_EQ(dashboard().sidebar()->roles()->count(), 0);
    auto store = reopened();
    EXPECT_EQ(stored<JobPosting>(*store, role), nullptr);
    EXPECT_EQ(stored<Candidate>(*store, grace), nullptr);
    Interview *again = stored<Interview>(*store, talk);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->jobPosting(), nullptr);
}

TEST_F(SidebarSections, AConfirmedFolderDeletionKeepsItsInterviewsAndADeletedInterviewTakesItsTranscript)
{
    InterviewFolder *loops = folder(QStringLiteral("Loops"), home, ada, 1);
    Interview *inside = interview(QStringLiteral("Inside"), home, ada, 1, loops);
    Interview *doomed = interview(QStringLiteral("Doomed"), home, ada, 2);
    addSegment(doomed, 60000);
    settle();

    // One confirmation object serves all deletions and holds one question, so each request is
    // confirmed before the next is made.
    ASSERT_TRUE(actions().requestDeleteFolder(idOf(loops)));
    EXPECT_EQ(confirmations().pending(), Pending::FolderDeletion);
    ASSERT_TRUE(confirmations().confirm());
    ASSERT_TRUE(actions().requestDeleteInterview(idOf(doomed)));
    ASSERT_TRUE(confirmations().confirm());
    settle();
    EXPECT_TRUE(loops->isDeleted());
    // The interview outlives its folder and turns up in the recent list like one that was never
    // filed.
    EXPECT_EQ(interviewTitles(*dashboard().sidebar()->recent()), QStringList{QStringLiteral("Inside")});
    auto store = reopened();
    EXPECT_EQ(stored<InterviewFolder>(*store, loops), nullptr);
    ASSERT_NE(stored<Interview>(*store, inside), nullptr);
    EXPECT_EQ(stored<Interview>(*store, inside)->folder(), nullptr);
    EXPECT_EQ(stored<Interview>(*store, doomed), nullptr);
    // Counts the rows of the table itself over a separate connection, so a segment left behind
    // without its interview would be found too.
    EXPECT_EQ(storedRows("TranscriptSegment"), 0);
}

TEST_F(SidebarSections, TheOrganizationPickerSwitchesCreatesEditsAndDeletes)
{
    // The picker goes by sort order, not by age: Contoso has 0, home 1 and Northwind 2, though
    // Contoso was made last.
    home->setSortOrder(1);
    other->setSortOrder(2);
    Organization *first = organization(QStringLiteral("Contoso"));
    first->setSortOrder(0);
    Interview *atHome = interview(QStringLiteral("At home"), home, ada, 1);
    settle();
    OrganizationRows &rows = *actions().organizations();
    EXPECT_EQ(rowTitles(rows).size(), 3);
    EXPECT_EQ(rows.data(rows.index(0), OrganizationRows::NameRole).toString(), QStringLiteral("Contoso"));
    EXPECT_EQ(rows.data(rows.index(2), OrganizationRows::NameRole).toString(), QStringLiteral("Northwind"));
    EXPECT_TRUE(actions().organizationMenu().value(QStringLiteral("hasActive")).toBool());

    // Switch: the lists follow.
    actions().selectOrganization(idOf(other));
    settle();
    EXPECT_EQ(auth->activeOrganization(), other);
    EXPECT_EQ(actions().organizationLabel(), QStringLiteral("Northwind"));
    EXPECT_EQ(dashboard().sidebar()->recent()->count(), 0);

    // Create: a blank name does nothing; a name makes it, with Ada as its first member, active.
    actions().newOrganization();
    ASSERT_EQ(sheets().sheet(), DashboardSheets::Sheet::NewOrganization);
    OrganizationSheetViewModel *sheet = sheets().model<OrganizationSheetViewModel>(sheets().sheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isEditing());
    // Spaces and a tab count as blank. The refused save leaves the sheet open and makes no
    // organization, so the count stays at three.
    sheet->setName(QStringLiteral("  \t "));
    EXPECT_FALSE(sheet->canSave());
    EXPECT_FALSE(sheet->saveOrganization());
    EXPECT_EQ(sheets().sheet(), DashboardSheets::Sheet::NewOrganization);
    EXPECT_EQ(actions().organizations()->count(), 3);
    // The name is trimmed on saving: "Globex" is what the new record holds.
    sheet->setName(QStringLiteral("  Globex  "));
    ASSERT_TRUE(sheet->saveOrganization());
    EXPECT_EQ(sheets().sheet(), DashboardSheets::Sheet::NoSheet);
    settle();
    Organization *globex = auth->activeOrganization();
    ASSERT_NE(globex, nullptr);
    EXPECT_EQ(globex->name(), QStringLiteral("Globex"));
    // The new one goes to the end of the picker: the orders before it were 0, 1 and 2.
    EXPECT_EQ(globex->sortOrder(), 3);
    EXPECT_EQ(globex->teamMembers().size(), 1);
    EXPECT_EQ(actions().organizations()->count(), 4);

    // Edit: blank names keep the old one; a real one renames and is remembered.
    actions().editOrganization();
    ASSERT_EQ(sheets().sheet(), DashboardSheets::Sheet::EditOrganization);
    OrganizationSheetViewModel *editor = sheets().model<OrganizationSheetViewModel>(sheets().sheet());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isEditing());
    // Called before the name is read, as the sheet's opening; the field then holds the
    // organization's present name.
    editor->appear();
    EXPECT_EQ(editor->name(), QStringLiteral("Globex"));
    // Covers an empty name, a space, and a mix of line break, tab and space. Each try must leave
    // both the name and the open sheet as they were.
    for (const QString &blank : {QString(), QStringLiteral(" "), QStringLiteral("\n\t ")}) {
        editor->setName(blank);
        EXPECT_FALSE(editor->saveOrganization()) << qPrintable(blank);
        EXPECT_EQ(globex->name(), QStringLiteral("Globex"));
        EXPECT_EQ(sheets().sheet(), DashboardSheets::Sheet::EditOrganization);
    }
    editor->setName(QStringLiteral("Globex Labs"));
    ASSERT_TRUE(editor->saveOrganization());
    EXPECT_EQ(globex->name(), QStringLiteral("Globex Labs"));
    EXPECT_EQ(actions().organizationLabel(), QStringLiteral("Globex Labs"));

    // Delete the active one: the first of the rest by sort order takes its place.
    ASSERT_TRUE(actions().requestDeleteOrganization());
    ASSERT_TRUE(confirmations().confirm());
    settle();
    EXPECT_TRUE(globex->isDeleted());
    // Contoso, with order 0, comes before home with 1 and Northwind with 2. It isn't the one that
    // was active before Globex, which was Northwind.
    EXPECT_EQ(auth->activeOrganization(), first);
    EXPECT_EQ(actions().organizations()->count(), 3);

    // Deleting home (made active again) takes its interviews with it.
    actions().selectOrganization(idOf(home));
    ASSERT_TRUE(actions().requestDeleteOrganization());
    ASSERT_TRUE(confirmations().confirm());
    settle();
    EXPECT_EQ(auth->activeOrganization(), first);
    // Unlike a folder or a role, an organization takes its interviews along when it is deleted.
    EXPECT_TRUE(atHome->isDeleted());
    auto store = reopened();
    EXPECT_EQ(stored<Organization>(*store, globex), nullptr);
    EXPECT_EQ(stored<Organization>(*store, home), nullptr);
    EXPECT_EQ(stored<Interview>(*store, atHome), nullptr);
    ASSERT_NE(stored<Organization>(*store, first), nullptr);
}

TEST_F(SidebarSections, DeletingTheOnlyOrganizationLeavesNoneActive)
{
    // Deleted directly in the context, without the picker or a question, just to leave home as the
    // only organization.
    context().deleteRecord(other);
    settle();
    ASSERT_EQ(actions().organizations()->count(), 1);
    ASSERT_TRUE(actions().requestDeleteOrganization());
    ASSERT_TRUE(confirmations().confirm());
    settle();
    EXPECT_EQ(auth->activeOrganization(), nullptr);
    EXPECT_FALSE(actions().hasActiveOrganization());
    EXPECT_EQ(actions().organizationLabel(), QStringLiteral("No team yet"));
    EXPECT_FALSE(actions().organizationMenu().value(QStringLiteral("hasActive")).toBool());
    // With no active organization there is nothing to ask about, so the request itself is refused.
    EXPECT_FALSE(actions().requestDeleteOrganization());
}

TEST_F(SidebarSections, ALiveInterviewCannotBeMovedArchivedOrDeletedNorItsRoleFolderOrOrganization)
{
    JobPosting *role = posting(QStringLiteral("Backend"), home, ada, 1);
    InterviewFolder *loops = folder(QStringLiteral("Loops"), home, ada, 1);
    InterviewFolder *spare = folder(QStringLiteral("Spare"), home, ada, 2);
    Interview *running = interview(QStringLiteral("Running"), home, ada, 0, loops);
    running->setJobPosting(role);
    Interview *past = interview(QStringLiteral("Past"), home, ada, 5);
    JobPosting *quiet = posting(QStringLiteral("Quiet role"), home, ada, 2);
    settle();
    // Asked before the interview started, confirmed after: still refused.
    ASSERT_TRUE(actions().requestDeleteFolder(idOf(loops)));
    // Runs on the dashboard's own coordinator, not on the default one of startLive(), so that the
    // sidebar's guards see it.
    startLive(running, live.get());
    settle();

    const QVariantMap menu = actions().interviewMenu(idOf(running));
    EXPECT_TRUE(menu.value(QStringLiteral("live")).toBool());
    EXPECT_FALSE(menu.value(QStringLiteral("liveReason")).toString().isEmpty());
    EXPECT_TRUE(actions().roleMenu(idOf(role)).value(QStringLiteral("live")).toBool());
    EXPECT_TRUE(actions().folderMenu(idOf(loops)).value(QStringLiteral("live")).toBool());
    EXPECT_TRUE(actions().organizationMenu().value(QStringLiteral("live")).toBool());

    // The question was put while the folder was still free, so the guard has to look again at the
    // moment of confirming. A refusal also drops the question: the first pass of the loop below
    // expects none pending.
    EXPECT_FALSE(confirmations().confirm());
    EXPECT_FALSE(loops->isDeleted());
    EXPECT_EQ(actions().message(), QStringLiteral("The live interview is in this folder. Stop it first."));
    // One entry for each action the live interview blocks, with a label that names the entry in a
    // failure message. The last three concern records the interview hangs on: its role, its folder
    // and its organization.
    const struct
    {
        const char *what;
        std::function<bool()> act;
    } refused[] = {
        {"archive", [&] { return actions().setInterviewArchived(idOf(running), true); }},
        {"move", [&] { return actions().moveInterviewToFolder(idOf(running), idOf(spare)); }},
        {"remove from folder", [&] { return actions().removeInterviewFromFolder(idOf(running)); }},
        {"delete interview", [&] { return actions().requestDeleteInterview(idOf(running)); }},
        {"delete role", [&] { return actions().requestDeleteRole(idOf(role)); }},
        {"delete folder", [&] { return actions().requestDeleteFolder(idOf(loops)); }},
        {"delete organization", [&] { return actions().requestDeleteOrganization(); }},
    };
    for (const auto &r : refused) {
        EXPECT_FALSE(r.act()) << r.what;
        EXPECT_FALSE(actions().message().isEmpty()) << r.what;
        // A refused request must leave no question behind, or a later confirm() would carry out
        // what was just refused.
        EXPECT_FALSE(deletePending()) << r.what;
    }
    EXPECT_FALSE(running->isArchived());
    EXPECT_EQ(running->folder(), loops);

    // Everything else stays possible.
    EXPECT_FALSE(actions().interviewMenu(idOf(past)).value(QStringLiteral("live")).toBool());
    EXPECT_TRUE(actions().setInterviewArchived(idOf(past), true));
    // An action that goes through clears the reason left by the last refusal.
    EXPECT_TRUE(actions().message().isEmpty());
    EXPECT_TRUE(actions().requestDeleteRole(idOf(quiet)));
    EXPECT_TRUE(confirmations().confirm());
    // The live interview's own role can still be closed, since that takes no record away. Deleting
    // it was refused above.
    EXPECT_TRUE(actions().toggleRoleOpen(idOf(role)));
    // This folder doesn't hold the live interview, so the guard lets it go, unlike the one asked
    // about above.
    EXPECT_TRUE(actions().requestDeleteFolder(idOf(spare)));
    EXPECT_TRUE(confirmations().confirm());

    // Once it stops, it can go.
    stopLive(*live);
    EXPECT_FALSE(actions().interviewMenu(idOf(running)).value(QStringLiteral("live")).toBool());
    EXPECT_TRUE(actions().requestDeleteInterview(idOf(running)));
    EXPECT_TRUE(confirmations().confirm());
    EXPECT_TRUE(running->isDeleted());
}

TEST_F(SidebarSections, ABlankFolderNameIsRefusedWithAMessageAndKeepsTheOldName)
{
    InterviewFolder *loops = folder(QStringLiteral("Loops"), home, ada, 1);
    settle();
    actions().renameFolder(idOf(loops));
    FolderSheetViewModel *sheet = sheets().model<FolderSheetViewModel>(sheets().sheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isRename());
    EXPECT_TRUE(sheet->nameMessage().isEmpty());
    // The last one holds a no-break space, which must count as blank like the ordinary ones.
    for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral("\t \u00a0")}) {
        sheet->setName(blank);
        EXPECT_FALSE(sheet->save()) << qPrintable(blank);
        EXPECT_EQ(sheet->nameMessage(), QStringLiteral("A name can't be empty. The old name is kept."));
        EXPECT_EQ(loops->name(), QStringLiteral("Loops"));
    }
    sheet->setName(QStringLiteral("Onsite loops"));
    // Typing a real name takes the message away at once, before the save is tried.
    EXPECT_TRUE(sheet->nameMessage().isEmpty());
    ASSERT_TRUE(sheet->save());
    EXPECT_EQ(loops->name(), QStringLiteral("Onsite loops"));
    EXPECT_EQ(sheets().sheet(), DashboardSheets::Sheet::NoSheet);

    // A new folder says so only once saving was tried.
    actions().newFolder();
    FolderSheetViewModel *fresh = sheets().model<FolderSheetViewModel>(sheets().sheet());
    ASSERT_NE(fresh, nullptr);
    // The new sheet also starts with an empty name, but stays quiet until save() is refused. Its
    // message differs from the one for a rename, as there is no old name to keep.
    EXPECT_TRUE(fresh->nameMessage().isEmpty());
    EXPECT_FALSE(fresh->save());
    EXPECT_EQ(fresh->nameMessage(), QStringLiteral("Enter a name for the folder."));
    fresh->setName(QStringLiteral("Phone screens"));
    ASSERT_TRUE(fresh->save());
    settle();
    // The order also shows that the renamed folder kept its place and the new one was put after
    // it.
    EXPECT_EQ(rowTitles(*actions().folderEntries()),
              (QStringList{QStringLiteral("Onsite loops"), QStringLiteral("Phone screens")}));
}

} // namespace
