// SPDX-License-Identifier: MIT
#pragma once

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthService;
class InterviewCoordinator;
class ModelContext;
class PersistentModel;
class ScopedRecordLists;

/// @brief The workspace's delete confirmations: an organization, a folder, an interview or
/// a role is removed only after the user confirmed it.
///
/// Every control that deletes one of these records asks here (askToDelete…), which makes
/// that record pending and shows the workspace's one confirmation. Confirming deletes
/// exactly the record the confirmation was shown for, with what the store's delete rules
/// take along; cancelling (its button, Escape, Return on the focused Cancel, a click
/// outside) deletes nothing. The four kinds are pending independently; the dialog shows the
/// first of them in the order organization, folder, interview, role.
///
/// The running interview, its folder, its role and its organization are never taken away:
/// asking for one of them is refused, and so is a confirmation given after the interview
/// started; each refusal says why (refused).
///
/// Nothing here saves: the store's automatic saving writes the deletions.
class DeleteConfirmations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard makes its confirmations")
    Q_PROPERTY(Pending pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QString title READ title NOTIFY pendingChanged)
    Q_PROPERTY(QString message READ message NOTIFY pendingChanged)

public:
    enum class Pending { Nothing, OrganizationDeletion, FolderDeletion, InterviewDeletion, RoleDeletion, CandidateDeletion };
    Q_ENUM(Pending)

    DeleteConfirmations(AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context,
                        ScopedRecordLists &lists, QObject *parent = nullptr);

    // --- asking --------------------------------------------------------------------------
    /// @return whether the confirmation is pending now; false for a record that is gone, of
    /// another store, or held by the live interview (refused says why).
    bool askToDelete(Organization *organization);
    bool askToDelete(InterviewFolder *folder);
    bool askToDelete(Interview *interview);
    bool askToDelete(JobPosting *posting);
    bool askToDelete(Candidate *candidate);
    /// The same from QML rows, by the record's identifier as its row gives it. An identifier
    /// of no record of the workspace (the signed-in user's organizations for an
    /// organization) asks nothing.
    Q_INVOKABLE bool askToDeleteOrganization(const QString &id);
    Q_INVOKABLE bool askToDeleteFolder(const QString &id);
    Q_INVOKABLE bool askToDeleteInterview(const QString &id);
    Q_INVOKABLE bool askToDeleteRole(const QString &id);
    Q_INVOKABLE bool askToDeleteCandidate(const QString &id);

    [[nodiscard]] Organization *organizationToDelete() const { return m_organization; }
    [[nodiscard]] InterviewFolder *folderToDelete() const { return m_folder; }
    [[nodiscard]] Interview *interviewToDelete() const { return m_interview; }
    [[nodiscard]] JobPosting *roleToDelete() const { return m_posting; }
    [[nodiscard]] Candidate *candidateToDelete() const { return m_candidate; }

    /// The confirmation shown: the first pending kind.
    [[nodiscard]] Pending pending() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    /// "Delete" pressed: deletes the shown confirmation's record and clears it. @return
    /// whether it was deleted (not when the live interview holds it by now).
    Q_INVOKABLE bool confirm();
    /// Any other way out of the shown confirmation: clears it, deletes nothing.
    Q_INVOKABLE void cancel();

    /// The one confirmation text for deleting an interview, wherever the app asks.
    [[nodiscard]] static QString interviewTitle();
    [[nodiscard]] static QString interviewMessage();

Q_SIGNALS:
    void pendingChanged();
    /// A deletion was refused; @p why is the sentence to show.
    void refused(const QString &why);

private:
    template<class Record>
    bool ask(QPointer<Record> &slot, Record *record);
    /// Refuses (and says why) when the live interview holds @p record.
    [[nodiscard]] bool heldByLiveInterview(const PersistentModel *record);
    [[nodiscard]] bool deletable(const PersistentModel *record) const;
    /// Deletes @p organization with its roles (and their candidates), interviews (and their
    /// transcripts), folders and team members. When it is the active organization, the
    /// signed-in user's first other organization by sort order becomes active (or none) in
    /// the same step, so the workspace never points at a deleted organization.
    void deleteOrganization(Organization *organization);

    AuthService &m_auth;
    InterviewCoordinator &m_coordinator;
    QPointer<ModelContext> m_context;
    ScopedRecordLists &m_lists;
    QPointer<Organization> m_organization;
    QPointer<InterviewFolder> m_folder;
    QPointer<Interview> m_interview;
    QPointer<JobPosting> m_posting;
    QPointer<Candidate> m_candidate;
};
