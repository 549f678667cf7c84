// SPDX-License-Identifier: MIT
#include "SidebarActions.h"

#include "DeleteConfirmations.h"
#include "LiveGuard.h"
#include "ScopedRecordLists.h"
#include "SidebarSectionRows.h"
#include "SidebarViewModel.h"
#include "TextPicker.h"
#include "WorkspaceNavigation.h"
#include "auth/AuthService.h"
#include "export/DataManagement.h"
#include "live/InterviewCoordinator.h"
#include "model/ChangeSet.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/User.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"

#include <algorithm>

// Takes record ids from the menus, looks the records up afresh, and either edits them or passes
// the request to the navigation or the delete confirmation. Edits that could disturb a live
// interview ask liveReason first; the outcome lands in the shared message through refuse or done.
// In the other direction, signals from the sidebar, the store, the auth service and the language
// picker rebuild or refresh the row models. The row models must exist before the constructor's
// closing rebuilds, which fill them because the signals report only later changes.
SidebarActions::SidebarActions(SidebarViewModel &sidebar, WorkspaceNavigation &navigation,
                               DeleteConfirmations &confirmations, AuthService &auth,
                               InterviewCoordinator &coordinator, ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_sidebar(sidebar)
    , m_navigation(navigation)
    , m_confirmations(confirmations)
    , m_auth(auth)
    , m_coordinator(coordinator)
    , m_context(&context)
    , m_clock(&Clock::system())
    , m_folderEntries(new FolderEntryRows(this))
    , m_folderChoices(new FolderEntryRows(this))
    , m_organizations(new OrganizationRows(this))
{
    // The folder rows are rebuilt from the new snapshot first; the recent count is worked out from
    // it on demand, so a signal is enough.
    connect(&m_sidebar, &SidebarViewModel::snapshotChanged, this, [this] {
        rebuildFolderEntries();
        Q_EMIT recentChanged();
    });
    connect(&m_sidebar, &SidebarViewModel::sectionsChanged, this, &SidebarActions::recentChanged);
    connect(&context, &ModelContext::didChange, this, &SidebarActions::storeChanged);
    // The label, icon and hue are read from the active organization when asked, so switching needs
    // only this signal.
    connect(&m_auth, &AuthService::activeOrganizationChanged, this, &SidebarActions::organizationChanged);
    // A deletion refused by the confirmation (the interview started meanwhile) is told here.
    connect(&m_confirmations, &DeleteConfirmations::refused, this, &SidebarActions::refuse);
    connect(&m_auth, &AuthService::currentUserChanged, this, &SidebarActions::rebuildOrganizations);
    // A new language leaves the records as they are, so setting the lists again would find them
    // equal and announce nothing. The rows are therefore refreshed explicitly, and the label is
    // announced because its fallback text is translated.
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, [this] {
        m_folderEntries->refreshAll();
        m_organizations->refreshAll();
        Q_EMIT organizationChanged();
        Q_EMIT recentChanged();
    });
    rebuildFolderEntries();
    rebuildOrganizations();
}

SidebarActions::~SidebarActions() = default;

void SidebarActions::setClock(const Clock *clock)
{
    // The clock is not owned and must outlive its use here; null goes back to the system clock.
    m_clock = clock ? clock : &Clock::system();
}

// --- lookups ----------------------------------------------------------------------------------

Interview *SidebarActions::findInterview(const QString &id) const
{
    // The cast relies on searching the interview model, so the model and the target type must be
    // changed together. A null result stays null, and callers test for it. The folder and role
    // lookups follow the same pattern.
    const ScopedRecordLists &lists = m_navigation.lists();
    return static_cast<Interview *>(lists.findByText(lists.interviewModel(), id));
}

InterviewFolder *SidebarActions::findFolder(const QString &id) const
{
    const ScopedRecordLists &lists = m_navigation.lists();
    return static_cast<InterviewFolder *>(lists.findByText(lists.folderModel(), id));
}

JobPosting *SidebarActions::findRole(const QString &id) const
{
    const ScopedRecordLists &lists = m_navigation.lists();
    return static_cast<JobPosting *>(lists.findByText(lists.jobPostingModel(), id));
}

Organization *SidebarActions::findOrganization(const QString &id) const
{
    // Organizations come from the signed-in user, not from the workspace's lists. With nobody
    // signed in there is nothing to find, and deleted ones are passed over just as in
    // rebuildOrganizations, so an id left in an open menu cannot select one.
    const User *user = m_auth.currentUser();
    if (!user || id.isEmpty())
        return nullptr;
    for (Organization *organization : user->organizations()) {
        if (!organization->isDeleted() && organization->persistentModelID().toString() == id)
            return organization;
    }
    return nullptr;
}

