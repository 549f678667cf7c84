// SPDX-License-Identifier: MIT
#include "SidebarActions.h"

#include "DeleteConfirmations.h"

#include "DashboardViewModel.h"
#include "FolderSheetViewModel.h"
#include "ScopedRecordLists.h"
#include "SidebarSectionRows.h"
#include "SidebarViewModel.h"
#include "TextPicker.h"
#include "auth/AuthService.h"
#include "live/InterviewCoordinator.h"
#include "model/ChangeSet.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/User.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"

#include <QUuid>

#include <algorithm>
#include <limits>

namespace {

/// A name as it is stored: without white space or line breaks at either end.
QString trimmedName(const QString &name)
{
    return name.trimmed();
}

} // namespace

SidebarActions::SidebarActions(DashboardViewModel &dashboard, AuthService &auth, InterviewCoordinator &coordinator,
                               ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_dashboard(dashboard)
    , m_auth(auth)
    , m_coordinator(coordinator)
    , m_context(&context)
    , m_clock(&Clock::system())
    , m_folderEntries(new FolderEntryRows(this))
    , m_folderChoices(new FolderEntryRows(this))
    , m_organizations(new OrganizationRows(this))
{
    SidebarViewModel *sidebar = m_dashboard.sidebar();
    connect(sidebar, &SidebarViewModel::snapshotChanged, this, [this] {
        rebuildFolderEntries();
        Q_EMIT recentChanged();
    });
    connect(&m_dashboard, &DashboardViewModel::sectionsChanged, this, &SidebarActions::recentChanged);
    connect(&context, &ModelContext::didChange, this, &SidebarActions::storeChanged);
    connect(&m_auth, &AuthService::activeOrganizationChanged, this, [this] {
        if (m_organizationToRename && m_organizationToRename != m_auth.activeOrganization())
            closeOrganizationEditor();
        Q_EMIT organizationChanged();
    });
    connect(&m_auth, &AuthService::currentUserChanged, this, &SidebarActions::rebuildOrganizations);
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, [this] {
        m_folderEntries->refreshAll();
        m_organizations->refreshAll();
        Q_EMIT organizationChanged();
        Q_EMIT pendingDeleteChanged();
        Q_EMIT recentChanged();
    });
    rebuildFolderEntries();
    rebuildOrganizations();
}

SidebarActions::~SidebarActions() = default;

void SidebarActions::setClock(const Clock *clock)
{
    m_clock = clock ? clock : &Clock::system();
}

// --- lookups ----------------------------------------------------------------------------------

Interview *SidebarActions::findInterview(const QString &id) const
{
    const ScopedRecordLists &lists = m_dashboard.lists();
    return static_cast<Interview *>(lists.findByText(lists.interviewModel(), id));
}

InterviewFolder *SidebarActions::findFolder(const QString &id) const
{
    const ScopedRecordLists &lists = m_dashboard.lists();
    return static_cast<InterviewFolder *>(lists.findByText(lists.folderModel(), id));
}

JobPosting *SidebarActions::findRole(const QString &id) const
{
    const ScopedRecordLists &lists = m_dashboard.lists();
    return static_cast<JobPosting *>(lists.findByText(lists.jobPostingModel(), id));
}

Organization *SidebarActions::findOrganization(const QString &id) const
{
    const User *user = m_auth.currentUser();
    if (!user || id.isEmpty())
        return nullptr;
    for (Organization *organization : user->organizations()) {
        if (!organization->isDeleted() && organization->persistentModelID().toString() == id)
            return organization;
    }
    return nullptr;
}

Interview *SidebarActions::liveInterview() const
{
    Interview *live = m_coordinator.isActive() ? m_coordinator.currentInterview() : nullptr;
    return live && !live->isDeleted() ? live : nullptr;
}

QString SidebarActions::liveReason(const Interview *interview) const
{
    const Interview *live = liveInterview();
    if (!live || live != interview)
        return {};
    return localizeText(QStringLiteral("This interview is live. Stop it first."),
                        QStringLiteral("Это собеседование идёт сейчас. Сначала остановите его."));
}

QString SidebarActions::liveReason(const InterviewFolder *folder) const
{
    const Interview *live = liveInterview();
    if (!live || !folder || live->folder() != folder)
        return {};
    return localizeText(QStringLiteral("The live interview is in this folder. Stop it first."),
                        QStringLiteral("В этой папке идёт собеседование. Сначала остановите его."));
}

