// SPDX-License-Identifier: MIT
#pragma once

#include "SidebarSectionRows.h"
#include "model/PersistentIdentifier.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AuthService;
class Clock;
class DeleteConfirmations;
class Interview;
class InterviewCoordinator;
class InterviewFolder;
class JobPosting;
class ModelContext;
class SidebarViewModel;
class WorkspaceNavigation;
class Organization;
struct ChangeSet;

/// @brief What the workspace's menus do: open and close folders, page the recent interviews,
/// move interviews between folders, archive them, close and reopen roles, switch
/// organizations, and open the workspace's sheets and delete confirmations.
///
/// Every change is made on the records of the main context and saved by its automatic
/// saving. While an interview is live, nothing that would take it away is offered: its row
/// cannot be moved, archived or deleted, and its role, folder and organization cannot be
/// deleted; each menu says why (menu descriptions below), and the actions refuse too, with
/// the reason in message. The interview list's menu uses the same actions.
///
/// Sheets open through the workspace's navigation (WorkspaceNavigation::openSheet) and a
/// deletion is asked through the workspace's one confirmation (DeleteConfirmations), which
/// deletes only when the user confirms.
class SidebarActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard makes its sidebar's actions")
    Q_PROPERTY(FolderEntryRows *folderEntries READ folderEntries CONSTANT)
    /// The workspace's folders, for the move-to-folder menu.
    Q_PROPERTY(FolderEntryRows *folderChoices READ folderChoices CONSTANT)
    Q_PROPERTY(OrganizationRows *organizations READ organizations CONSTANT)
    Q_PROPERTY(bool hasActiveOrganization READ hasActiveOrganization NOTIFY organizationChanged)
    Q_PROPERTY(QString organizationLabel READ organizationLabel NOTIFY organizationChanged)
    Q_PROPERTY(QString organizationIcon READ organizationIcon NOTIFY organizationChanged)
    Q_PROPERTY(double organizationHue READ organizationHue NOTIFY organizationChanged)
    /// Recent interviews not shown yet (the "Show more" row's count); 0 hides the row.
    Q_PROPERTY(int recentHiddenCount READ recentHiddenCount NOTIFY recentChanged)
    /// Why the last action was refused; empty after one that was done.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    SidebarActions(SidebarViewModel &sidebar, WorkspaceNavigation &navigation, DeleteConfirmations &confirmations,
                   AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context, QObject *parent = nullptr);
    ~SidebarActions() override;

    /// The clock of archive times (the system's unless set).
    void setClock(const Clock *clock);

    [[nodiscard]] FolderEntryRows *folderEntries() const { return m_folderEntries; }
    [[nodiscard]] FolderEntryRows *folderChoices() const { return m_folderChoices; }
    [[nodiscard]] OrganizationRows *organizations() const { return m_organizations; }

    // --- folders and recent ---------------------------------------------------------------
    /// Opens a closed folder and closes an open one (the folder rows show its interviews).
    Q_INVOKABLE void toggleFolder(const QString &folderId);
    [[nodiscard]] bool isFolderExpanded(const QString &folderId) const;
    /// Five more recent interviews.
    Q_INVOKABLE void showMoreRecent();
    [[nodiscard]] int recentHiddenCount() const;

    // --- menus ----------------------------------------------------------------------------
    /// The interview menu for @p interviewId: valid, archived, inFolder, hasFolders, live,
    /// liveReason.
    Q_INVOKABLE QVariantMap interviewMenu(const QString &interviewId) const;
    /// The role menu: valid, closed, live, liveReason.
    Q_INVOKABLE QVariantMap roleMenu(const QString &roleId) const;
    /// The folder menu: valid, live, liveReason.
    Q_INVOKABLE QVariantMap folderMenu(const QString &folderId) const;
    /// The rows of @p rows as {id, name, icon} maps, for menus built when they open.
    Q_INVOKABLE QVariantList menuEntries(SidebarRecordRows *rows) const;
    /// The organization picker's context menu: hasActive, live, liveReason.
    Q_INVOKABLE QVariantMap organizationMenu() const;

    // --- interview actions ----------------------------------------------------------------
    /// Files the interview in the folder (the one it is in, too). @return whether it was done.
    Q_INVOKABLE bool moveInterviewToFolder(const QString &interviewId, const QString &folderId);
    Q_INVOKABLE bool removeInterviewFromFolder(const QString &interviewId);
    /// Archives (stamping when) or unarchives the interview.
    Q_INVOKABLE bool setInterviewArchived(const QString &interviewId, bool archived);
    /// Opens the interview's export sheet.
    Q_INVOKABLE void exportInterview(const QString &interviewId);

    // --- roles ----------------------------------------------------------------------------
    /// Closes an open role or reopens a closed one.
    Q_INVOKABLE bool toggleRoleOpen(const QString &roleId);
    /// Opens the new-role sheet.
    Q_INVOKABLE void addRole();

    // --- folder sheet -----------------------------------------------------------------------
    Q_INVOKABLE void newFolder();
    Q_INVOKABLE void renameFolder(const QString &folderId);

    // --- organizations ----------------------------------------------------------------------
    [[nodiscard]] bool hasActiveOrganization() const;
    [[nodiscard]] QString organizationLabel() const;
    [[nodiscard]] QString organizationIcon() const;
    [[nodiscard]] double organizationHue() const;
    /// Makes the organization active (the workspace's lists follow).
    Q_INVOKABLE void selectOrganization(const QString &organizationId);
    /// Opens the organization sheet for a new organization.
    Q_INVOKABLE void newOrganization();
    /// Opens the organization sheet for the active organization's name.
    Q_INVOKABLE void editOrganization();

    // --- deletions ------------------------------------------------------------------------
    /// Asks the workspace's confirmation to delete the record; refused (message says why)
    /// while it holds the live interview. @return whether the confirmation is now pending.
    Q_INVOKABLE bool requestDeleteInterview(const QString &interviewId);
    Q_INVOKABLE bool requestDeleteFolder(const QString &folderId);
    Q_INVOKABLE bool requestDeleteRole(const QString &roleId);
    /// The active organization.
    Q_INVOKABLE bool requestDeleteOrganization();

    [[nodiscard]] QString message() const { return m_message; }

Q_SIGNALS:
    void organizationChanged();
    void recentChanged();
    void messageChanged();

private:
    [[nodiscard]] Interview *findInterview(const QString &id) const;
    [[nodiscard]] InterviewFolder *findFolder(const QString &id) const;
    [[nodiscard]] JobPosting *findRole(const QString &id) const;
    [[nodiscard]] Organization *findOrganization(const QString &id) const;
    /// Why @p record cannot be taken away now; empty when it can.
    template<class Record>
    [[nodiscard]] QString liveReason(const Record *record) const;
    bool refuse(const QString &why);
    void done();
    void rebuildFolderEntries();
    void rebuildOrganizations();
    void storeChanged(const ChangeSet &changes);

    SidebarViewModel &m_sidebar;
    WorkspaceNavigation &m_navigation;
    DeleteConfirmations &m_confirmations;
    AuthService &m_auth;
    InterviewCoordinator &m_coordinator;
    QPointer<ModelContext> m_context;
    const Clock *m_clock;
    FolderEntryRows *m_folderEntries;
    FolderEntryRows *m_folderChoices;
    OrganizationRows *m_organizations;
    QSet<PersistentIdentifier> m_expandedFolders;
    QString m_message;
};