// The template body lives in this source file, so its uses belong here too; another file would
// need an explicit instantiation.
template<class Record>
QString SidebarActions::liveReason(const Record *record) const
{
    return LiveGuard::reason(m_coordinator, record);
}

// The result is false in each case, which lets an action refuse and return in one statement.
// Repeating the same reason emits no second signal.
bool SidebarActions::refuse(const QString &why)
{
    if (m_message != why) {
        m_message = why;
        Q_EMIT messageChanged();
    }
    return false;
}

// Called after a successful action so that an earlier refusal does not linger beside it.
void SidebarActions::done()
{
    if (!m_message.isEmpty()) {
        m_message.clear();
        Q_EMIT messageChanged();
    }
}

// --- folders and recent -----------------------------------------------------------------------

void SidebarActions::toggleFolder(const QString &folderId)
{
    const InterviewFolder *folder = findFolder(folderId);
    if (!folder)
        return;
    const PersistentIdentifier id = folder->persistentModelID();
    // remove tells whether the id was there, so one test does the toggle: with {A}, toggling A
    // leaves {}, and toggling it again finds nothing to remove and inserts A.
    if (!m_expandedFolders.remove(id))
        m_expandedFolders.insert(id);
    // The folder's own row stays in the list whether open or closed, so its changed state is
    // announced separately. For an empty folder the records are identical before and after, and
    // that announcement is what tells the view.
    rebuildFolderEntries();
    m_folderEntries->refresh(folder);
}

bool SidebarActions::isFolderExpanded(const QString &folderId) const
{
    const InterviewFolder *folder = findFolder(folderId);
    return folder && m_expandedFolders.contains(folder->persistentModelID());
}

void SidebarActions::rebuildFolderEntries()
{
    // Folders and interviews share one flat list, with an open folder's interviews right behind
    // it. If F1 is open with a and b, and F2 is closed, the rows are F1, a, b, F2. Ids of folders
    // missing from the snapshot stay in the expanded set unmatched, so a folder that comes back is
    // open again.
    const SidebarSnapshot &snapshot = m_sidebar.snapshot();
    QList<PersistentModel *> entries;
    for (InterviewFolder *folder : snapshot.folders) {
        entries << folder;
        if (m_expandedFolders.contains(folder->persistentModelID())) {
            for (Interview *interview : snapshot.interviewsIn(*folder))
                entries << interview;
        }
    }
    // The expanded set goes in before the records, so that a view reading rows as they are
    // inserted finds the current open state. The choices list takes the folders alone, whatever is
    // expanded.
    m_folderEntries->setExpanded(m_expandedFolders);
    m_folderEntries->setRecords(entries);
    m_folderChoices->setRecordsOf(snapshot.folders);
}

void SidebarActions::showMoreRecent()
{
    // No upper limit is applied here; recentHiddenCount copes with a visible count beyond the end
    // of the list.
    m_sidebar.setRecentVisibleCount(m_sidebar.recentVisibleCount() + 5);
}

int SidebarActions::recentHiddenCount() const
{
    const int count = static_cast<int>(m_sidebar.snapshot().ungroupedInterviews.size());
    // Both clamps matter. With 12 ungrouped interviews and 5 visible, 7 are hidden; after one more
    // page 2 are, and after another the visible count is 15 and the difference of -3 becomes 0. A
    // negative visible count is treated as 0.
    return std::max(0, count - std::max(0, m_sidebar.recentVisibleCount()));
}

// For folders and interviews this announces changed values only; which rows exist is settled by
// the snapshot. An interview change matters to the folder entries, where open folders show
// interviews, but not to the choices, which hold folders alone.
void SidebarActions::storeChanged(const ChangeSet &changes)
{
    // Names, symbols and titles shown by the folders section and the organization menu.
    if (changes.touches(&InterviewFolder::entity()) || changes.touches(&Interview::entity()))
        m_folderEntries->refreshAll();
    if (changes.touches(&InterviewFolder::entity()))
        m_folderChoices->refreshAll();
    // The rebuild picks up organizations added, deleted or reordered; the refresh then covers
    // those that kept their place but changed their name or look. User changes count because the
    // list hangs off the user.
    if (changes.touches(&Organization::entity()) || changes.touches(&User::entity())) {
        rebuildOrganizations();
        m_organizations->refreshAll();
        Q_EMIT organizationChanged();
    }
}

// --- menus ------------------------------------------------------------------------------------

