// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// @brief What the pipeline knows of the candidate and the role for one session.
struct SessionContext
{
    QString candidateName;
    QString resumeSummary; ///< the résumé text, at most 4000 characters
    QStringList extractedSkills;
    QString experienceTimeline;
    QString jobTitle;
    QString roleDescription;
    QStringList mustHaveSkills;
    QStringList niceToHaveSkills;
    std::optional<int> matchScore; ///< 0 to 100
    QStringList skillGaps;
    QStringList standoutFactors;
    QStringList redFlags;
    QStringList focusAreas;
    bool hasResume = false;
    bool hasJobPosting = false;

    /// @return the block of lines every prompt embeds.
    [[nodiscard]] QString promptText() const;
};

/// @brief What an interview record and its linked candidate and posting hold for the
/// session context, gathered by the caller that has the records at hand.
struct SessionContextSource
{
    struct Candidate
    {
        QString name;
        std::optional<QString> resumeText;
        QStringList extractedSkills;
        std::optional<QString> extractedExperience;
        std::optional<int> matchScore;
    };
    struct MatchDetails
    {
        int overallScore = 0;
        QStringList skillGaps;
        QStringList standoutFactors;
    };
    struct PrepGuide
    {
        QStringList redFlags;   ///< the description of each red flag, in order
        QStringList focusAreas; ///< the skill of each focus area, in order
    };
    struct JobPosting
    {
        QString title;
        QString roleDescription;
        QStringList mustHaveSkills;
        QStringList niceToHaveSkills;
    };

    std::optional<QString> interviewCandidateName;
    std::optional<QString> interviewResumeText;
    std::optional<Candidate> candidate;
    std::optional<MatchDetails> matchDetails; ///< decoded from the candidate, when it decodes
    std::optional<PrepGuide> prepGuide;       ///< decoded from the candidate, when it decodes
    std::optional<JobPosting> jobPosting;
};

class Interview;

/// @brief Gathers what @p interview and its linked candidate and job posting hold for the
/// session context.
[[nodiscard]] SessionContextSource sessionContextSource(const Interview &interview);

/// @brief Builds the session context: the interview's own name and résumé win over the
/// candidate's; a missing candidate, posting, match or guide leaves its fields empty.
[[nodiscard]] SessionContext makeSessionContext(const SessionContextSource &source);