QString SidebarActions::liveReason(const JobPosting *role) const
{
    const Interview *live = liveInterview();
    if (!live || !role || live->jobPosting() != role)
        return {};
    return localizeText(QStringLiteral("An interview for this role is live. Stop it first."),
                        QStringLiteral("По этой роли идёт собеседование. Сначала остановите его."));
}

QString SidebarActions::liveReason(const Organization *organization) const
{
    const Interview *live = liveInterview();
    if (!live || !organization)
        return {};
    const bool holds = live->organization() == organization
        || (live->jobPosting() && live->jobPosting()->organization() == organization)
        || (live->folder() && live->folder()->organization() == organization);
    if (!holds)
        return {};
    return localizeText(QStringLiteral("An interview of this organization is live. Stop it first."),
                        QStringLiteral("В этой организации идёт собеседование. Сначала остановите его."));
}

bool SidebarActions::refuse(const QString &why)
{
    if (m_message != why) {
        m_message = why;
        Q_EMIT messageChanged();
    }
    return false;
}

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
    if (!m_expandedFolders.remove(id))
        m_expandedFolders.insert(id);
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
    const SidebarSnapshot &snapshot = m_dashboard.sidebar()->snapshot();
    QList<PersistentModel *> entries;
    for (InterviewFolder *folder : snapshot.folders) {
        entries << folder;
        if (m_expandedFolders.contains(folder->persistentModelID())) {
            for (Interview *interview : snapshot.interviewsIn(*folder))
                entries << interview;
        }
    }
    m_folderEntries->setExpanded(m_expandedFolders);
    m_folderEntries->setRecords(entries);
    m_folderChoices->setRecordsOf(snapshot.folders);
}

void SidebarActions::showMoreRecent()
{
    m_dashboard.setRecentVisibleCount(m_dashboard.recentVisibleCount() + 5);
}

int SidebarActions::recentHiddenCount() const
{
    const int count = static_cast<int>(m_dashboard.sidebar()->snapshot().ungroupedInterviews.size());
    return std::max(0, count - std::max(0, m_dashboard.recentVisibleCount()));
}

void SidebarActions::storeChanged(const ChangeSet &changes)
{
    // Names, symbols and titles shown by the folders section and the organization menu.
    if (changes.touches(&InterviewFolder::entity()) || changes.touches(&Interview::entity()))
        m_folderEntries->refreshAll();
    if (changes.touches(&InterviewFolder::entity()))
        m_folderChoices->refreshAll();
    if (changes.touches(&Organization::entity()) || changes.touches(&User::entity())) {
        rebuildOrganizations();
        m_organizations->refreshAll();
        Q_EMIT organizationChanged();
    }
}

// --- menus ------------------------------------------------------------------------------------

QVariantMap SidebarActions::interviewMenu(const QString &interviewId) const
{
    const Interview *interview = findInterview(interviewId);
    if (!interview)
        return {{QStringLiteral("valid"), false}};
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
    const QHash<int, QByteArray> roles = rows->roleNames();
    const int nameRole = roles.key(QByteArrayLiteral("title"), roles.key(QByteArrayLiteral("name"), -1));
    const int iconRole = roles.key(QByteArrayLiteral("iconName"), -1);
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
    if (!interview || !folder)
        return false;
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
    const QDateTime now = m_clock->now();
    interview->setIsArchived(archived);
    interview->setArchivedAt(archived ? std::optional<QDateTime>(now) : std::nullopt);
    interview->setUpdatedAt(now);
    done();
    return true;
}

void SidebarActions::exportInterview(const QString &interviewId)
{
    if (const Interview *interview = findInterview(interviewId))
        setInterviewToExport(interview->persistentModelID().toString());
}

void SidebarActions::setInterviewToExport(const QString &interviewId)
{
    if (m_interviewToExport == interviewId)
        return;
    m_interviewToExport = interviewId;
    Q_EMIT exportChanged();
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
    m_dashboard.setShowNewJobPosting(true);
}

// --- folder sheet -----------------------------------------------------------------------------

void SidebarActions::openFolderSheet(InterviewFolder *folder)
{
    if (!m_context)
        return;
    // The previous sheet's model is let go only now: a closing sheet may still read it.
    if (m_folderSheet)
        m_folderSheet->deleteLater();
    m_folderSheet = new FolderSheetViewModel(m_auth, *m_context, folder, m_clock, this);
    connect(m_folderSheet, &FolderSheetViewModel::dismissRequested, this, &SidebarActions::closeFolderSheet);
    Q_EMIT folderSheetChanged();
}