QVariantMap SidebarActions::interviewMenu(const QString &interviewId) const
{
    // An id that no longer matches yields a map with valid alone, so the menu has to test valid
    // before reading another key.
    const Interview *interview = findInterview(interviewId);
    if (!interview)
        return {{QStringLiteral("valid"), false}};
    // The reason is fetched once, so live and liveReason cannot disagree within one menu.
    const QString reason = liveReason(interview);
    return {{QStringLiteral("valid"), true},
            {QStringLiteral("archived"), interview->isArchived()},
            {QStringLiteral("inFolder"), interview->folder() != nullptr},
            {QStringLiteral("hasFolders"), m_folderChoices->count() > 0},
            {QStringLiteral("live"), !reason.isEmpty()},
            {QStringLiteral("liveReason"), reason}};
}

QVariantMap SidebarActions::roleMenu(const QString &roleId) const
{
    const JobPosting *role = findRole(roleId);
    if (!role)
        return {{QStringLiteral("valid"), false}};
    // In this menu the live reason concerns deletion; toggleRoleOpen does not consult it.
    const QString reason = liveReason(role);
    return {{QStringLiteral("valid"), true},
            {QStringLiteral("closed"), !role->isActive()},
            {QStringLiteral("live"), !reason.isEmpty()},
            {QStringLiteral("liveReason"), reason}};
}

QVariantMap SidebarActions::folderMenu(const QString &folderId) const
{
    const InterviewFolder *folder = findFolder(folderId);
    if (!folder)
        return {{QStringLiteral("valid"), false}};
    const QString reason = liveReason(folder);
    return {{QStringLiteral("valid"), true},
            {QStringLiteral("live"), !reason.isEmpty()},
            {QStringLiteral("liveReason"), reason}};
}

QVariantList SidebarActions::menuEntries(SidebarRecordRows *rows) const
{
    QVariantList out;
    if (!rows)
        return out;
    // Row models number their roles differently, so the roles are looked up by name: "title"
    // first, then "name", then -1 if neither exists. InterviewRows, for example, has a title but
    // no "iconName", so its icon is asked for with role -1 and comes back as an empty value.
    const QHash<int, QByteArray> roles = rows->roleNames();
    const int nameRole = roles.key(QByteArrayLiteral("title"), roles.key(QByteArrayLiteral("name"), -1));
    const int iconRole = roles.key(QByteArrayLiteral("iconName"), -1);
    // The values are read out now, so the resulting menu does not follow later changes of the
    // rows.
    for (int row = 0; row < rows->count(); ++row) {
        const QModelIndex at = rows->index(row);
        out << QVariantMap{{QStringLiteral("id"), rows->data(at, SidebarRecordRows::IdRole)},
                           {QStringLiteral("name"), rows->data(at, nameRole)},
                           {QStringLiteral("icon"), rows->data(at, iconRole)}};
    }
    return out;
}

QVariantMap SidebarActions::organizationMenu() const
{
    const Organization *active = m_auth.activeOrganization();
    // The check runs even with no active organization, so it has to accept a null record.
    const QString reason = liveReason(active);
    return {{QStringLiteral("hasActive"), active != nullptr},
            {QStringLiteral("live"), !reason.isEmpty()},
            {QStringLiteral("liveReason"), reason}};
}

// --- interview actions ------------------------------------------------------------------------

bool SidebarActions::moveInterviewToFolder(const QString &interviewId, const QString &folderId)
{
    Interview *interview = findInterview(interviewId);
    InterviewFolder *folder = findFolder(folderId);
    // An unknown id returns false without touching the message; only a live interview gives a
    // reason.
    if (!interview || !folder)
        return false;
    // The menu's live flag may be out of date by the time an entry is chosen, so the state is
    // checked again right before the change.
    if (const QString why = liveReason(interview); !why.isEmpty())
        return refuse(why);
    // Only the link: no time stamp of the interview or of either folder changes.
    interview->setFolder(folder);
    done();
    return true;
}

bool SidebarActions::removeInterviewFromFolder(const QString &interviewId)
{
    Interview *interview = findInterview(interviewId);
    if (!interview)
        return false;
    if (const QString why = liveReason(interview); !why.isEmpty())
        return refuse(why);
    // An interview that is in no folder passes through here as well and counts as done.
    interview->setFolder(nullptr);
    done();
    return true;
}

bool SidebarActions::setInterviewArchived(const QString &interviewId, bool archived)
{
    Interview *interview = findInterview(interviewId);
    if (!interview)
        return false;
    if (const QString why = liveReason(interview); !why.isEmpty())
        return refuse(why);
    // The clock is handed in, so a clock given to setClock decides the archive time.
    DataManagement::setArchived(*interview, archived, *m_clock);
    done();
    return true;
}

