// SPDX-License-Identifier: MIT
// The workspace's routing, sheets, delete confirmations, palette commands and scheduled start
// without a window, over a real store file: what each confirmation deletes is read back from
// the file by a second container once the store saved on its own.
#include "DashboardFixture.h"
#include "ShellScreenDriver.h"

#include "CommandPalette.h"
#include "DashboardCommands.h"
#include "DashboardSheets.h"
#include "DeleteConfirmations.h"
#include "FolderSheetViewModel.h"
#include "InboxImportViewModel.h"
#include "InterviewExportSheetModel.h"
#include "OrganizationSheetViewModel.h"
#include "PastInterviewHost.h"
#include "ReviewQueueModel.h"
#include "ReviewQueueScreen.h"
#include "SidebarActions.h"
#include "ScheduledStart.h"
#include "audio/CaptureError.h"
#include "audio/ScreenRecordingPermission.h"
#include "integrations/InboxService.h"
#include "model/Candidate.h"
#include "model/TeamMember.h"
#include "Utilities/UserDefaults.h"

#include <QAbstractItemModelTester>
#include <QSettings>
#include <QSignalSpy>

#include <algorithm>
#include <map>
#include <vector>

using namespace DashboardTest;
using Destination = DashboardViewModel::Destination;
using Screen = DashboardViewModel::DetailScreen;
using Kind = SidebarSelection::Kind;
using Pending = DeleteConfirmations::Pending;
using Sheet = DashboardSheets::Sheet;

namespace {

constexpr auto kOrganizationKey = "velq.selected_organization_name";

// Gives the tests two views from outside the live objects: reopenedStore() reads the store file
// back and storedOrganizationName() reads the settings. seedTwoWorkspaces() fills both
// organizations with records of the same shape, so that a deletion in one can be checked against
// the untouched other.
class DashboardDialogs : public DashboardFixture
{
protected:
    /// What the store file holds, by record class, read by a container of its own.
    using Stored = std::map<QString, QStringList>;
    // Reduces the file to sorted name lists by record class, so that two snapshots can be compared
    // with ==. Sorting removes the fetch order from the comparison, and since these are lists
    // rather than sets, a lost or doubled record of the same name still shows.
    Stored reopenedStore()
    {
        // The deletions are written by the store's own saving, after its quiet period.
        time.advance(std::chrono::seconds(3));
        // Nothing here calls save(). If the store's own saving had not run within the three
        // seconds of test time, this fails, instead of the comparison later blaming the deletion.
        EXPECT_FALSE(context().hasChanges());
        // The container has to live until the lists are built, because the fetched records are
        // read through it. What is returned holds strings, not records, so it may outlive the
        // container.
        auto reopened = ModelContainer::open(storePath());
        ModelContext &c = reopened->mainContext();
        // Shared by the record classes below: the first argument is the fetched list, the second a
        // function that turns a record into its entry.
        const auto names = [](auto records, auto name) {
            QStringList out;
            for (const auto *r : records)
                out << name(r);
            out.sort();
            return out;
        };
        Stored stored;
        stored["organizations"] = names(c.fetch<Organization>(), [](const Organization *o) { return o->name(); });
        stored["roles"] = names(c.fetch<JobPosting>(), [](const JobPosting *p) { return p->title(); });
        stored["candidates"] = names(c.fetch<Candidate>(), [](const Candidate *p) { return p->name(); });
        stored["interviews"] = names(c.fetch<Interview>(), [](const Interview *i) -> QString {
            // An entry includes the interview's links, for example "Home talk for Home role" or
            // "Home filed in Home folder". An interview that survives but loses its folder or role
            // therefore reads differently, and a snapshot catches the change.
            return i->title().value_or(QString()) + (i->folder() ? QStringLiteral(" in ") + i->folder()->name() : QString())
                + (i->jobPosting() ? QStringLiteral(" for ") + i->jobPosting()->title() : QString());
        });
        stored["segments"] = names(c.fetch<TranscriptSegment>(), [](const TranscriptSegment *s) {
            // A segment is listed under its interview's title, so the entry "Home talk" among the
            // segments stands for that interview's transcript. The interview is followed without a
            // check, so a segment left without one must not be in the store.
            return s->interview()->title().value_or(QString());
        });
        stored["folders"] = names(c.fetch<InterviewFolder>(), [](const InterviewFolder *f) { return f->name(); });
        stored["members"] = names(c.fetch<TeamMember>(), [](const TeamMember *m) { return m->name(); });
        return stored;
    }
    static QString storedOrganizationName()
    {
        // The default tells a missing key apart from a stored empty name.
        return UserDefaults::open()->value(QString::fromLatin1(kOrganizationKey), QStringLiteral("<none>")).toString();
    }

