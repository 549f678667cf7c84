// SPDX-License-Identifier: MIT
#pragma once

#include "ai/MatchScoringService.h"
#include "model/PersistentIdentifier.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QHash>

#include <memory>

class Candidate;
class ModelContext;

/// @brief Scores a stored candidate against its role and writes the result onto the
/// candidate, unless the run has gone stale.
///
/// Each run gets an identifier. When the run ends, its result is written only if no later
/// run for the same candidate has started since, the candidate still exists, and its résumé
/// and role (skills, description, calibration section, and which role it is) are still
/// what the run scored. Otherwise the result is dropped, so that an old assessment never
/// lands on a newer résumé. Lives on the main thread with the store's context; the service
/// and the context must outlive the runs.
class CandidateMatchScoring
{
public:
    enum class Outcome {
        Stored,    ///< the result is on the candidate (match details and score)
        Discarded, ///< the run went stale; nothing was written
    };

    CandidateMatchScoring(ModelContext &context, const MatchScoringService &scoring);

    /// @brief Scores the candidate with @p candidateId as it stands now.
    /// @return whether the result was stored. @throws what the scoring throws, when the run
    /// is still current (the failure of a stale run is dropped with it).
    QCoro::Task<Outcome> scoreCandidate(PersistentIdentifier candidateId, CancelToken token = {});

    /// @return what a scoring of @p candidate would be asked now (its résumé, its role's
    /// lists, description and calibration; empty ones without a role).
    [[nodiscard]] static MatchScoringService::Request requestFor(const Candidate &candidate);

private:
    struct Runs
    {
        quint64 lastRun = 0;
        QHash<PersistentIdentifier, quint64> latestByCandidate;
    };

    Candidate *candidate(const PersistentIdentifier &id) const;

    ModelContext &m_context;
    const MatchScoringService &m_scoring;
    std::shared_ptr<Runs> m_runs = std::make_shared<Runs>();
};
