// SPDX-License-Identifier: MIT
#pragma once

#include "FolderSheetViewModel.h"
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
class DashboardViewModel;
class Interview;
class InterviewCoordinator;
class InterviewFolder;
class JobPosting;
class ModelContext;
class Organization;
struct ChangeSet;

/// @brief What the sidebar's sections and their menus do: open and close folders, page the
/// recent interviews, move interviews between folders, archive them, close and reopen roles,
/// switch, create, rename and delete organizations, and the deletions the user confirms.
///
/// Every change is made on the records of the main context and saved by its automatic
/// saving. While an interview is live, nothing that would take it away is offered: its row
/// cannot be moved, archived or deleted, and its role, folder and organization cannot be
/// deleted; each menu says why (menu descriptions below), and the actions refuse too.
///
/// A deletion is asked for first (requestDelete…) and done only when the user confirms it
/// (resolveDelete(true)); a refusal or a cancel deletes nothing.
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
    Q_PROPERTY(bool deletePending READ deletePending NOTIFY pendingDeleteChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY pendingDeleteChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY pendingDeleteChanged)
    /// The folder sheet's model while the new-folder or rename sheet is open; null otherwise.
    Q_PROPERTY(FolderSheetViewModel *folderSheet READ folderSheet NOTIFY folderSheetChanged)
    Q_PROPERTY(bool organizationEditorOpen READ organizationEditorOpen NOTIFY organizationEditorChanged)
    Q_PROPERTY(bool organizationEditorIsRename READ organizationEditorIsRename NOTIFY organizationEditorChanged)
    /// The name the organization editor starts with (the organization's, or empty).
    Q_PROPERTY(QString organizationEditorName READ organizationEditorName NOTIFY organizationEditorChanged)
    Q_PROPERTY(QString organizationEditorError READ organizationEditorError NOTIFY organizationEditorChanged)
    /// The interview whose transcript export was asked for (its identifier); empty when none.
    Q_PROPERTY(QString interviewToExport READ interviewToExport WRITE setInterviewToExport NOTIFY exportChanged)

public:
    enum class DeleteKind { Nothing, Interview, Folder, Role, Organization };
    Q_ENUM(DeleteKind)

    SidebarActions(DashboardViewModel &dashboard, AuthService &auth, InterviewCoordinator &coordinator,
                   ModelContext &context, QObject *parent = nullptr);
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
    Q_INVOKABLE void exportInterview(const QString &interviewId);
    [[nodiscard]] QString interviewToExport() const { return m_interviewToExport; }
    void setInterviewToExport(const QString &interviewId);

    // --- roles ----------------------------------------------------------------------------
    /// Closes an open role or reopens a closed one.
    Q_INVOKABLE bool toggleRoleOpen(const QString &roleId);
    /// Opens the new-role sheet.
    Q_INVOKABLE void addRole();

    // --- folder sheet -----------------------------------------------------------------------
    Q_INVOKABLE void newFolder();
    Q_INVOKABLE void renameFolder(const QString &folderId);
    Q_INVOKABLE void closeFolderSheet();
    [[nodiscard]] FolderSheetViewModel *folderSheet() const { return m_folderSheet; }

    // --- organizations ----------------------------------------------------------------------
    [[nodiscard]] bool hasActiveOrganization() const;
    [[nodiscard]] QString organizationLabel() const;
    [[nodiscard]] QString organizationIcon() const;
    [[nodiscard]] double organizationHue() const;
    /// Makes the organization active (the workspace's lists follow).
    Q_INVOKABLE void selectOrganization(const QString &organizationId);
    Q_INVOKABLE void newOrganization();
    /// Edits the active organization's name.
    Q_INVOKABLE void editOrganization();
    Q_INVOKABLE void closeOrganizationEditor();
    /// Creates the organization (it becomes active) or renames the edited one. A blank name
    /// is refused with organizationEditorError, and the old name stays. @return whether saved.
    Q_INVOKABLE bool saveOrganizationEditor(const QString &name);
    [[nodiscard]] bool organizationEditorOpen() const { return m_organizationEditorOpen; }
    [[nodiscard]] bool organizationEditorIsRename() const { return m_organizationToRename != nullptr; }
    [[nodiscard]] QString organizationEditorName() const;
    [[nodiscard]] QString organizationEditorError() const { return m_organizationEditorError; }

    // --- deletions ------------------------------------------------------------------------
    /// Asks to delete the record; refused (message says why) while it holds the live
    /// interview. @return whether the confirmation is now pending.
    Q_INVOKABLE bool requestDeleteInterview(const QString &interviewId);
    Q_INVOKABLE bool requestDeleteFolder(const QString &folderId);
    Q_INVOKABLE bool requestDeleteRole(const QString &roleId);
    /// The active organization.
    Q_INVOKABLE bool requestDeleteOrganization();
    /// The user's answer: deletes the pending record when @p confirmed (a role takes its
    /// candidates with it and leaves its interviews; a folder leaves its interviews; an
    /// organization takes everything in it, and when it is the active one another of the
    /// user's organizations becomes active first), then forgets it. @return whether deleted.
    Q_INVOKABLE bool resolveDelete(bool confirmed);
    [[nodiscard]] bool deletePending() const { return m_pendingKind != DeleteKind::Nothing; }
    [[nodiscard]] DeleteKind pendingDeleteKind() const { return m_pendingKind; }
    [[nodiscard]] QString deleteTitle() const;
    [[nodiscard]] QString deleteMessage() const;

    [[nodiscard]] QString message() const { return m_message; }

Q_SIGNALS:
    void organizationChanged();
    void recentChanged();
    void messageChanged();
    void pendingDeleteChanged();
    void folderSheetChanged();
    void organizationEditorChanged();
    void exportChanged();

private:
    [[nodiscard]] Interview *findInterview(const QString &id) const;
    [[nodiscard]] InterviewFolder *findFolder(const QString &id) const;
    [[nodiscard]] JobPosting *findRole(const QString &id) const;
    [[nodiscard]] Organization *findOrganization(const QString &id) const;
    /// The interview running now, if any.
    [[nodiscard]] Interview *liveInterview() const;
    /// Why @p record cannot be taken away now; empty when it can.
    [[nodiscard]] QString liveReason(const Interview *interview) const;
    [[nodiscard]] QString liveReason(const InterviewFolder *folder) const;
    [[nodiscard]] QString liveReason(const JobPosting *role) const;
    [[nodiscard]] QString liveReason(const Organization *organization) const;
    bool refuse(const QString &why);
    void done();
    void rebuildFolderEntries();
    void rebuildOrganizations();
    void storeChanged(const ChangeSet &changes);
    void setPending(DeleteKind kind, const PersistentIdentifier &id);
    void openFolderSheet(InterviewFolder *folder);

    DashboardViewModel &m_dashboard;
    AuthService &m_auth;
    InterviewCoordinator &m_coordinator;
    QPointer<ModelContext> m_context;
    const Clock *m_clock;
    FolderEntryRows *m_folderEntries;
    FolderEntryRows *m_folderChoices;
    OrganizationRows *m_organizations;
    QSet<PersistentIdentifier> m_expandedFolders;
    QString m_message;
    DeleteKind m_pendingKind = DeleteKind::Nothing;
    PersistentIdentifier m_pendingId;
    QPointer<FolderSheetViewModel> m_folderSheet;
    bool m_organizationEditorOpen = false;
    QPointer<Organization> m_organizationToRename;
    QString m_organizationEditorError;
    QString m_interviewToExport;
};