void SidebarActions::newFolder()
{
    openFolderSheet(nullptr);
}

void SidebarActions::renameFolder(const QString &folderId)
{
    if (InterviewFolder *folder = findFolder(folderId))
        openFolderSheet(folder);
}

void SidebarActions::closeFolderSheet()
{
    if (!m_folderSheet)
        return;
    m_folderSheet->deleteLater();
    m_folderSheet = nullptr;
    Q_EMIT folderSheetChanged();
}

// --- organizations ----------------------------------------------------------------------------

void SidebarActions::rebuildOrganizations()
{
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
    if (Organization *organization = findOrganization(organizationId))
        m_auth.selectOrganization(organization);
}

void SidebarActions::newOrganization()
{
    m_organizationToRename = nullptr;
    m_organizationEditorOpen = true;
    m_organizationEditorError.clear();
    Q_EMIT organizationEditorChanged();
}

void SidebarActions::editOrganization()
{
    Organization *active = m_auth.activeOrganization();
    if (!active)
        return;
    m_organizationToRename = active;
    m_organizationEditorOpen = true;
    m_organizationEditorError.clear();
    Q_EMIT organizationEditorChanged();
}

void SidebarActions::closeOrganizationEditor()
{
    if (!m_organizationEditorOpen)
        return;
    m_organizationEditorOpen = false;
    m_organizationToRename = nullptr;
    m_organizationEditorError.clear();
    Q_EMIT organizationEditorChanged();
}

QString SidebarActions::organizationEditorName() const
{
    return m_organizationToRename ? m_organizationToRename->name() : QString();
}

bool SidebarActions::saveOrganizationEditor(const QString &name)
{
    if (!m_organizationEditorOpen || !m_context)
        return false;
    const QString trimmed = trimmedName(name);
    if (trimmed.isEmpty()) {
        m_organizationEditorError =
            m_organizationToRename
                ? localizeText(QStringLiteral("A name can't be empty. The old name is kept."),
                               QStringLiteral("Название не может быть пустым. Прежнее название сохранено."))
                : localizeText(QStringLiteral("Enter a name for the organization."),
                               QStringLiteral("Введите название организации."));
        Q_EMIT organizationEditorChanged();
        return false;
    }
    if (m_organizationToRename) {
        if (m_organizationToRename->isDeleted()) {
            closeOrganizationEditor();
            return false;
        }
        m_organizationToRename->setName(trimmed);
        // The remembered name follows, so that the next launch finds it again.
        if (m_auth.activeOrganization() == m_organizationToRename)
            m_auth.selectOrganization(m_organizationToRename);
        closeOrganizationEditor();
        return true;
    }
    User *user = m_auth.currentUser();
    if (!user) {
        m_organizationEditorError = localizeText(QStringLiteral("Sign in to create an organization."),
                                                 QStringLiteral("Войдите, чтобы создать организацию."));
        Q_EMIT organizationEditorChanged();
        return false;
    }
    std::optional<qint64> highest;
    for (const Organization *organization : user->organizations()) {
        if (!organization->isDeleted() && (!highest || organization->sortOrder() > *highest))
            highest = organization->sortOrder();
    }
    Organization::Fields f;
    f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    f.user = user;
    f.name = trimmed;
    f.iconName = QString::fromLatin1(Organization::kDefaultIconName);
    f.colorHue = Organization::kDefaultHue;
    f.sortOrder = !highest ? 0 : (*highest == std::numeric_limits<qint64>::max() ? *highest : *highest + 1);
    f.createdAt = m_clock->now();
    Organization *created = m_context->insert(new Organization(f));
    TeamMember::ensureUserIsMember(created, user, *m_context);
    rebuildOrganizations();
    m_auth.selectOrganization(created);
    closeOrganizationEditor();
    return true;
}

// --- deletions --------------------------------------------------------------------------------

void SidebarActions::setPending(DeleteKind kind, const PersistentIdentifier &id)
{
    m_pendingKind = kind;
    m_pendingId = id;
    Q_EMIT pendingDeleteChanged();
}

bool SidebarActions::requestDeleteInterview(const QString &interviewId)
{
    const Interview *interview = findInterview(interviewId);
    if (!interview)
        return false;
    if (const QString why = liveReason(interview); !why.isEmpty())
        return refuse(why);
    done();
    setPending(DeleteKind::Interview, interview->persistentModelID());
    return true;
}