    /// Two organizations, each with a role and its candidate, an interview with a transcript,
    /// a folder holding another interview, and a team member.
    void seedTwoWorkspaces()
    {
        // Renamed before it is selected, so that the organization is remembered under "Home", the
        // name the expectations use.
        home->setName(QStringLiteral("Home"));
        auth->selectOrganization(home);
        // Within an organization, "talk" has a role but no folder and "filed" has a folder but no
        // role. Deleting the role or the folder thus touches a different interview each time, and
        // the expected changes do not overlap.
        for (Organization *org : {home, other}) {
            const QString n = org->name();
            JobPosting *role = posting(n + QStringLiteral(" role"), org, ada);
            candidate(n + QStringLiteral(" candidate"), role);
            Interview *talk = interview(n + QStringLiteral(" talk"), org, ada);
            talk->setJobPosting(role);
            addSegment(talk, 1000);
            InterviewFolder *box = folder(n + QStringLiteral(" folder"), org, ada);
            interview(n + QStringLiteral(" filed"), org, ada, 1, box);
            context().insert(new TeamMember({.organization = org, .name = n + QStringLiteral(" member"),
                                             .email = QStringLiteral("m@example.com"), .createdAt = time.now()}));
        }
        // Saved at once so that the first snapshot starts from a file that already holds the seed;
        // settle() then lets the dashboard's lists catch up.
        context().save();
        settle();
    }
};

// --- routing --------------------------------------------------------------------------------

TEST_F(DashboardDialogs, EverySelectionOpensItsScreen)
{
    JobPosting *role = posting(QStringLiteral("Engineer"), home, ada);
    JobPosting *elsewhere = posting(QStringLiteral("Elsewhere"), other, ada);
    Interview *archived = interview(QStringLiteral("Archived"), home, ada, 5, nullptr, true);
    Interview *gone = interview(QStringLiteral("Gone"), home, ada);
    // Taken before the record is deleted, so that a selection can name an interview that no longer
    // exists.
    const PersistentIdentifier goneId = gone->persistentModelID();
    context().deleteRecord(gone);
    settle();
    DashboardViewModel &d = dashboard();

    enum class Live { Idle, Active, Analyzing };
    // Nothing can be unselected, so the case without a selection comes first.
    const struct
    {
        const char *name;
        // std::nullopt means that no jump is made, which leaves the dashboard as it was created.
        std::optional<SidebarSelection> selection;
        Live live;
        Screen screen;
    } cases[] = {
        {"nothing selected", std::nullopt, Live::Idle, Screen::HomeScreen},
        {"home", SidebarSelection{Kind::Home, {}}, Live::Idle, Screen::HomeScreen},
        {"review while live", SidebarSelection{Kind::Review, {}}, Live::Active, Screen::ReviewScreen},
        {"candidates", SidebarSelection{Kind::AllCandidates, {}}, Live::Idle, Screen::CandidatesScreen},
        {"interviews", SidebarSelection{Kind::AllInterviews, {}}, Live::Idle, Screen::InterviewsScreen},
        {"live selected, live", SidebarSelection{Kind::ActiveInterview, {}}, Live::Active, Screen::LiveInterviewScreen},
        {"live selected, idle", SidebarSelection{Kind::ActiveInterview, {}}, Live::Idle, Screen::NoScreen},
        {"live selected, analysing", SidebarSelection{Kind::ActiveInterview, {}}, Live::Analyzing, Screen::AnalyzingScreen},
        {"review while analysing", SidebarSelection{Kind::Review, {}}, Live::Analyzing, Screen::ReviewScreen},
        {"role", SidebarSelection{Kind::JobPosting, role->persistentModelID()}, Live::Idle, Screen::PipelineScreen},
        {"role of another organization", SidebarSelection{Kind::JobPosting, elsewhere->persistentModelID()}, Live::Idle,
         Screen::NoScreen},
        {"archived interview", SidebarSelection{Kind::PastInterview, archived->persistentModelID()}, Live::Idle,
         Screen::PastInterviewScreen},
        {"deleted interview", SidebarSelection{Kind::PastInterview, goneId}, Live::Idle, Screen::NoScreen},
    };
    // Each live state is reached for real: an interview started, stopped, or stopped with
    // the model's answers to its analyses held back.
    Live now = Live::Idle;
    int started = 0;
    // Moves the coordinator from its current state to the wanted one, doing nothing if it is
    // already there. Held-back analyses are finished first, which leads to idle. An analysing
    // state asked for from idle needs two steps, a start and then a stop into the analyses. From
    // active, it needs only the stop.
    const auto reach = [&](Live wanted) {
        if (wanted == now)
            return;
        if (now == Live::Analyzing)
            finishAnalyses(live.get());
        else if (now == Live::Active && wanted == Live::Idle)
            stopLive(*live);
        // Skipped when going from active to analysing, as the interview to stop is already
        // running. The counter gives each started interview its own title.
        if (wanted != Live::Idle && now != Live::Active)
            startLive(interview(QStringLiteral("Live %1").arg(++started), home, ada), live.get());
        if (wanted == Live::Analyzing)
            stopLiveIntoAnalyses(live.get());
        now = wanted;
        settle();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reach(c.live);
        // Confirms that the state was really reached. Without it, a failed start would show up as
        // a wrong screen and point at the routing.
        ASSERT_EQ(live->isActive(), c.live == Live::Active);
        ASSERT_EQ(live->isAnalyzing(), c.live == Live::Analyzing);
        if (c.selection)
            d.jump(*c.selection);
        EXPECT_EQ(d.hasSelection(), c.selection.has_value());
        // The expected screen depends on selection and live state together. The same live
        // selection gives the live screen, nothing or the analysing screen, while Review keeps its
        // own screen whether an interview is running or being analysed.
        EXPECT_EQ(d.detailScreen(), c.screen);
    }
    // The last case is already idle, so this changes nothing today. It keeps held-back analyses
    // from being left at the end if a case is added after it.
    reach(Live::Idle);

    EXPECT_EQ(DashboardViewModel::screenSource(Screen::NoScreen), QString());
}

// --- delete confirmations -------------------------------------------------------------------

enum class Target { HomeTalk, HomeFolder, HomeRole, OtherOrganization, ActiveOrganization };

// One row of the table below. An entry in "removed" or "added" pairs a key of Stored with the
// exact text that reopenedStore() produces, so changing the format of those entries means changing
// the table.
struct DeletionCase
{
    const char *name;
    Target target;
    Pending pending;
    const char *title;
    /// What leaves the store (class, entry) and what reads differently afterwards.
    std::vector<std::pair<const char *, const char *>> removed;
    std::vector<std::pair<const char *, const char *>> added;
    // Expected both as the active organization's name and as the name kept in the settings.
    const char *activeAfter;
};

class DeleteConfirmation : public DashboardDialogs, public ::testing::WithParamInterface<DeletionCase>
{
};

// Builds the expected file content from the snapshot taken before, by applying the row's removals
// and additions, and compares it with the whole file. A record deleted by mistake, in either
// organization, therefore fails the test just as one left behind does.
TEST_P(DeleteConfirmation, DeletesExactlyWhatItNamesAsTheReopenedStoreShows)
{
    const DeletionCase &c = GetParam();
    seedTwoWorkspaces();
    DashboardViewModel &d = dashboard();
    DeleteConfirmations &confirmations = *d.confirmations();
    const Stored before = reopenedStore();

    // Looks the record up anew at each call and passes its identifier as a string. The lists
    // belong to the active organization, Home, so first() gives Home's folder and Home's role. The
    // interview is found by title instead, because Home has two of them.
    const auto ask = [&] {
        switch (c.target) {
        case Target::HomeTalk: confirmations.askToDeleteInterview(context().fetch<Interview>({.predicate = [](const Interview &i) {
                                   return i.title() == QStringLiteral("Home talk");
                               }}).first()->persistentModelID().toString());
            break;
        case Target::HomeFolder: confirmations.askToDeleteFolder(d.lists().folders().first()->persistentModelID().toString()); break;
        case Target::HomeRole: confirmations.askToDeleteRole(d.lists().jobPostings().first()->persistentModelID().toString()); break;
        case Target::OtherOrganization: confirmations.askToDeleteOrganization(other->persistentModelID().toString()); break;
        case Target::ActiveOrganization: confirmations.askToDeleteOrganization(home->persistentModelID().toString()); break;
        }
    };

    // Cancelled: nothing goes, and asking again shows the same confirmation.
    ask();
    ASSERT_EQ(confirmations.pending(), c.pending);
    EXPECT_EQ(confirmations.title(), QString::fromUtf8(c.title));
    EXPECT_FALSE(confirmations.message().isEmpty());
    confirmations.cancel();
    EXPECT_EQ(confirmations.pending(), Pending::Nothing);
    // Taking the snapshot also moves the clock forward and saves, so a deletion that was merely
    // delayed by cancelling would appear here.
    EXPECT_EQ(reopenedStore(), before);
    ask();
    ASSERT_EQ(confirmations.pending(), c.pending);

    // Confirmed: the organization in use is never one that is gone, not even for a moment.
    QList<bool> activeWasDeleted;
    // Samples the state at the moment of each change, since a look at the end would miss a deleted
    // organization that was active briefly. Where the active organization stays the same, the list
    // may remain empty, and the check on it still holds.
    QObject::connect(auth.get(), &AuthService::activeOrganizationChanged, auth.get(), [&] {
        activeWasDeleted << (auth->activeOrganization() && auth->activeOrganization()->isDeleted());
    });
    confirmations.confirm();
    EXPECT_EQ(confirmations.pending(), Pending::Nothing);
    EXPECT_FALSE(activeWasDeleted.contains(true));
    ASSERT_NE(auth->activeOrganization(), nullptr);
    EXPECT_FALSE(auth->activeOrganization()->isDeleted());
    EXPECT_EQ(auth->activeOrganization()->name(), QString::fromUtf8(c.activeAfter));
    EXPECT_EQ(storedOrganizationName(), QString::fromUtf8(c.activeAfter));

    Stored expected = before;
    // removeOne() returns false if the entry was not in the earlier snapshot, so a misspelt
    // expectation fails here. It takes out one occurrence, which keeps the count right where names
    // repeat.
    for (const auto &[kind, entry] : c.removed)
        EXPECT_TRUE(expected[kind].removeOne(QString::fromUtf8(entry))) << kind << " " << entry;
    for (const auto &[kind, entry] : c.added) {
        expected[kind].append(QString::fromUtf8(entry));
        // The snapshot's lists are sorted, so an appended entry must be put in its place before
        // they are compared.
        expected[kind].sort();
    }
    EXPECT_EQ(reopenedStore(), expected);
}

// A changed record appears as one removal and one addition. Deleting the folder takes away "Home
// filed in Home folder" and adds "Home filed": the interview stays, without its folder. Deleting
// the role likewise keeps "Home talk" but drops the role's candidate. An organization takes its
// roles, candidates, interviews, transcripts, folders and members with it, so its rows add
// nothing.
const DeletionCase kDeletions[] = {
    {"interview", Target::HomeTalk, Pending::InterviewDeletion, "Delete Interview?",
     {{"interviews", "Home talk for Home role"}, {"segments", "Home talk"}}, {}, "Home"},
    {"folder", Target::HomeFolder, Pending::FolderDeletion, "Remove this folder?",
     {{"folders", "Home folder"}, {"interviews", "Home filed in Home folder"}}, {{"interviews", "Home filed"}}, "Home"},
    {"role", Target::HomeRole, Pending::RoleDeletion, "Remove this role?",
     {{"roles", "Home role"}, {"candidates", "Home candidate"}, {"interviews", "Home talk for Home role"}},
     {{"interviews", "Home talk"}}, "Home"},
    {"other organization", Target::OtherOrganization, Pending::OrganizationDeletion, "Remove this organization?",
     {{"organizations", "Northwind"}, {"roles", "Northwind role"}, {"candidates", "Northwind candidate"},
      {"interviews", "Northwind talk for Northwind role"}, {"interviews", "Northwind filed in Northwind folder"},
      {"segments", "Northwind talk"}, {"folders", "Northwind folder"}, {"members", "Northwind member"}},
     {}, "Home"},
    {"active organization", Target::ActiveOrganization, Pending::OrganizationDeletion, "Remove this organization?",
     {{"organizations", "Home"}, {"roles", "Home role"}, {"candidates", "Home candidate"},
      {"interviews", "Home talk for Home role"}, {"interviews", "Home filed in Home folder"}, {"segments", "Home talk"},
      {"folders", "Home folder"}, {"members", "Home member"}, {"members", "Ada Lovelace"}},
     {}, "Northwind"},
};

// Turns a row's description into a valid test name, as GoogleTest allows no spaces there: "other
// organization" becomes "other_organization". The names must stay distinct after the replacement.
INSTANTIATE_TEST_SUITE_P(Records, DeleteConfirmation, ::testing::ValuesIn(kDeletions), [](const auto &info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST_F(DashboardDialogs, DeletingTheActiveOrganizationChoosesTheFirstOtherByOrderOrNone)
{
    DeleteConfirmations &confirmations = *dashboard().confirmations();
    other->setName(QStringLiteral("Second"));
    // This organization existed before First and Middle are made below, yet gets the highest
    // order. Choosing the successor by age would therefore pick it and fail.
    other->setSortOrder(2);
    organization(QStringLiteral("First"))->setSortOrder(0);
    organization(QStringLiteral("Middle"))->setSortOrder(1);
    // Home shares order 0 with First. The choice has to leave out the organization being deleted,
    // or the tie could bring Home back.
    home->setSortOrder(0);
    auth->selectOrganization(home);

    // The one of the lowest order takes over.
    confirmations.askToDelete(home);
    confirmations.confirm();
    ASSERT_NE(auth->activeOrganization(), nullptr);
    EXPECT_EQ(auth->activeOrganization()->name(), QStringLiteral("First"));
    EXPECT_EQ(storedOrganizationName(), QStringLiteral("First"));

    // Down to the last one: then none is active and no name is remembered.
    for (const char *name : {"First", "Middle", "Second"}) {
        // Deletes whichever organization is active on each pass: First hands over to Middle (order
        // 1), Middle to Second (order 2), and Second has no successor. The name in the loop says
        // which one should be going.
        confirmations.askToDelete(auth->activeOrganization());
        confirmations.confirm();
        if (QString::fromLatin1(name) != QLatin1String("Second")) {
            ASSERT_NE(auth->activeOrganization(), nullptr) << name;
            EXPECT_FALSE(auth->activeOrganization()->isDeleted());
        }
    }
    EXPECT_EQ(auth->activeOrganization(), nullptr);
    // The default comes back, so the key was removed rather than left at "Second", a name that no
    // longer belongs to an organization.
    EXPECT_EQ(storedOrganizationName(), QStringLiteral("<none>"));
    EXPECT_TRUE(reopenedStore()["organizations"].isEmpty());
}

TEST_F(DashboardDialogs, ConfirmationsWaitInOrderAndSpeakTheInterfaceLanguage)
{
    seedTwoWorkspaces();
    DashboardViewModel &d = dashboard();
    DeleteConfirmations &confirmations = *d.confirmations();
    Interview *talk = d.lists().interviews().first();
    JobPosting *role = d.lists().jobPostings().first();
    // The role is asked about first and the interview second, yet the interview's confirmation is
    // the one shown. Which waiting request comes first depends on its kind, not on the order of
    // asking.
    confirmations.askToDelete(role);
    confirmations.askToDelete(talk);
    EXPECT_EQ(confirmations.pending(), Pending::InterviewDeletion);
    {
        // The request was made in English, so a Russian title here shows that the text is produced
        // when read, not when asked. Once the block ends the language is restored and the title is
        // English again.
        ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
        EXPECT_EQ(confirmations.title(), QStringLiteral("Удалить собеседование?"));
        EXPECT_EQ(confirmations.message(), DeleteConfirmations::interviewMessage());
    }
    EXPECT_EQ(confirmations.title(), DeleteConfirmations::interviewTitle());
    confirmations.cancel();
    // Cancelling withdrew just the interview's request; the role's had been waiting behind it and
    // now takes its place.
    EXPECT_EQ(confirmations.pending(), Pending::RoleDeletion);
    EXPECT_FALSE(talk->isDeleted());
    confirmations.confirm();
    EXPECT_TRUE(role->isDeleted());
    EXPECT_FALSE(talk->isDeleted());

    // Identifiers of nothing in the workspace ask nothing.
    confirmations.askToDeleteRole(QStringLiteral("JobPosting/999"));
    confirmations.askToDeleteInterview(QString());
    confirmations.askToDeleteOrganization(QStringLiteral("Organization/999"));
    EXPECT_EQ(confirmations.pending(), Pending::Nothing);
}

// --- sheets ---------------------------------------------------------------------------------

TEST_F(DashboardDialogs, SheetsFollowTheirValuesAndClosingResetsOnlyTheShownOne)
{
    InterviewFolder *loops = folder(QStringLiteral("Loops"), home, ada);
    InterviewFolder *phone = folder(QStringLiteral("Phone"), home, ada);
    settle();
    DashboardViewModel &d = dashboard();
    DashboardSheets &sheets = *d.sheets();
    // A selection other than the initial one, so that the check at the end can tell "left alone"
    // from "reset to Home".
    d.pickDestination(Destination::Review);
    EXPECT_EQ(sheets.sheet(), Sheet::NoSheet);
    EXPECT_EQ(sheets.source(), QString());

    // A rename sheet for one folder, then for another: a fresh model for each.
    sheets.open(Sheet::RenameFolder, loops->persistentModelID().toString());
    ASSERT_EQ(sheets.sheet(), Sheet::RenameFolder);
    EXPECT_EQ(sheets.source(), QStringLiteral("FolderSheet.qml"));
    ASSERT_NE(sheets.model<FolderSheetViewModel>(sheets.sheet()), nullptr);
    EXPECT_EQ(sheets.model<FolderSheetViewModel>(sheets.sheet())->name(), QStringLiteral("Loops"));
    EXPECT_EQ(sheets.sheetModel(), sheets.model<FolderSheetViewModel>(sheets.sheet()));
    // Opening the same kind of sheet for another record replaces the value at once, with no close
    // in between. The model has to be rebuilt with it, or the sheet would still show "Loops" and
    // rename the wrong folder.
    sheets.open(Sheet::RenameFolder, phone->persistentModelID().toString());
    ASSERT_NE(sheets.model<FolderSheetViewModel>(sheets.sheet()), nullptr);
    EXPECT_EQ(sheets.model<FolderSheetViewModel>(sheets.sheet())->name(), QStringLiteral("Phone"));

    // A second value waits behind the first; saving the folder closes only its sheet.
    sheets.open(Sheet::NewOrganization);
    // A request of a different kind does not push out the sheet on show. It is kept, and appears
    // without a second open() once the rename sheet has gone.
    EXPECT_EQ(sheets.sheet(), Sheet::RenameFolder);
    sheets.model<FolderSheetViewModel>(sheets.sheet())->setName(QStringLiteral("Phone screens"));
    // A successful save() closes the sheet through the model, so no close() is needed here.
    // Calling one as well would close the organization sheet that comes next.
    EXPECT_TRUE(sheets.model<FolderSheetViewModel>(sheets.sheet())->save());
    EXPECT_EQ(phone->name(), QStringLiteral("Phone screens"));
    EXPECT_EQ(sheets.record(Sheet::RenameFolder), nullptr);
    EXPECT_EQ(sheets.sheet(), Sheet::NewOrganization);
    EXPECT_EQ(sheets.source(), QStringLiteral("OrganizationSheet.qml"));
    ASSERT_NE(sheets.model<OrganizationSheetViewModel>(Sheet::NewOrganization), nullptr);
    EXPECT_EQ(sheets.sheetModel(), sheets.model<OrganizationSheetViewModel>(Sheet::NewOrganization));
    EXPECT_FALSE(sheets.model<OrganizationSheetViewModel>(Sheet::NewOrganization)->isEditing());
    sheets.close();
    EXPECT_FALSE(sheets.isAsked(Sheet::NewOrganization));

    // The new-role sheet closes by withdrawing its request.
    d.navigation()->openSheet(Sheet::NewJobPosting);
    // The same sheet state is reached through the dashboard's navigation object as through open(),
    // so close() works for both.
    EXPECT_EQ(sheets.sheet(), Sheet::NewJobPosting);
    sheets.close();
    EXPECT_FALSE(sheets.isAsked(Sheet::NewJobPosting));

    // A new folder: an empty sheet that makes a folder of the workspace.
    sheets.open(Sheet::NewFolder);
    ASSERT_EQ(sheets.sheet(), Sheet::NewFolder);
    // The same view model class serves new folders and renames; this tells which of the two it was
    // built for.
    EXPECT_FALSE(sheets.model<FolderSheetViewModel>(sheets.sheet())->isRename());
    sheets.model<FolderSheetViewModel>(sheets.sheet())->setName(QStringLiteral("Onsites"));
    EXPECT_TRUE(sheets.model<FolderSheetViewModel>(sheets.sheet())->save());
    EXPECT_EQ(sheets.sheet(), Sheet::NoSheet);
    settle();
    // Loops, the renamed Phone screens and the new Onsites. The lists are brought up to date by
    // settle(), so it must come before the count.
    EXPECT_EQ(titles(d.lists().folders()).size(), 3);

    // Closing any sheet left the selection and the other values alone.
    EXPECT_EQ(d.selectionKind(), Destination::Review);
    EXPECT_FALSE(d.showNewInterview());
    EXPECT_FALSE(d.showCommandPalette());
}

TEST_F(DashboardDialogs, EveryWayInOpensTheExportSheetOfItsInterview)
{
    Interview *first = interview(QStringLiteral("Screen"), home, ada, 5);
    Interview *second = interview(QStringLiteral("Onsite"), home, ada, 1);
    settle();
    DashboardViewModel &d = dashboard();
    DashboardSheets &sheets = *d.sheets();
    // Checks the chain from the shown kind through the QML file and the model to the interview.
    // The order matters: the model pointer is tested before it is followed, so a missing model
    // makes this false instead of crashing.
    const auto shownFor = [&](Interview *expected) {
        return sheets.sheet() == Sheet::ExportInterview && sheets.source() == QStringLiteral("InterviewExportSheet.qml")
               && sheets.model<InterviewExportSheetModel>(Sheet::ExportInterview) && sheets.sheetModel() == sheets.model<InterviewExportSheetModel>(Sheet::ExportInterview)
               && sheets.model<InterviewExportSheetModel>(Sheet::ExportInterview)->interview() == expected;
    };

    // The sidebar row's "Export Transcript...".
    d.sidebarActions()->exportInterview(first->persistentModelID().toString());
    EXPECT_TRUE(shownFor(first));
    // Cancelling on the model closes the sheet and clears the record behind it. Otherwise the next
    // open could still refer to the first interview.
    sheets.model<InterviewExportSheetModel>(Sheet::ExportInterview)->cancel();
    EXPECT_EQ(sheets.sheet(), Sheet::NoSheet);
    EXPECT_EQ(sheets.record(Sheet::ExportInterview), nullptr);

    // The palette offers the export only while a finished interview is on screen, for that one.
    d.pickDestination(Destination::Review);
    // Rebuilds the commands at each call, because what is offered depends on the present
    // selection. The match is returned as a copy, since the list it came from ends with the call.
    const auto exportCommand = [&]() -> std::optional<DashboardCommand> {
        for (const DashboardCommand &c : dashboardCommands(d)) {
            if (c.id == QStringLiteral("export-interview"))
                return c;
        }
        return std::nullopt;
    };
    EXPECT_FALSE(exportCommand());
    d.navigate(SidebarSelection{Kind::PastInterview, second->persistentModelID()});
    settle();
    const std::optional<DashboardCommand> command = exportCommand();
    ASSERT_TRUE(command);
    // Run directly, not through the palette, so the sheet is there at once and needs no settle().
    command->action();
    EXPECT_TRUE(shownFor(second));
    sheets.close();

    // The finished interview's own export button.
    PastInterviewHost host;
    // The host takes its interview from the navigation's selection. The second interview is still
    // selected from the palette step, so a detail must exist for it.
    host.setNavigation(d.navigation());
    ASSERT_NE(host.detail(), nullptr);
    EXPECT_EQ(host.detail()->interview(), second);
    host.detail()->exportInterview();
    EXPECT_TRUE(shownFor(second));
}

TEST_F(DashboardDialogs, TheReviewScreensImportButtonOpensTheInboxSheetWithTheActiveRoles)
{
    JobPosting *backend = posting(QStringLiteral("Backend Engineer"), home, ada, 2);
    JobPosting *closed = posting(QStringLiteral("Designer"), home, ada, 1);
    // Made inactive so that it must be missing from the role options later.
    closed->setIsActive(false);
    settle();
    DashboardViewModel &d = dashboard();
    DashboardSheets &sheets = *d.sheets();
    d.pickDestination(Destination::Review);
    ReviewQueueScreen review;
    review.setNavigation(d.navigation());
    ASSERT_NE(review.queue(), nullptr);

    // Without the app's inbox service there is no sheet to show.
    review.queue()->importEmail();
    EXPECT_EQ(sheets.sheet(), Sheet::NoSheet);

    QSettings stored(dir.filePath(QStringLiteral("inbox.ini")), QSettings::IniFormat);
    // A random service name gives each run entries of its own, so stored tokens of another run or
    // of the installed app are neither read nor overwritten.
    KeychainService mailKeys(QStringLiteral("com.velq.ai.test.inbox.%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
    InboxTokenStore tokens(mailKeys, stored);
    InboxService inbox(tokens, context(), nullptr);
    // The sheets now refer to a local of this test. The dashboard belongs to the fixture and
    // outlives it, so the reference is taken back in the last line of the test.
    sheets.setInboxService(&inbox);
    review.queue()->importEmail();
    ASSERT_EQ(sheets.sheet(), Sheet::InboxImport);
    EXPECT_EQ(sheets.source(), QStringLiteral("InboxImportSheet.qml"));
    InboxImportViewModel *sheet = sheets.model<InboxImportViewModel>(Sheet::InboxImport);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheets.sheetModel(), sheet);
    // "All roles" comes first at index 0, which makes the Backend Engineer role index 1, the value
    // selected below.
    EXPECT_EQ(sheet->roleOptions(), (QStringList{QStringLiteral("All roles"), QStringLiteral("Backend Engineer")}))
        << "the workspace's active roles only";

    // A pasted application imported into the role closes the sheet.
    sheet->setSelectedRoleIndex(1);
    sheet->setFromHeader(QStringLiteral("Grace Park <grace.park@example.com>"));
    ASSERT_TRUE(sheet->importPasted());
    EXPECT_EQ(sheets.sheet(), Sheet::NoSheet);
    const QList<Candidate *> inRole = backend->candidates();
    // Finds the candidate by the address taken out of the "Name <address>" header. Counting
    // instead of searching also catches an import that added the same person twice.
    EXPECT_EQ(std::count_if(inRole.begin(), inRole.end(),
                            [](const Candidate *c) { return c->email() == QStringLiteral("grace.park@example.com"); }),
              1);
    sheets.setInboxService(nullptr);
}

// --- command palette ------------------------------------------------------------------------

TEST_F(DashboardDialogs, PaletteFiltersByTitleSubtitleAndKeywords)
{
    JobPosting *noDepartment = posting(QStringLiteral("Data Wrangler"), home, ada, 1);
    noDepartment->setDepartment(std::nullopt);
    // Twelve roles in this organization, ordered by the last argument: Data Wrangler (1), then
    // Role 0 to Role 10 (10 to 20). The palette takes the first eight, which ends the list at Role
    // 6 and gives 9 + 8 = 17 commands.
    for (int i = 0; i < 11; ++i)
        posting(QStringLiteral("Role %1").arg(i), home, ada, 10 + i);
    posting(QStringLiteral("Elsewhere"), other, ada);
    settle();
    DashboardViewModel &d = dashboard();

    const QList<DashboardCommand> all = dashboardCommands(d);
    ASSERT_EQ(all.size(), 17) << "nine fixed commands and the first eight roles";
    EXPECT_EQ(all.first().id, QStringLiteral("home"));
    EXPECT_EQ(all.at(9).title, QStringLiteral("Open Data Wrangler"));
    // A role without a department has an empty subtitle rather than some substitute text.
    EXPECT_EQ(all.at(9).subtitle, QString());
    EXPECT_EQ(all.last().title, QStringLiteral("Open Role 6"));

    const auto ids = [&](const QString &query) {
        QStringList out;
        for (const DashboardCommand &c : CommandPalette::filtered(all, query))
            out << c.id;
        return out;
    };
    // The eight commands after the nine fixed ones, used as the expected result for queries that
    // match every role shown.
    const QStringList roles = [&] {
        QStringList out;
        for (const DashboardCommand &c : all.mid(9))
            out << c.id;
        return out;
    }();
    const struct
    {
        // The rows cover how a query is read. Spaces around it and letter case do not count, so "
        // REVIEW " finds one command and a blank query finds them all. "resume" finds a command by
        // its meaning, and "new-org" finds nothing, because identifiers are not searched.
        const char *query;
        QStringList expected;
    } cases[] = {
        {"", ids(QString())},
        {"   ", ids(QString())},
        {"  REVIEW ", {QStringLiteral("review")}},
        {"resume", {QStringLiteral("add-candidate")}},
        {"session", {QStringLiteral("interviews"), QStringLiteral("new-interview")}},
        {"pipeline", QStringList{QStringLiteral("new-job")} + roles},
        {"wrangler", {roles.first()}},
        {"new-org", {}},
        {"nothing like this", {}},
    };
    // The blank queries are compared with the result of an empty one, so that result has to be
    // shown complete first. Otherwise, a filter that dropped commands would agree with itself.
    EXPECT_EQ(ids(QString()).size(), all.size());
    for (const auto &c : cases)
        EXPECT_EQ(ids(QString::fromUtf8(c.query)), c.expected) << c.query;

    // Russian titles, English keywords; a live interview comes first.
    ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
    startLive(interview(QStringLiteral("Live"), home, ada), live.get());
    const QList<DashboardCommand> withLive = dashboardCommands(d);
    // The command for the running interview is put in front of the 17 and moves the others down by
    // one: Data Wrangler is now at 10 instead of 9. The English word "pipeline" still finds the
    // new-role command and eight roles, nine in all, although the titles are Russian.
    ASSERT_EQ(withLive.size(), 18);
    EXPECT_EQ(withLive.first().id, QStringLiteral("active-interview"));
    EXPECT_EQ(withLive.at(10).title, QStringLiteral("Открыть Data Wrangler"));
    EXPECT_EQ(CommandPalette::filtered(withLive, QStringLiteral("pipeline")).size(), 9);
}

TEST_F(DashboardDialogs, PaletteRunsTheHighlightedCommandAfterClosing)
{
    JobPosting *role = posting(QStringLiteral("Engineer"), home, ada);
    settle();
    DashboardViewModel &d = dashboard();
    CommandPalette &palette = *d.palette();
    // Checks the model's row signals and indexes at every change during the test. In fatal mode, a
    // violation aborts the run instead of being logged.
    QAbstractItemModelTester tester(&palette, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&palette, &QAbstractItemModel::modelReset);
    // Collects the highlighted rows as a view would see them, through the model's data. Comparing
    // the whole list catches a second row left highlighted, which highlightedRow() alone could not
    // show.
    const auto highlighted = [&] {
        QList<int> rows;
        for (int row = 0; row < palette.rowCount(); ++row) {
            if (palette.data(palette.index(row), CommandPalette::HighlightedRole).toBool())
                rows << row;
        }
        return rows;
    };
    d.pickDestination(Destination::Review);

    d.setShowCommandPalette(true);
    EXPECT_EQ(palette.query(), QString());
    EXPECT_EQ(palette.highlightedRow(), 0);
    // Nine fixed commands and one role.
    EXPECT_EQ(palette.rowCount(), 10);

    // Typing narrows and puts the highlight on the first row; arrows move it within the rows.
    // The rows that stay are the same rows: what the view holds of them follows them.
    palette.moveHighlight(2);
    // A persistent index follows its row only if the model reports removed and moved rows
    // properly. After filtering it must point to row 0, where Review now stands; a reset of the
    // model would have made it invalid.
    const QPersistentModelIndex review = palette.index(int(palette.shownIds().indexOf(QStringLiteral("review"))));
    palette.setQuery(QStringLiteral("open"));
    EXPECT_EQ(palette.shownIds(), (QStringList{QStringLiteral("review"), QStringLiteral("candidates"),
                                               QStringLiteral("interviews"), QStringLiteral("new-interview"),
                                               QStringLiteral("job-") + role->persistentModelID().toString()}));
    EXPECT_EQ(review.row(), 0);
    EXPECT_EQ(highlighted(), QList<int>{0});
    // Five rows are left, so a step of ten stops at the last one, row 4. Going up one and down one
    // then returns to row 4, the role that Return is to open.
    palette.moveHighlight(10);
    EXPECT_EQ(palette.highlightedRow(), 4);
    EXPECT_EQ(highlighted(), QList<int>{4});
    palette.moveHighlight(-1);
    palette.moveHighlight(1);

    // Return: the palette closes first, the command runs on the next turn of the loop.
    QList<bool> paletteOpenWhenSelected;
    // Notes whether the palette was still open at the moment the selection changed. A single
    // "false" shows both that it had closed by then and that the selection changed just once.
    QObject::connect(&d, &DashboardViewModel::selectionChanged, &d,
                     [&] { paletteOpenWhenSelected << d.showCommandPalette(); });
    palette.runHighlighted();
    EXPECT_FALSE(d.showCommandPalette());
    // Still the old selection: the command has been put off to the next turn of the event loop,
    // and settle() lets it run.
    EXPECT_EQ(d.selectionKind(), Destination::Review);
    settle();
    EXPECT_EQ(d.selectionKind(), Destination::JobPosting);
    EXPECT_EQ(d.previousSelection(), (SidebarSelection{Kind::Review, {}}));
    EXPECT_EQ(paletteOpenWhenSelected, QList<bool>{false});

    // Opened again: afresh. No rows: Return does nothing.
    d.setShowCommandPalette(true);
    EXPECT_EQ(palette.query(), QString());
    palette.setQuery(QStringLiteral("zzz"));
    EXPECT_EQ(palette.rowCount(), 0);
    // With no rows there is no highlight. runHighlighted() must then do nothing, not even close
    // the palette, so a mistyped query can still be corrected.
    EXPECT_EQ(palette.highlightedRow(), -1);
    palette.runHighlighted();
    EXPECT_TRUE(d.showCommandPalette());

    // A fixed destination keeps the way back; a creation command opens its sheet.
    palette.setQuery(QStringLiteral("home"));
    palette.runRow(0);
    settle();
    EXPECT_EQ(d.selectionKind(), Destination::Home);
    // The role was selected in between, but the way back from Home leads to Review and not to the
    // role.
    EXPECT_EQ(d.previousSelection(), (SidebarSelection{Kind::Review, {}}));
    d.setShowCommandPalette(true);
    palette.setQuery(QStringLiteral("folder"));
    palette.runRow(0);
    settle();
    // The spy has been counting since the palette was first opened, so the zero covers filtering,
    // clearing and reopening alike. A reset would make a view drop its state and rebuild its rows.
    EXPECT_EQ(d.sheets()->sheet(), Sheet::NewFolder);    EXPECT_EQ(resets.count(), 0) << "the rows change in place, never all at once";
}

// --- scheduled start ------------------------------------------------------------------------

QCoro::Task<void> refuseMicrophone()
{
    throw CaptureError::microphonePermissionDenied();
    // Not reached, but needed: it makes this function a coroutine. The exception is then kept in
    // the task and raised where the task is awaited, instead of being thrown straight out of the
    // call.
    co_return;
}

QCoro::Task<void> refuseSystemAudio()
{
    throw CaptureError::permissionDenied();
    // Turns the function into a coroutine, as in the refusal above, so that the error arrives
    // through the awaited task.
    co_return;
}

QCoro::Task<void> refuseMicrophoneLater(Sleeper *sleeper)
{
    // Suspends for five seconds of the sleeper's time before refusing, which leaves a start
    // hanging for as long as the test wants. The co_await already makes this a coroutine, so no
    // co_return is needed.
    co_await sleeper->sleep(std::chrono::seconds(5));
    throw CaptureError::microphonePermissionDenied();
}

class ScheduledStartTest : public DashboardDialogs
{
protected:
    void SetUp() override
    {
        DashboardDialogs::SetUp();
        config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    }
    // Makes a pending interview with the given audio mode, saved and visible to the dashboard so
    // that a start can find it by its identifier. The mode is a raw string and may be empty, which
    // one of the cases uses.
    Interview *scheduled(const QString &mode)
    {
        Interview *i = interview(QStringLiteral("Scheduled with Grace"), home, ada);
        i->setStatus(InterviewStatus::Pending);
        i->setPreferredAudioModeRaw(mode);
        context().save();
        settle();
        return i;
    }
};

TEST_F(ScheduledStartTest, AFailedStartShowsItsTextWithTheButtonsItCallsFor)
{
    const struct
    {
        const char *mode;
        // A plain function pointer, called anew for each permission request, because a task stands
        // for a single run.
        QCoro::Task<void> (*refuse)();
        bool privacy, microphone, relaunch;
    } cases[] = {
        {"microphone", refuseMicrophone, false, true, false},
        {"", refuseSystemAudio, true, false, true},
        {"system", refuseSystemAudio, true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        InterviewCoordinator::CaptureGate gate;
        // Both permissions refuse with the same error, so the start fails whichever of them the
        // mode asks for. The pointer is copied into the lambda, since the gate stays with the
        // coordinator after this pass of the loop.
        gate.ensureMicrophonePermission = [refuse = c.refuse](QString) { return refuse(); };
        gate.ensureScreenCapturePermission = [refuse = c.refuse](QString) { return refuse(); };
        live->setCaptureGate(gate);
        Interview *record = scheduled(QString::fromLatin1(c.mode));
        ScheduledStart &start = *dashboard().scheduledStart();
        start.startInterview(record->persistentModelID().toString());
        // The refusal comes through an awaited task, so the start may not have ended when
        // startInterview() returns. The alert is checked once it has.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !start.isStarting(); }));
        ASSERT_TRUE(start.alertVisible());
        // The expected text comes from the same function the app uses for capture errors, so the
        // test checks that the right error got through and not its exact wording. The temporary
        // errors behind the casts live until the call is over.
        const QString expected = ScreenRecordingPermission::userFacingCaptureError(
            QString::fromLatin1(c.mode) == QLatin1String("microphone")
                ? static_cast<const std::exception &>(CaptureError::microphonePermissionDenied())
                : static_cast<const std::exception &>(CaptureError::permissionDenied()));
        EXPECT_EQ(start.alertMessage(), expected);
        EXPECT_EQ(start.alertTitle(), QStringLiteral("Couldn’t start interview"));
        EXPECT_EQ(start.showsPrivacySettingsButton(), c.privacy);
        EXPECT_EQ(start.showsMicrophoneSettingsButton(), c.microphone);
        EXPECT_EQ(start.showsRelaunchButton(), c.relaunch);
        EXPECT_EQ(record->status(), InterviewStatus::Pending) << "the record is left as it was";
        EXPECT_FALSE(live->isActive());
        start.dismiss();
        EXPECT_FALSE(start.alertVisible());
        // Without an error the message falls back to a fixed text, so this also shows that the
        // previous error was dropped and not merely hidden.
        EXPECT_EQ(start.alertMessage(), QStringLiteral("Unknown error"));
    }
}

TEST_F(ScheduledStartTest, TheAlertsButtonsFollowItsWordsAndEachClosesIt)
{
    ScheduledStart &start = *dashboard().scheduledStart();
    int relaunches = 0;
    // An empty directory as the one search path means that no sound settings program can be found,
    // whatever is installed on the machine. The relaunch is replaced by a counter, which keeps the
    // test process from restarting itself.
    QTemporaryDir noPrograms;
    start.setSettings({.soundSettingsSearchPaths = {noPrograms.path()}, .relaunch = [&] { ++relaunches; }});
    const struct
    {
        // The buttons follow from the message alone. The capitals in the second row show that
        // letter case does not count, and the last row that a Russian message is recognised as
        // well. A text with no known phrase gets no recovery button.
        const char *text;
        bool privacy, microphone, relaunch;
    } cases[] = {
        {"The network is down.", false, false, false},
        {"Open PRIVACY_MICROPHONE please", false, true, false},
        {"… before capture can start.", true, false, true},
        {"Разрешите запись экрана и перезапустите VELQ", true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Set again without dismissing the alert before, so the buttons of one message must not
        // carry over to the next.
        start.setError(QString::fromUtf8(c.text));
        EXPECT_EQ(start.alertMessage(), QString::fromUtf8(c.text));
        EXPECT_EQ(start.showsPrivacySettingsButton(), c.privacy);
        EXPECT_EQ(start.showsMicrophoneSettingsButton(), c.microphone);
        EXPECT_EQ(start.showsRelaunchButton(), c.relaunch);
    }
    start.relaunch();
    EXPECT_EQ(relaunches, 1);
    EXPECT_FALSE(start.alertVisible());
    // No sound settings to open: the alert says what to check by hand instead.
    start.setError(QStringLiteral("Microphone access was denied."));
    start.openMicrophoneSettings();
    // openMicrophoneSettings() would normally close the alert. With nothing to open, it has to
    // stay up with the new text, or the user would get no answer to the click.
    ASSERT_TRUE(start.alertVisible());
    EXPECT_TRUE(start.alertMessage().startsWith(QStringLiteral("No sound settings could be opened.")));
}

TEST_F(ScheduledStartTest, AStartWhileAnotherIsUnderWayStartsNothingAndSaysSo)
{
    Sleeper *sleeper = &time;
    InterviewCoordinator::CaptureGate gate;
    // The lambda is not a coroutine itself: it passes the pointer on as an argument, which is
    // stored with the coroutine. A capture used after the suspension could be gone if the lambda
    // had been destroyed by then.
    gate.ensureMicrophonePermission = [sleeper](QString) { return refuseMicrophoneLater(sleeper); };
    live->setCaptureGate(gate);
    Interview *first = scheduled(QStringLiteral("microphone"));
    Interview *second = scheduled(QStringLiteral("microphone"));
    second->setTitle(QStringLiteral("Second"));
    ScheduledStart &start = *dashboard().scheduledStart();

    // The first start waits on its permission; a second one meanwhile is refused at once.
    start.startInterview(first->persistentModelID().toString());
    ASSERT_TRUE(start.isStarting());
    // The coordinator already holds the first interview while its permission is pending. The
    // second start has to be refused because of that, without replacing it.
    ASSERT_EQ(live->currentInterview(), first);
    start.startInterview(second->persistentModelID().toString());
    ASSERT_TRUE(start.alertVisible());
    EXPECT_TRUE(start.alertMessage().startsWith(QStringLiteral("Another interview is starting")));
    // Waiting is the remedy here, so the alert offers no way to settings and no relaunch.
    EXPECT_FALSE(start.showsPrivacySettingsButton() || start.showsMicrophoneSettingsButton() || start.showsRelaunchButton());
    EXPECT_EQ(live->currentInterview(), first) << "the first start keeps its record";
    EXPECT_EQ(second->status(), InterviewStatus::Pending);
    // Clears the refusal of the second start, so that the alert seen below can come only from the
    // first one failing.
    start.dismiss();

    // The first start then fails on its own and says why.
    time.advance(std::chrono::seconds(6));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !start.isStarting(); }));
    EXPECT_TRUE(start.alertVisible());
    EXPECT_TRUE(start.showsMicrophoneSettingsButton());

    // A running interview refuses a start the same way, and so does its stop and analyses.
    start.dismiss();
    // An empty gate takes away the refusing permission; with it still in place, the start on the
    // next line would wait on the clock and fail again.
    live->setCaptureGate({});
    startLive(first, live.get());
    start.startInterview(second->persistentModelID().toString());
    EXPECT_TRUE(start.alertMessage().startsWith(QStringLiteral("Another interview is starting")));
    // The refusal is immediate: no start is left under way, and the second interview can still be
    // started later because it stays pending.
    EXPECT_FALSE(start.isStarting());
    EXPECT_EQ(second->status(), InterviewStatus::Pending);
}

} // namespace
