// SPDX-License-Identifier: MIT
#pragma once

#include "model/LiveQueryModel.h"
#include "model/WorkspaceScope.h"

#include <QObject>
#include <QPointer>

class AuthService;
class Candidate;
class Interview;
class InterviewFolder;
class JobPosting;
class ModelContext;

/// @brief The workspace's four record lists: roles and interviews newest first, folders by
/// sort order, candidates newest first, each holding only the records of the active
/// organization and the signed-in user (WorkspaceScope).
///
/// Each list is a live query of the store, so a change of a record moves, adds or removes
/// just its row. When the sign-in service's organization or user changes, the four queries
/// are made again for the new workspace and listsReplaced() is announced; nothing else
/// rebuilds them.
class ScopedRecordLists : public QObject
{
    Q_OBJECT

public:
    ScopedRecordLists(ModelContext &context, AuthService &auth, QObject *parent = nullptr);
    ~ScopedRecordLists() override;

    [[nodiscard]] const WorkspaceScope &scope() const { return m_scope; }
    [[nodiscard]] LiveQueryModel *jobPostingModel() const { return m_jobPostings; }
    [[nodiscard]] LiveQueryModel *interviewModel() const { return m_interviews; }
    [[nodiscard]] LiveQueryModel *folderModel() const { return m_folders; }
    [[nodiscard]] LiveQueryModel *candidateModel() const { return m_candidates; }

    [[nodiscard]] QList<JobPosting *> jobPostings() const;
    [[nodiscard]] QList<Interview *> interviews() const;
    [[nodiscard]] QList<InterviewFolder *> folders() const;
    [[nodiscard]] QList<Candidate *> candidates() const;

    /// @return the workspace's role or interview whose identifier reads @p id, or null
    /// when there is none in this workspace (gone, or of another workspace).
    [[nodiscard]] JobPosting *jobPosting(const PersistentIdentifier &id) const;
    [[nodiscard]] Interview *interview(const PersistentIdentifier &id) const;
    [[nodiscard]] PersistentModel *findByText(const LiveQueryModel *list, const QString &id) const;

    /// How many times the four queries were made (once at the start, then once per change
    /// of workspace).
    [[nodiscard]] int buildCount() const { return m_buildCount; }
    /// Makes the queries again when the workspace changed. @return whether it did.
    bool followScope();

Q_SIGNALS:
    /// The four lists were made again for another workspace (the old models are deleted
    /// later, so a reader may finish with them).
    void listsReplaced();

private:
    void build();

    QPointer<ModelContext> m_context;
    AuthService &m_auth;
    WorkspaceScope m_scope;
    LiveQueryModel *m_jobPostings = nullptr;
    LiveQueryModel *m_interviews = nullptr;
    LiveQueryModel *m_folders = nullptr;
    LiveQueryModel *m_candidates = nullptr;
    int m_buildCount = 0;
};