bool SidebarActions::requestDeleteFolder(const QString &folderId)
{
    const InterviewFolder *folder = findFolder(folderId);
    if (!folder)
        return false;
    if (const QString why = liveReason(folder); !why.isEmpty())
        return refuse(why);
    done();
    setPending(DeleteKind::Folder, folder->persistentModelID());
    return true;
}

bool SidebarActions::requestDeleteRole(const QString &roleId)
{
    const JobPosting *role = findRole(roleId);
    if (!role)
        return false;
    if (const QString why = liveReason(role); !why.isEmpty())
        return refuse(why);
    done();
    setPending(DeleteKind::Role, role->persistentModelID());
    return true;
}

bool SidebarActions::requestDeleteOrganization()
{
    const Organization *active = m_auth.activeOrganization();
    if (!active)
        return false;
    if (const QString why = liveReason(active); !why.isEmpty())
        return refuse(why);
    done();
    setPending(DeleteKind::Organization, active->persistentModelID());
    return true;
}

bool SidebarActions::resolveDelete(bool confirmed)
{
    const DeleteKind kind = m_pendingKind;
    const PersistentIdentifier id = m_pendingId;
    if (kind == DeleteKind::Nothing)
        return false;
    setPending(DeleteKind::Nothing, {});
    PersistentModel *record = confirmed && m_context ? m_context->model(id) : nullptr;
    if (!record || record->isDeleted())
        return false;

    // The interview may have started between the question and the answer.
    QString why;
    switch (kind) {
    case DeleteKind::Interview: why = liveReason(static_cast<const Interview *>(record)); break;
    case DeleteKind::Folder: why = liveReason(static_cast<const InterviewFolder *>(record)); break;
    case DeleteKind::Role: why = liveReason(static_cast<const JobPosting *>(record)); break;
    case DeleteKind::Organization: why = liveReason(static_cast<const Organization *>(record)); break;
    case DeleteKind::Nothing: break;
    }
    if (!why.isEmpty())
        return refuse(why);

    if (kind == DeleteKind::Organization) {
        auto *organization = static_cast<Organization *>(record);
        if (m_auth.activeOrganization() == organization) {
            // Another of the user's organizations (the first by sort order) takes its place
            // before it goes, so the workspace never shows a deleted organization.
            Organization *replacement = nullptr;
            if (const User *user = m_auth.currentUser()) {
                QList<Organization *> rest;
                for (Organization *o : user->organizations()) {
                    if (o != organization && !o->isDeleted())
                        rest << o;
                }
                std::stable_sort(rest.begin(), rest.end(),
                                 [](const Organization *a, const Organization *b) { return a->sortOrder() < b->sortOrder(); });
                replacement = rest.value(0);
            }
            m_auth.selectOrganization(replacement);
        }
    }
    m_context->deleteRecord(record);
    if (kind == DeleteKind::Organization)
        rebuildOrganizations();
    done();
    return true;
}

QString SidebarActions::deleteTitle() const
{
    switch (m_pendingKind) {
    case DeleteKind::Organization:
        return localizeText(QStringLiteral("Remove this organization?"), QStringLiteral("Удалить эту организацию?"));
    case DeleteKind::Folder: return localizeText(QStringLiteral("Remove this folder?"), QStringLiteral("Удалить эту папку?"));
    case DeleteKind::Interview: return DeleteConfirmations::interviewTitle();
    case DeleteKind::Role: return localizeText(QStringLiteral("Remove this role?"), QStringLiteral("Удалить эту роль?"));
    case DeleteKind::Nothing: break;
    }
    return {};
}

QString SidebarActions::deleteMessage() const
{
    switch (m_pendingKind) {
    case DeleteKind::Organization:
        return localizeText(QStringLiteral("Everything inside will be gone for good. Are you sure?"),
                            QStringLiteral("Всё внутри будет удалено безвозвратно. Вы уверены?"));
    case DeleteKind::Folder:
        return localizeText(QStringLiteral("The interviews inside will move to Recent — nothing is lost."),
                            QStringLiteral("Собеседования внутри переместятся в «Недавние» — ничего не потеряется."));
    case DeleteKind::Interview: return DeleteConfirmations::interviewMessage();
    case DeleteKind::Role:
        return localizeText(QStringLiteral("This role and all its candidates will be removed permanently."),
                            QStringLiteral("Эта роль и все её кандидаты будут удалены безвозвратно."));
    case DeleteKind::Nothing: break;
    }
    return {};
}
