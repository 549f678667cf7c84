// SPDX-License-Identifier: MIT
#include "DeleteConfirmations.h"

#include "ScopedRecordLists.h"
#include "TextPicker.h"
#include "auth/AuthService.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/User.h"
#include "Utilities/Localization.h"

#include <algorithm>
#include <utility>

// Holds at most one record of each of four kinds while the user is asked whether to delete it, and
// carries the deletion out once confirmed. The ask methods fill a kind's slot, pending() picks the
// slot the dialog speaks about, title() and message() word the question, and confirm() or cancel()
// empties that slot. Changes to the slots made here are announced through pendingChanged. The
// deletion methods check their record again, because it may have been deleted between the question
// and the answer.
DeleteConfirmations::DeleteConfirmations(AuthService &auth, ModelContext &context, ScopedRecordLists &lists,
                                         QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
    , m_lists(lists)
{
    // title() and message() build their text in the current language at each call, so a language
    // change is announced like a change of the pending record, to have them read again.
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &DeleteConfirmations::pendingChanged);
}

// --- asking -----------------------------------------------------------------------------------

bool DeleteConfirmations::deletable(const PersistentModel *record) const
{
    // The test of m_context keeps a record without a context from passing: once the context is
    // gone, two null pointers would otherwise compare equal. A true result also means that
    // m_context can be dereferenced, which the deletion methods rely on.
    return record && !record->isDeleted() && m_context && record->modelContext() == m_context;
}

// A second record of the same kind replaces the first, while the slots of other kinds stay filled
// and wait their turn in pending(). Asking again for the record already held emits nothing, and a
// null or deleted record leaves the current question as it is.
template<class Record>
void DeleteConfirmations::ask(QPointer<Record> &slot, Record *record)
{
    if (!deletable(record) || slot == record)
        return;
    slot = record;
    Q_EMIT pendingChanged();
}

void DeleteConfirmations::askToDelete(Organization *organization) { ask(m_organization, organization); }
void DeleteConfirmations::askToDelete(InterviewFolder *folder) { ask(m_folder, folder); }
void DeleteConfirmations::askToDelete(Interview *interview) { ask(m_interview, interview); }
void DeleteConfirmations::askToDelete(JobPosting *posting) { ask(m_posting, posting); }

// Organizations are looked up among the signed-in user's own, not in m_lists as the other kinds
// are. Without a user, with an empty identifier or with one that matches nothing, no question is
// asked.
void DeleteConfirmations::askToDeleteOrganization(const QString &id)
{
    const User *user = m_auth.currentUser();
    if (!user || id.isEmpty())
        return;
    const QList<Organization *> organizations = user->organizations();
    const auto it = std::find_if(organizations.begin(), organizations.end(), [&](const Organization *o) {
        return o->persistentModelID().toString() == id;
    });
    if (it != organizations.end())
        askToDelete(*it);
}

// A failed lookup gives null, which ask() refuses. The cast also selects the askToDelete overload
// and is not checked at run time, so the model passed to findByText must be the one that holds
// this kind of record; the same goes for the interview and role versions below.
void DeleteConfirmations::askToDeleteFolder(const QString &id)
{
    askToDelete(static_cast<InterviewFolder *>(m_lists.findByText(m_lists.folderModel(), id)));
}

void DeleteConfirmations::askToDeleteInterview(const QString &id)
{
    askToDelete(static_cast<Interview *>(m_lists.findByText(m_lists.interviewModel(), id)));
}

void DeleteConfirmations::askToDeleteRole(const QString &id)
{
    askToDelete(static_cast<JobPosting *>(m_lists.findByText(m_lists.jobPostingModel(), id)));
}

// --- the dialog -------------------------------------------------------------------------------

DeleteConfirmations::Pending DeleteConfirmations::pending() const
{
    // The order of these tests is the priority of the questions. With an interview and an
    // organization both waiting, the organization is shown first and the interview follows once
    // that slot is empty. The slots are QPointers, so a record object destroyed elsewhere drops
    // out by itself.
    if (m_organization)
        return Pending::OrganizationDeletion;
    if (m_folder)
        return Pending::FolderDeletion;
    if (m_interview)
        return Pending::InterviewDeletion;
    if (m_posting)
        return Pending::RoleDeletion;
    return Pending::Nothing;
}

// Needs no pending record: title() uses it for the interview case, and as a static method it can
// word the same question elsewhere.
QString DeleteConfirmations::interviewTitle()
{
    return localizeText(QStringLiteral("Delete Interview?"), QStringLiteral("Удалить собеседование?"));
}

QString DeleteConfirmations::interviewMessage()
{
    return localizeText(QStringLiteral("This interview and its transcript will be deleted permanently."),
                        QStringLiteral("Это собеседование и его расшифровка будут удалены безвозвратно."));
}

