// SPDX-License-Identifier: MIT
#pragma once

#include "ai/CandidateSearchService.h"
#include "model/PersistentIdentifier.h"
#include "model/ReadDependencies.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <optional>

class Candidate;
class ModelContext;
struct ChangeSet;

/// @brief The keyword search's profiles of the candidates it has searched: each candidate's
/// profile document, lower-cased once, kept until the candidate or a record its document
/// read (its latest interview, that interview's segments, …) changes.
///
/// A search then reads only the candidates that changed since the last one, instead of
/// building and lower-casing every document again. Lives on the main thread with the
/// store's context, whose change sets it follows.
class CandidateProfileIndex : public QObject
{
    Q_OBJECT
public:
    explicit CandidateProfileIndex(ModelContext &context, QObject *parent = nullptr);
    ~CandidateProfileIndex() override;

    /// @return the searchable ones of @p candidates (more than a name to search), in their
    /// order; a profile not held or gone stale is made now.
    [[nodiscard]] QList<CandidateSearchService::KeywordEntry> entries(const QList<Candidate *> &candidates);

    /// @brief entries(), the profiles not held made in slices of about @p slice each on the
    /// calling (main) thread, the event loop turning between them: the first search of a
    /// large workspace reads every candidate's latest interview, which would hold the
    /// window for seconds.
    /// @return nothing when the index or its store went away meanwhile.
    /// @throws CancellationError when @p token is cancelled.
    static QCoro::Task<std::optional<QList<CandidateSearchService::KeywordEntry>>> entriesInSlices(
        QPointer<CandidateProfileIndex> self, QList<Candidate *> candidates, CancelToken token = {},
        std::chrono::milliseconds slice = std::chrono::milliseconds(8));

    /// How many profiles were made (each change of a candidate makes its profile once more).
    [[nodiscard]] qint64 buildCount() const { return m_builds; }

private:
    struct Profile
    {
        bool searchable = false;
        CandidateSearchService::KeywordEntry entry;
    };

    void storeChanged(const ChangeSet &changes);
    Profile profileOf(const Candidate &candidate);
    void forget(qint64 candidateRowId);

    QPointer<ModelContext> m_context;
    QHash<qint64, Profile> m_profiles;
    /// Per candidate: the other records its document read.
    ReadDependencies m_reads;
    qint64 m_builds = 0;
};
