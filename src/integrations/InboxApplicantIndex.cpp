// SPDX-License-Identifier: MIT
#include "integrations/InboxApplicantIndex.h"

#include "ai/SmartInboxIngestion.h"
#include "model/Candidate.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"

#include <algorithm>

InboxApplicantIndex::InboxApplicantIndex(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    connect(&context, &ModelContext::didChange, this, &InboxApplicantIndex::onChange);
}

Candidate *InboxApplicantIndex::find(const QString &email, const JobPosting *posting, const WorkspaceScope &scope)
{
    build();
    for (const qint64 rowId : m_byAddress.value(email)) {
        Candidate *candidate = m_context.model<Candidate>(rowId);
        // Checked again in full: the index only narrows the search.
        if (candidate && SmartInboxIngestion::isSameApplicant(*candidate, email, posting) && scope.contains(*candidate))
            return candidate;
    }
    return nullptr;
}

void InboxApplicantIndex::build()
{
    if (m_built)
        return;
    QList<Candidate *> candidates;
    try {
        candidates = m_context.fetch<Candidate>();
    } catch (const StoreError &error) {
        throw SmartInboxIngestionError::importFailed(error.reason());
    }
    m_byAddress.reserve(candidates.size());
    m_addressOf.reserve(candidates.size());
    for (const Candidate *candidate : std::as_const(candidates))
        note(*candidate);
    m_built = true;
}

void InboxApplicantIndex::note(const Candidate &candidate)
{
    const qint64 rowId = candidate.persistentModelID().rowId;
    forget(rowId);
    const std::optional<QString> email = candidate.email();
    if (!email || candidate.isDeleted())
        return;
    const QString address = email->toLower();
    QList<qint64> &rows = m_byAddress[address];
    rows.insert(std::lower_bound(rows.begin(), rows.end(), rowId), rowId);
    m_addressOf.insert(rowId, address);
}

void InboxApplicantIndex::forget(qint64 rowId)
{
    const auto at = m_addressOf.constFind(rowId);
    if (at == m_addressOf.constEnd())
        return;
    const auto rows = m_byAddress.find(*at);
    if (rows != m_byAddress.end()) {
        rows->removeOne(rowId);
        if (rows->isEmpty())
            m_byAddress.erase(rows);
    }
    m_addressOf.erase(at);
}

void InboxApplicantIndex::onChange(const ChangeSet &changes)
{
    // Before the first lookup the store is read whole anyway.
    if (!m_built)
        return;
    const EntityDescription *entity = &Candidate::entity();
    for (const qint64 rowId : changes.deletedIds(entity))
        forget(rowId);
    for (const QSet<qint64> &ids : {changes.insertedIds(entity), changes.updatedIds(entity)}) {
        for (const qint64 rowId : ids) {
            if (const Candidate *candidate = m_context.model<Candidate>(rowId))
                note(*candidate);
            else
                forget(rowId);
        }
    }
}
