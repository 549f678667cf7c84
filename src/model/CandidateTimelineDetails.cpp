// SPDX-License-Identifier: MIT
#include "model/CandidateTimelineDetails.h"

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"

#include <QStringList>

namespace CandidateTimelineDetails {

QString makeStatusChangeTimelineDetail(const Candidate &candidate, PipelineStatus previous, PipelineStatus next)
{
    // The two-argument arg() fills both places in one pass, so nothing inside the first name can
    // be taken for a marker.
    QStringList sentences{QStringLiteral("Moved from %1 to %2.").arg(displayName(previous), displayName(next))};
    const auto score = candidate.matchScore();
    const auto details = candidate.matchDetails();
    // Both are required: a score without decoded details adds no match sentence.
    if (score && details) {
        QStringList strong;
        // Takes the first three that qualify in list order, not the three most confident. With all
        // found at 0.7, 0.6, 0.9, 0.95 and 0.99, it picks the first, third and fourth and stops
        // before the fifth.
        for (const SkillMatch &m : details->skillMatches) {
            if (m.found && m.confidence >= 0.7)
                strong.append(m.skill);
            if (strong.size() == 3)
                break;
        }
        // The score goes in before the names because the second arg() scans the text again, and a
        // skill containing "%1" would otherwise be filled in. A score of 82 with Swift and SQL
        // gives "Match score 82% with strong Swift, SQL skills."
        if (!strong.isEmpty())
            sentences.append(QStringLiteral("Match score %1% with strong %2 skills.").arg(*score).arg(strong.join(QStringLiteral(", "))));
        else
            sentences.append(QStringLiteral("Match score: %1%.").arg(*score));
    }
    return sentences.join(QLatin1Char(' '));
}

QString makeInterviewCompletedTimelineDetail(const Interview &interview)
{
    const auto analysis = interview.analysis();
    if (!analysis)
        return QStringLiteral("Interview wrapped up");
    QStringList sentences{QStringLiteral("Interview completed \u2014 ") + analysis->fitDisplayName() + QLatin1Char('.')};
    // mid() stops at the end of the list, so a single strength appears alone, without " and ".
    if (!analysis->strengths.isEmpty())
        sentences.append(QStringLiteral("Strengths: ") + analysis->strengths.mid(0, 2).join(QStringLiteral(" and ")) + QLatin1Char('.'));
    if (!analysis->concerns.isEmpty())
        sentences.append(QStringLiteral("Concerns: ") + analysis->concerns.mid(0, 2).join(QStringLiteral(", ")) + QLatin1Char('.'));
    if (!analysis->recommendation.isEmpty())
        sentences.append(QStringLiteral("Recommendation: ") + analysis->recommendation + QLatin1Char('.'));
    return sentences.join(QLatin1Char(' '));
}

QString makeReassignmentTimelineDetail(const JobPosting &previous, const JobPosting &next)
{
    // Joined with + instead of arg(), so a percent sign in a title stays as typed.
    return QStringLiteral("Reassigned from '") + previous.title() + QStringLiteral("' to '") + next.title() + QStringLiteral("'.");
}

QString makeInboxImportTimelineDetail(const Candidate &candidate)
{
    QStringList sentences;
    if (const JobPosting *posting = candidate.jobPosting())
        sentences.append(QStringLiteral("Joined the ") + posting->title() + QStringLiteral(" pipeline"));
    // An absent role counts as an empty one, and without a role the experience is not mentioned
    // either. Role "nurse" with experience "5 years" gives "Resume indicates 5 years experience as
    // nurse."
    const QString role = candidate.extractedRole().value_or(QString());
    if (!role.isEmpty()) {
        const QString experience = candidate.extractedExperience().value_or(QString());
        // With Qt's string builder enabled, the two + chains have different types; the QString
        // wrappers give the conditional a single one.
        sentences.append(experience.isEmpty()
                             ? QString(QStringLiteral("Resume indicates background as ") + role + QLatin1Char('.'))
                             : QString(QStringLiteral("Resume indicates ") + experience + QStringLiteral(" experience as ") + role + QLatin1Char('.')));
    }
    return sentences.isEmpty() ? QStringLiteral("Added to the pipeline") : sentences.join(QLatin1Char(' '));
}

QString makePrepGuideTimelineDetail(const Candidate &candidate, qint64 questionCount)
{
    // The count is the caller's; the candidate's stored guide is not read here.
    return QStringLiteral("Prep guide ready \u2014 ") + QString::number(questionCount) + QStringLiteral(" questions for ") + candidate.name();
}

QString makeReportTimelineDetail(const Candidate &candidate)
{
    return QStringLiteral("Report ready for ") + candidate.name();
}

} // namespace CandidateTimelineDetails