QString DeleteConfirmations::title() const
{
    switch (pending()) {
    case Pending::Nothing: return {};
    case Pending::OrganizationDeletion:
        return localizeText(QStringLiteral("Remove this organization?"), QStringLiteral("Удалить эту организацию?"));
    case Pending::FolderDeletion:
        return localizeText(QStringLiteral("Remove this folder?"), QStringLiteral("Удалить эту папку?"));
    case Pending::InterviewDeletion: return interviewTitle();
    case Pending::RoleDeletion:
        return localizeText(QStringLiteral("Remove this role?"), QStringLiteral("Удалить эту роль?"));
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind is added without a text.
    return {};
}

QString DeleteConfirmations::message() const
{
    switch (pending()) {
    case Pending::Nothing: return {};
    case Pending::OrganizationDeletion:
        return localizeText(QStringLiteral("Everything inside will be gone for good. Are you sure?"),
                            QStringLiteral("Всё внутри будет удалено безвозвратно. Вы уверены?"));
    case Pending::FolderDeletion:
        return localizeText(QStringLiteral("The interviews inside will move to Recent — nothing is lost."),
                            QStringLiteral("Собеседования внутри переместятся в «Недавние» — ничего не потеряется."));
    case Pending::InterviewDeletion: return interviewMessage();
    case Pending::RoleDeletion:
        return localizeText(QStringLiteral("This role and all its candidates will be removed permanently."),
                            QStringLiteral("Эта роль и все её кандидаты будут удалены безвозвратно."));
    }
    return {};
}

// Deletes one record for each call, the one pending() names. If a folder and a role are both
// waiting, the first call deletes the folder, and after the closing signal pending() gives
// RoleDeletion.
void DeleteConfirmations::confirm()
{
    // The record taken off the dialog first: a deletion may announce changes that ask again.
    switch (pending()) {
    case Pending::Nothing: return;
    case Pending::OrganizationDeletion: {
        QPointer<Organization> record = std::exchange(m_organization, nullptr);
        deleteOrganization(record);
        break;
    }
    case Pending::FolderDeletion: {
        QPointer<InterviewFolder> record = std::exchange(m_folder, nullptr);
        deleteFolder(record);
        break;
    }
    case Pending::InterviewDeletion: {
        QPointer<Interview> record = std::exchange(m_interview, nullptr);
        deleteInterview(record);
        break;
    }
    case Pending::RoleDeletion: {
        QPointer<JobPosting> record = std::exchange(m_posting, nullptr);
        deleteJobPosting(record);
        break;
    }
    }
    Q_EMIT pendingChanged();
}

// Drops only the question now shown and deletes nothing; records waiting in other slots are asked
// about next. With nothing pending, no signal is sent.
void DeleteConfirmations::cancel()
{
    switch (pending()) {
    case Pending::Nothing: return;
    case Pending::OrganizationDeletion: m_organization = nullptr; break;
    case Pending::FolderDeletion: m_folder = nullptr; break;
    case Pending::InterviewDeletion: m_interview = nullptr; break;
    case Pending::RoleDeletion: m_posting = nullptr; break;
    }
    Q_EMIT pendingChanged();
}

// --- the deletions ----------------------------------------------------------------------------

void DeleteConfirmations::deleteOrganization(Organization *organization)
{
    if (!deletable(organization))
        return;
    const Organization *active = m_auth.activeOrganization();
    // Compared by identifier, not by address, so two objects standing for the same organization
    // count as one. Deleting an organization that is not active leaves the active one alone.
    if (active && active->persistentModelID() == organization->persistentModelID()) {
        // The replacement is active before the organization goes, so nothing that follows
        // the active organization ever sees a deleted one.
        Organization *replacement = nullptr;
        if (const User *user = m_auth.currentUser()) {
            QList<Organization *> others = user->organizations();
            // Both conditions matter: the organization about to go is not yet marked deleted, so
            // it has to be excluded by its identifier.
            others.removeIf([&](const Organization *o) {
                return o->isDeleted() || o->persistentModelID() == organization->persistentModelID();
            });
            // The lowest sortOrder wins, and a stable sort lets equal ones keep the user's list
            // order. With orders 2, 0 and 1 left, the one with 0 becomes active.
            std::stable_sort(others.begin(), others.end(),
                             [](const Organization *a, const Organization *b) { return a->sortOrder() < b->sortOrder(); });
            replacement = others.isEmpty() ? nullptr : others.first();
        }
        // With no other organization left, or nobody signed in, this passes null and leaves no
        // organization to take over.
        m_auth.selectOrganization(replacement);
    }
    m_context->deleteRecord(organization);
}

void DeleteConfirmations::deleteFolder(InterviewFolder *folder)
{
    // No interviews are moved here. What becomes of those inside the folder, as message()
    // describes it, depends on how deleting the folder record treats them.
    if (deletable(folder))
        m_context->deleteRecord(folder);
}

void DeleteConfirmations::deleteInterview(Interview *interview)
{
    if (deletable(interview))
        m_context->deleteRecord(interview);
}

void DeleteConfirmations::deleteJobPosting(JobPosting *posting)
{
    if (deletable(posting))
        m_context->deleteRecord(posting);
}
