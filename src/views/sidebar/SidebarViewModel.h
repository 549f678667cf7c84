// SPDX-License-Identifier: MIT
#pragma once

#include "SidebarActions.h"
#include "SidebarRowModels.h"
#include "SidebarSnapshot.h"
#include "WorkspaceNavigation.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class ScopedRecordLists;

/// @brief The sidebar's one snapshot of the workspace and the rows and counters shown
/// from it.
///
/// The snapshot is rebuilt when the workspace's lists gain, lose or reorder records, when
/// an interview moves between folders or in or out of the archive, when a candidate's
/// review state changes, and at once when the lists are made for another workspace. Other
/// changes of a record (a new transcript segment of the live interview, a new title) only
/// refresh the rows that show it.
class SidebarViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard makes its sidebar")
    Q_PROPERTY(int reviewCount READ reviewCount NOTIFY snapshotChanged)
    Q_PROPERTY(int candidateCount READ candidateCount NOTIFY snapshotChanged)
    Q_PROPERTY(int activeInterviewCount READ activeInterviewCount NOTIFY snapshotChanged)
    Q_PROPERTY(int folderCount READ folderCount NOTIFY snapshotChanged)
    Q_PROPERTY(RoleRows *roles READ roles CONSTANT)
    /// Interviews in no folder and not archived, newest first.
    Q_PROPERTY(InterviewRows *recent READ recent CONSTANT)
    Q_PROPERTY(InterviewRows *archived READ archived CONSTANT)
    /// What the sidebar's sections and menus do.
    Q_PROPERTY(SidebarActions *actions READ actions CONSTANT)
    /// The workspace's selection, and where a row's pick goes.
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation CONSTANT)
    Q_PROPERTY(bool showArchived READ showArchived WRITE setShowArchived NOTIFY sectionsChanged)
    Q_PROPERTY(bool showPostings READ showPostings WRITE setShowPostings NOTIFY sectionsChanged)
    Q_PROPERTY(int recentVisibleCount READ recentVisibleCount WRITE setRecentVisibleCount NOTIFY sectionsChanged)

public:
    SidebarViewModel(ScopedRecordLists &lists, WorkspaceNavigation *navigation = nullptr, QObject *parent = nullptr);
    ~SidebarViewModel() override;

    [[nodiscard]] const SidebarSnapshot &snapshot() const { return m_snapshot; }
    [[nodiscard]] int reviewCount() const { return m_snapshot.reviewCount; }
    [[nodiscard]] int candidateCount() const { return m_snapshot.candidateCount; }
    [[nodiscard]] int activeInterviewCount() const { return m_snapshot.activeInterviewCount; }
    [[nodiscard]] int folderCount() const { return static_cast<int>(m_snapshot.folders.size()); }
    [[nodiscard]] RoleRows *roles() const { return m_roles; }
    [[nodiscard]] InterviewRows *recent() const { return m_recent; }
    [[nodiscard]] InterviewRows *archived() const { return m_archived; }

    [[nodiscard]] SidebarActions *actions() const { return m_actions; }
    /// Given once, by the workspace that makes both.
    void setActions(SidebarActions *actions) { m_actions = actions; }
    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_navigation; }
    [[nodiscard]] bool showArchived() const { return m_showArchived; }
    void setShowArchived(bool on);
    [[nodiscard]] bool showPostings() const { return m_showPostings; }
    void setShowPostings(bool on);
    /// How many recent interviews the section shows.
    [[nodiscard]] int recentVisibleCount() const { return m_recentVisibleCount; }
    void setRecentVisibleCount(int count);

    /// How many times the snapshot was built.
    [[nodiscard]] int buildCount() const { return m_buildCount; }
    /// Builds the snapshot now from the lists as they are.
    void rebuild();

Q_SIGNALS:
    void snapshotChanged();
    void sectionsChanged();

private:
    void watchLists();
    /// A rebuild at the end of this turn of the event loop (several list signals of one
    /// change of the store make one rebuild).
    void scheduleRebuild();
    void interviewsChanged(const QModelIndex &first, const QModelIndex &last);
    void candidatesChanged(const QModelIndex &first, const QModelIndex &last);
    void jobPostingsChanged(const QModelIndex &first, const QModelIndex &last);

    ScopedRecordLists &m_lists;
    SidebarSnapshot m_snapshot;
    /// Where the snapshot put each interview: 1 archived, else its folder's address, else 0.
    QHash<const PersistentModel *, quintptr> m_placement;
    QSet<const PersistentModel *> m_newCandidates;
    RoleRows *m_roles;
    InterviewRows *m_recent;
    InterviewRows *m_archived;
    QList<QMetaObject::Connection> m_listConnections;
    QPointer<SidebarActions> m_actions;
    QPointer<WorkspaceNavigation> m_navigation;
    bool m_showArchived = false;
    bool m_showPostings = true;
    int m_recentVisibleCount = 5;
    bool m_rebuildPending = false;
    int m_buildCount = 0;
};
