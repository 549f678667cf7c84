// SPDX-License-Identifier: MIT
#include "DeleteConfirmations.h"

#include "LiveGuard.h"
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

DeleteConfirmations::DeleteConfirmations(AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context,
                                         ScopedRecordLists &lists, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_coordinator(coordinator)
    , m_context(&context)
    , m_lists(lists)
{
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &DeleteConfirmations::pendingChanged);
}

// --- asking -----------------------------------------------------------------------------------

bool DeleteConfirmations::deletable(const PersistentModel *record) const
{
    return record && !record->isDeleted() && m_context && record->modelContext() == m_context;
}

bool DeleteConfirmations::heldByLiveInterview(const PersistentModel *record)
{
    const QString why = LiveGuard::reason(m_coordinator, record);
    if (why.isEmpty())
        return false;
    Q_EMIT refused(why);
    return true;
}

template<class Record>
bool DeleteConfirmations::ask(QPointer<Record> &slot, Record *record)
{
    if (!deletable(record) || heldByLiveInterview(record))
        return false;
    if (slot == record)
        return true;
    slot = record;
    Q_EMIT pendingChanged();
    return true;
}

bool DeleteConfirmations::askToDelete(Organization *organization) { return ask(m_organization, organization); }
bool DeleteConfirmations::askToDelete(InterviewFolder *folder) { return ask(m_folder, folder); }
bool DeleteConfirmations::askToDelete(Interview *interview) { return ask(m_interview, interview); }
bool DeleteConfirmations::askToDelete(JobPosting *posting) { return ask(m_posting, posting); }
bool DeleteConfirmations::askToDelete(Candidate *candidate) { return ask(m_candidate, candidate); }

bool DeleteConfirmations::askToDeleteOrganization(const QString &id)
{
    const User *user = m_auth.currentUser();
    if (!user || id.isEmpty())
        return false;
    const QList<Organization *> organizations = user->organizations();
    const auto it = std::find_if(organizations.begin(), organizations.end(), [&](const Organization *o) {
        return o->persistentModelID().toString() == id;
    });
    return it != organizations.end() && askToDelete(*it);
}

bool DeleteConfirmations::askToDeleteFolder(const QString &id)
{
    return askToDelete(static_cast<InterviewFolder *>(m_lists.findByText(m_lists.folderModel(), id)));
}

bool DeleteConfirmations::askToDeleteInterview(const QString &id)
{
    return askToDelete(static_cast<Interview *>(m_lists.findByText(m_lists.interviewModel(), id)));
}

bool DeleteConfirmations::askToDeleteRole(const QString &id)
{
    return askToDelete(static_cast<JobPosting *>(m_lists.findByText(m_lists.jobPostingModel(), id)));
}

bool DeleteConfirmations::askToDeleteCandidate(const QString &id)
{
    return askToDelete(static_cast<Candidate *>(m_lists.findByText(m_lists.candidateModel(), id)));
}

// --- the dialog -------------------------------------------------------------------------------

DeleteConfirmations::Pending DeleteConfirmations::pending() const
{
    if (m_organization)
        return Pending::OrganizationDeletion;
    if (m_folder)
        return Pending::FolderDeletion;
    if (m_interview)
        return Pending::InterviewDeletion;
    if (m_posting)
        return Pending::RoleDeletion;
    if (m_candidate)
        return Pending::CandidateDeletion;
    return Pending::Nothing;
}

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
    case Pending::CandidateDeletion:
        return localizeText(QStringLiteral("Remove this candidate?"), QStringLiteral("Удалить этого кандидата?"));
    }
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
    case Pending::CandidateDeletion: {
        const QString name = m_candidate ? m_candidate->name() : QString();
        return localizeText(name + QStringLiteral(" and their match data will be removed for good."),
                            name + QStringLiteral(" и данные о совпадении будут удалены безвозвратно."));
    }
    }
    return {};
}

bool DeleteConfirmations::confirm()
{
    // The record taken off the dialog first: a deletion may announce changes that ask again.
    QPointer<PersistentModel> record;
    switch (pending()) {
    case Pending::Nothing: return false;
    case Pending::OrganizationDeletion: record = std::exchange(m_organization, nullptr).data(); break;
    case Pending::FolderDeletion: record = std::exchange(m_folder, nullptr).data(); break;
    case Pending::InterviewDeletion: record = std::exchange(m_interview, nullptr).data(); break;
    case Pending::RoleDeletion: record = std::exchange(m_posting, nullptr).data(); break;
    case Pending::CandidateDeletion: record = std::exchange(m_candidate, nullptr).data(); break;
    }
    Q_EMIT pendingChanged();
    // The interview may have started between the question and the answer.
    if (!deletable(record) || heldByLiveInterview(record))
        return false;
    if (auto *organization = qobject_cast<Organization *>(record))
        deleteOrganization(organization);
    else
        m_context->deleteRecord(record);
    return true;
}

void DeleteConfirmations::cancel()
{
    switch (pending()) {
    case Pending::Nothing: return;
    case Pending::OrganizationDeletion: m_organization = nullptr; break;
    case Pending::FolderDeletion: m_folder = nullptr; break;
    case Pending::InterviewDeletion: m_interview = nullptr; break;
    case Pending::RoleDeletion: m_posting = nullptr; break;
    case Pending::CandidateDeletion: m_candidate = nullptr; break;
    }
    Q_EMIT pendingChanged();
}

// --- the deletions ----------------------------------------------------------------------------

void DeleteConfirmations::deleteOrganization(Organization *organization)
{
    if (!deletable(organization))
        return;
    const Organization *active = m_auth.activeOrganization();
    if (active && active->persistentModelID() == organization->persistentModelID()) {
        // The replacement is active before the organization goes, so nothing that follows
        // the active organization ever sees a deleted one.
        Organization *replacement = nullptr;
        if (const User *user = m_auth.currentUser()) {
            QList<Organization *> others = user->organizations();
            others.removeIf([&](const Organization *o) {
                return o->isDeleted() || o->persistentModelID() == organization->persistentModelID();
            });
            std::stable_sort(others.begin(), others.end(),
                             [](const Organization *a, const Organization *b) { return a->sortOrder() < b->sortOrder(); });
            replacement = others.isEmpty() ? nullptr : others.first();
        }
        m_auth.selectOrganization(replacement);
    }
    m_context->deleteRecord(organization);
}
