// SPDX-License-Identifier: MIT
#include "ai/CandidateProfileIndex.h"

#include "Utilities/Clock.h"
#include "Utilities/NextTurn.h"
#include "model/Candidate.h"
#include "model/ChangeSet.h"
#include "model/ModelContext.h"

// Caches, per candidate row id, the lower-cased entry the keyword ranking searches, so that a
// document is built once and reused until a store change makes it stale. profileOf() makes the
// profiles and notes which records each build read; storeChanged() uses those notes to drop the
// profiles a change touches. Nothing is rebuilt at that moment: the next entries() call makes what
// is missing. entriesInSlices() fills the cache with pauses in between, then lets entries()
// collect the list.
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
        // The time is looked at before each candidate, so a slice can overrun by the one profile
        // being made.
        if (clock.monotonicMs() - sliceStart >= slice.count()) {
            co_await NextTurn::wait();
            // While the coroutine waited, the index or its context may have been destroyed; both
            // are checked again before any member is used.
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
    // A profile that is not searchable is held too, so a candidate with only a name is not read
    // again on each search.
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
        // The reads are taken while the scope is still open; they belong to this build alone.
        reads = ReadDependencies::readIn(scope);
    }
    // A record not stored yet has no identity to follow: its profile is not kept.
    if (id <= 0)
        return profile;
    m_reads.note(id, std::move(reads));
    m_profiles.insert(id, profile);
    return profile;
}

void CandidateProfileIndex::forget(qint64 candidateRowId)
{
    m_profiles.remove(candidateRowId);
    m_reads.forget(candidateRowId);
}

void CandidateProfileIndex::storeChanged(const ChangeSet &changes)
{
    if (m_profiles.isEmpty())
        return;
    const EntityDescription *candidates = &Candidate::entity();
    QSet<qint64> stale = changes.insertedIds(candidates);
    stale.unite(changes.updatedIds(candidates));
    stale.unite(changes.deletedIds(candidates));
    // The set is both input and output: it starts with the changed candidates and gains those
    // whose documents read a changed record.
    m_reads.addReadersOfChanged(changes, stale);
    for (const qint64 id : std::as_const(stale))
        forget(id);
}
