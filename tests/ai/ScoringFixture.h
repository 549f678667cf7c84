// SPDX-License-Identifier: MIT
#pragma once

#include "../model/StoreFixture.h"

#include "model/Candidate.h"
#include "model/JobPosting.h"

/// A real store with roles and candidates for the scoring and calibration tests.
class ScoringFixture : public StoreFixture
{
protected:
    // Inserts the posting into the store's context without saving it, so a test that needs it in
    // the file must save or import first. The title is fixed, so tests tell roles apart by their
    // skills.
    JobPosting *newRole(const QStringList &must, const QStringList &nice = {},
                        const QString &description = QStringLiteral("Analytics engineer"))
    {
        JobPosting::Fields f;
        f.title = QStringLiteral("Analytics Engineer");
        f.roleDescription = description;
        f.mustHaveSkills = must;
        f.niceToHaveSkills = nice;
        f.createdAt = time.now();
        return context().insert(new JobPosting(f));
    }

    Candidate *newCandidate(JobPosting *role, PipelineStatus status = PipelineStatus::New,
                            const QString &resume = QStringLiteral("SQL and dbt for 6 years."))
    {
        Candidate::Fields f;
        f.jobPosting = role;
        // The counter goes up before use, so the names run "Candidate 1", "Candidate 2". It starts
        // again for each test, since GoogleTest builds a new fixture object every time.
        f.name = QStringLiteral("Candidate %1").arg(++m_candidates);
        f.status = status;
        f.addedAt = time.now();
        auto *candidate = context().insert(new Candidate(f));
        candidate->setResumeText(resume);
        return candidate;
    }

    /// A candidate whose stored match has @p findings: "Skill+" found, "Skill-" missing.
    Candidate *decided(JobPosting *role, PipelineStatus status, const QStringList &findings)
    {
        Candidate *candidate = newCandidate(role, status);
        MatchResult match;
        for (const QString &f : findings) {
            SkillMatch m;
            // The last character is the marker and is cut off: "SQL+" becomes skill "SQL" with
            // found true, "dbt-" becomes "dbt" with found false. An entry without a marker would
            // lose its last letter.
            m.skill = f.chopped(1);
            m.found = f.endsWith(QLatin1Char('+'));
            match.skillMatches.append(m);
        }
        // Only the skill list is filled in; the score and the recommendation keep their defaults.
        candidate->setMatchDetails(match);
        return candidate;
    }

private:
    int m_candidates = 0;
};
