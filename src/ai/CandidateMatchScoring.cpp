// SPDX-License-Identifier: MIT
#include "ai/CandidateMatchScoring.h"

#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"

#include <exception>

namespace {

// No role is an answer too: two empty results compare equal, so a candidate without a role can
// still be current after its run.
std::optional<PersistentIdentifier> roleOf(const Candidate &candidate)
{
    if (const JobPosting *posting = candidate.jobPosting())
        return posting->persistentModelID();
    return std::nullopt;
}

} // namespace

CandidateMatchScoring::CandidateMatchScoring(ModelContext &context, const MatchScoringService &scoring)
    : m_context(context)
    , m_scoring(scoring)
{
}

// Also called after the run to see whether the inputs changed, so whatever the scoring depends on
// must be filled in here.
MatchScoringService::Request CandidateMatchScoring::requestFor(const Candidate &candidate)
{
    MatchScoringService::Request request;
    request.resumeText = candidate.resumeText().value_or(QString());
    if (const JobPosting *posting = candidate.jobPosting()) {
        request.mustHaveSkills = posting->mustHaveSkills();
        request.niceToHaveSkills = posting->niceToHaveSkills();
        request.roleDescription = posting->roleDescription();
        request.calibration = posting->calibration();
    }
    return request;
}

Candidate *CandidateMatchScoring::candidate(const PersistentIdentifier &id) const
{
    // Must come before the cast, which is unchecked: an identifier of another kind of record would
    // be read as a candidate.
    if (id.entity != &Candidate::entity())
        return nullptr;
    auto *found = static_cast<Candidate *>(m_context.model(id));
    return found && !found->isDeleted() ? found : nullptr;
}

QCoro::Task<CandidateMatchScoring::Outcome> CandidateMatchScoring::scoreCandidate(PersistentIdentifier candidateId,
                                                                                    CancelToken token)
{
    const Candidate *before = candidate(candidateId);
    if (!before)
        co_return Outcome::Discarded;
    const MatchScoringService::Request request = requestFor(*before);
    const std::optional<PersistentIdentifier> role = roleOf(*before);
    const std::shared_ptr<Runs> runs = m_runs;
    // Numbers start at 1 and are shared by all candidates, so the 0 that a missing entry gives
    // below matches no run.
    const quint64 run = ++runs->lastRun;
    runs->latestByCandidate.insert(candidateId, run);

    std::optional<MatchResult> result;
    std::exception_ptr failure;
    try {
        result = co_await m_scoring.score(request, token);
    } catch (...) {
        // Kept and not passed on yet, so that the bookkeeping below also happens for a failed run.
        failure = std::current_exception();
    }

    // Records may have changed or gone while the run was away: find the candidate again.
    Candidate *after = candidate(candidateId);
    const bool current = after && runs->latestByCandidate.value(candidateId) == run && roleOf(*after) == role
                         && requestFor(*after).sameInputs(request);
    // Only the latest run clears the entry; an older one must leave its successor's number in
    // place. This has to follow the check above, which reads the entry.
    if (runs->latestByCandidate.value(candidateId) == run)
        runs->latestByCandidate.remove(candidateId);
    if (!current)
        co_return Outcome::Discarded;
    if (failure)
        std::rethrow_exception(failure);
    // Without a failure the result is set. No co_await lies between the check and these writes, so
    // no other run can come in between.
    after->setMatchDetails(*result);
    after->setMatchScore(result->overallScore);
    co_return Outcome::Stored;
}
