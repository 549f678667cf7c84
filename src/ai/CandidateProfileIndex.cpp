// SPDX-License-Identifier: MIT
#include "ai/CandidateProfileIndex.h"

#include "Utilities/Clock.h"
#include "Utilities/NextTurn.h"
#include "model/Candidate.h"
#include "model/ChangeSet.h"
#include "model/ModelContext.h"

CandidateProfileIndex::CandidateProfileIndex(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(&context)
{
    connect(&context, &ModelContext::didChange, this, &CandidateProfileIndex::storeChanged);
}

CandidateProfileIndex::~CandidateProfileIndex() = default;

QList<CandidateSearchService::KeywordEntry> CandidateProfileIndex::entries(const QList<Candidate *> &candidates)
{
    QList<CandidateSearchService::KeywordEntry> out;
    out.reserve(candidates.size());
    for (const Candidate *candidate : candidates) {
        if (!candidate || candidate->isDeleted())
            continue;
        const Profile profile = profileOf(*candidate);
        if (profile.searchable)
            out.append(profile.entry);
    }
    return out;
}

QCoro::Task<std::optional<QList<CandidateSearchService::KeywordEntry>>> CandidateProfileIndex::entriesInSlices(
    QPointer<CandidateProfileIndex> self, QList<Candidate *> candidates, CancelToken token, std::chrono::milliseconds slice)
{
    if (!self || !self->m_context)
        co_return std::nullopt;
    // The records stay readable while their context lives, deleted or not.
    const Clock &clock = self->m_context->clock();
    qint64 sliceStart = clock.monotonicMs();
    for (const Candidate *candidate : std::as_const(candidates)) {
        if (clock.monotonicMs() - sliceStart >= slice.count()) {
            co_await NextTurn::wait();
            if (!self || !self->m_context)
                co_return std::nullopt;
            token.throwIfCancelled();
            sliceStart = clock.monotonicMs();
        }
        if (candidate && !candidate->isDeleted())
            (void)self->profileOf(*candidate);
    }
    // A profile made in an earlier slice that a change since made stale is made again here.
    std::optional<QList<CandidateSearchService::KeywordEntry>> entries = self->entries(candidates);
    co_return entries;
}

CandidateProfileIndex::Profile CandidateProfileIndex::profileOf(const Candidate &candidate)
{
    const qint64 id = candidate.persistentModelID().rowId;
    if (const auto held = m_profiles.constFind(id); held != m_profiles.cend())
        return *held;
    ++m_builds;
    Profile profile;
    QList<PersistentIdentifier> reads;
    {
        // The records the document reads besides the candidate: a change of any of them
        // makes it stale.
        PersistentModel::ReadScope scope(&candidate);
        const QList<CandidateSearchService::Entry> built = CandidateSearchService::searchableEntries({const_cast<Candidate *>(&candidate)});
        if (!built.isEmpty()) {
            profile.searchable = true;
            profile.entry = CandidateSearchService::keywordEntry(built.first());
        }
        scope.forEachRead([&reads](const PersistentModel *other) {
            const PersistentIdentifier otherId = other->persistentModelID();
            if (otherId.isValid())
                reads.append(otherId);
        });
    }
    // A record not stored yet has no identity to follow: its profile is not kept.
    if (id <= 0)
        return profile;
    for (const PersistentIdentifier &other : std::as_const(reads))
        m_readers[other].insert(id);
    if (!reads.isEmpty())
        m_readsOf.insert(id, std::move(reads));
    m_profiles.insert(id, profile);
    return profile;
}

void CandidateProfileIndex::forget(qint64 candidateRowId)
{
    m_profiles.remove(candidateRowId);
    const auto it = m_readsOf.find(candidateRowId);
    if (it == m_readsOf.end())
        return;
    for (const PersistentIdentifier &other : std::as_const(*it)) {
        const auto readers = m_readers.find(other);
        if (readers == m_readers.end())
            continue;
        readers->remove(candidateRowId);
        if (readers->isEmpty())
            m_readers.erase(readers);
    }
    m_readsOf.erase(it);
}

void CandidateProfileIndex::storeChanged(const ChangeSet &changes)
{
    if (m_profiles.isEmpty())
        return;
    QSet<qint64> stale;
    const EntityDescription *candidates = &Candidate::entity();
    const auto collect = [&](const QHash<const EntityDescription *, QSet<qint64>> &byClass) {
        for (auto it = byClass.cbegin(); it != byClass.cend(); ++it) {
            for (const qint64 id : it.value()) {
                if (it.key() == candidates)
                    stale.insert(id);
                if (const auto readers = m_readers.constFind(PersistentIdentifier{it.key(), id}); readers != m_readers.cend())
                    stale.unite(*readers);
            }
        }
    };
    collect(changes.inserted);
    collect(changes.updated);
    collect(changes.deleted);
    for (const qint64 id : std::as_const(stale))
        forget(id);
}