void SidebarActions::exportInterview(const QString &interviewId)
{
    // The id is passed on without a lookup here, and the message is left alone.
    m_navigation.openSheet(WorkspaceNavigation::Sheet::ExportInterview, interviewId);
}

// --- roles ------------------------------------------------------------------------------------

bool SidebarActions::toggleRoleOpen(const QString &roleId)
{
    JobPosting *role = findRole(roleId);
    if (!role)
        return false;
    // Only the open state: the role's update time and the selection stay as they are.
    role->setIsActive(!role->isActive());
    done();
    return true;
}

void SidebarActions::addRole()
{
    m_navigation.openSheet(WorkspaceNavigation::Sheet::NewJobPosting);
}

// --- folder sheet -----------------------------------------------------------------------------

void SidebarActions::newFolder()
{
    m_navigation.openSheet(WorkspaceNavigation::Sheet::NewFolder);
}

void SidebarActions::renameFolder(const QString &folderId)
{
    m_navigation.openSheet(WorkspaceNavigation::Sheet::RenameFolder, folderId);
}

// --- organizations ----------------------------------------------------------------------------

void SidebarActions::rebuildOrganizations()
{
    // Sorting works on a local list, leaving the user's own order untouched. The sort is stable:
    // organizations with sort orders 2, 1 and 1 come out as the second, the third, then the first.
    // With nobody signed in the list stays empty, which clears the rows.
    QList<Organization *> organizations;
    if (const User *user = m_auth.currentUser()) {
        for (Organization *organization : user->organizations()) {
            if (!organization->isDeleted())
                organizations << organization;
        }
        std::stable_sort(organizations.begin(), organizations.end(),
                         [](const Organization *a, const Organization *b) { return a->sortOrder() < b->sortOrder(); });
    }
    m_organizations->setRecordsOf(organizations);
}

bool SidebarActions::hasActiveOrganization() const
{
    return m_auth.activeOrganization() != nullptr;
}

QString SidebarActions::organizationLabel() const
{
    const Organization *active = m_auth.activeOrganization();
    // The fallback is catalogue text, which is why a language change has to emit
    // organizationChanged.
    return active ? organizationDisplayName(active->name()) : catalogueText(QStringLiteral("No team yet"));
}

QString SidebarActions::organizationIcon() const
{
    const Organization *active = m_auth.activeOrganization();
    return active ? active->iconName() : QString::fromLatin1(Organization::kDefaultIconName);
}

double SidebarActions::organizationHue() const
{
    const Organization *active = m_auth.activeOrganization();
    return active ? active->colorHue() : Organization::kDefaultHue;
}

void SidebarActions::selectOrganization(const QString &organizationId)
{
    // An id that matches nothing leaves the active organization as it is.
    if (Organization *organization = findOrganization(organizationId))
        m_auth.selectOrganization(organization);
}

void SidebarActions::newOrganization()
{
    m_navigation.openSheet(WorkspaceNavigation::Sheet::NewOrganization);
}

void SidebarActions::editOrganization()
{
    // With no active organization no sheet opens.
    if (Organization *active = m_auth.activeOrganization())
        m_navigation.openSheet(WorkspaceNavigation::Sheet::EditOrganization, active->persistentModelID().toString());
}

// --- deletions --------------------------------------------------------------------------------

bool SidebarActions::requestDeleteInterview(const QString &interviewId)
{
    Interview *interview = findInterview(interviewId);
    // When askToDelete says no, done must not run: the confirmation may have reported its reason
    // through its refused signal, and clearing the message would wipe it out. On success the
    // deletion is merely pending, and done removes an older refusal.
    if (!interview || !m_confirmations.askToDelete(interview))
        return false;
    done();
    return true;
}

bool SidebarActions::requestDeleteFolder(const QString &folderId)
{
    InterviewFolder *folder = findFolder(folderId);
    if (!folder || !m_confirmations.askToDelete(folder))
        return false;
    done();
    return true;
}

bool SidebarActions::requestDeleteRole(const QString &roleId)
{
    JobPosting *role = findRole(roleId);
    if (!role || !m_confirmations.askToDelete(role))
        return false;
    done();
    return true;
}

bool SidebarActions::requestDeleteOrganization()
{
    // The target is the organization active at this moment, not one named by the caller, so
    // switching organizations beforehand changes what is asked about.
    Organization *active = m_auth.activeOrganization();
    if (!active || !m_confirmations.askToDelete(active))
        return false;
    done();
    return true;
}
