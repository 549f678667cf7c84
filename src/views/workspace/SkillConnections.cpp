// SPDX-License-Identifier: MIT
#include "SkillConnections.h"

#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <algorithm>
#include <cmath>

namespace SkillConnections {

bool sameSkill(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QList<Entry> strongCandidates(const QString &skill, const QList<Candidate *> &candidates,
                              const std::optional<PersistentIdentifier> &current)
{
    QList<Entry> entries;
    for (Candidate *candidate : candidates) {
        if (!candidate || (current && candidate->persistentModelID() == *current))
            continue;
        const std::optional<MatchResult> details = candidate->matchDetails();
        if (!details)
            continue;
        // Only the first match of that name counts.
        const auto match = std::find_if(details->skillMatches.cbegin(), details->skillMatches.cend(),
                                        [&](const SkillMatch &m) { return sameSkill(m.skill, skill); });
        if (match == details->skillMatches.cend() || !match->found || match->confidence < kStrongConfidence)
            continue;
        entries.append(Entry{candidate, candidate->persistentModelID(), candidate->name(), candidate->extractedRole(),
                             match->confidence});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.confidence > b.confidence; });
    return entries;
}

QList<RequiringPosting> requiringPostings(const QString &skill, const QList<JobPosting *> &postings)
{
    const auto holds = [&](const QStringList &skills) {
        return std::any_of(skills.cbegin(), skills.cend(), [&](const QString &s) { return sameSkill(s, skill); });
    };
    QList<RequiringPosting> kept;
    for (JobPosting *posting : postings) {
        if (!posting)
            continue;
        if (holds(posting->mustHaveSkills()))
            kept.append(RequiringPosting{posting->persistentModelID(), posting->title(), true});
        else if (holds(posting->niceToHaveSkills()))
            kept.append(RequiringPosting{posting->persistentModelID(), posting->title(), false});
    }
    return kept;
}

QString percentText(double confidence)
{
    const double held = std::isfinite(confidence) ? std::clamp(confidence, 0.0, 1.0) : 0.0;
    return QString::number(int(std::floor(held * 100 + 1e-9))) + QLatin1Char('%');
}

} // namespace SkillConnections
