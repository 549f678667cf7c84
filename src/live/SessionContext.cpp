// SPDX-License-Identifier: MIT
#include "live/SessionContext.h"

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <algorithm>

namespace {

// Turns an interview record into the text block that prompts embed, in three steps.
// sessionContextSource() gathers plain values from the interview, its candidate and its posting;
// makeSessionContext() settles which source wins; promptText() prints the result as labelled
// lines. The last two steps touch no record, so they also work on values filled in by hand. The
// résumé is cut when the context is built, the role description only when it is printed.
constexpr qsizetype kResumeChars = 4000;
constexpr qsizetype kDescriptionChars = 300;

} // namespace

// Empty optional facts leave no line, so a prompt carries no bare labels. The candidate line and a
// résumé entry are printed in every case, the latter as "Not provided" when there is no text.
QString SessionContext::promptText() const
{
    const QString sep = QStringLiteral(", ");
    QStringList lines{QStringLiteral("Candidate: ") + candidateName};
    if (hasResume) {
        lines << QStringLiteral("Resume Summary:\n") + resumeSummary;
        if (!extractedSkills.isEmpty())
            lines << QStringLiteral("Skills: ") + extractedSkills.join(sep);
        if (!experienceTimeline.isEmpty())
            lines << QStringLiteral("Experience: ") + experienceTimeline;
    } else {
        lines << QStringLiteral("Resume: Not provided");
    }
    // The flag decides here, not the title: a posting with an empty title still prints its "Role:
    // " line.
    if (hasJobPosting) {
        lines << QStringLiteral("Role: ") + jobTitle;
        if (!roleDescription.isEmpty())
            lines << QStringLiteral("Description: ") + Graphemes::prefix(roleDescription, kDescriptionChars);
        if (!mustHaveSkills.isEmpty())
            lines << QStringLiteral("Must-Have Skills: ") + mustHaveSkills.join(sep);
        if (!niceToHaveSkills.isEmpty())
            lines << QStringLiteral("Nice-to-Have: ") + niceToHaveSkills.join(sep);
    }
    // Tests whether a score exists, not its value, so a score of 0 still prints "Match Score:
    // 0/100".
    if (matchScore)
        lines << QStringLiteral("Match Score: ") + QString::number(*matchScore) + QStringLiteral("/100");
    if (!skillGaps.isEmpty())
        lines << QStringLiteral("Skill Gaps: ") + skillGaps.join(sep);
    if (!standoutFactors.isEmpty())
        lines << QStringLiteral("Standout: ") + standoutFactors.join(sep);
    if (!redFlags.isEmpty())
        lines << QStringLiteral("Red Flags: ") + redFlags.join(sep);
    if (!focusAreas.isEmpty())
        lines << QStringLiteral("Focus Areas: ") + focusAreas.join(sep);
    return lines.join(QLatin1Char('\n'));
}

SessionContext makeSessionContext(const SessionContextSource &source)
{
    SessionContext context;
    const auto &candidate = source.candidate;

    // The candidate's name is asked only when the interview has none set; a name that is set but
    // empty still wins.
    std::optional<QString> name = source.interviewCandidateName;
    if (!name && candidate)
        name = candidate->name;
    context.candidateName = displayNameOrUnknown(name);

    // The interview's own résumé text wins even when it is empty.
    QString resume;
    if (source.interviewResumeText)
        resume = *source.interviewResumeText;
    else if (candidate && candidate->resumeText)
        resume = *candidate->resumeText;
    context.resumeSummary = Graphemes::prefix(resume, kResumeChars);
    // Follows from the choice above: an empty interview résumé hides the candidate's text, and the
    // prompt says "Resume: Not provided".
    context.hasResume = !resume.isEmpty();

    if (candidate) {
        context.extractedSkills = candidate->extractedSkills;
        // An absent experience becomes an empty string, which promptText() leaves out.
        context.experienceTimeline = candidate->extractedExperience.value_or(QString());
        context.matchScore = candidate->matchScore;
    }
    if (const auto &posting = source.jobPosting) {
        context.jobTitle = posting->title;
        context.roleDescription = posting->roleDescription;
        context.mustHaveSkills = posting->mustHaveSkills;
        context.niceToHaveSkills = posting->niceToHaveSkills;
        context.hasJobPosting = true;
    }
    if (const auto &match = source.matchDetails) {
        // The candidate's stored score goes first and the match's overall score only fills a gap:
        // 72 stored and 80 in the match gives 72. A stored 0 counts as present. This must run
        // after the candidate block, which sets the stored score.
        if (!context.matchScore)
            context.matchScore = match->overallScore;
        context.skillGaps = match->skillGaps;
        context.standoutFactors = match->standoutFactors;
    }
    if (const auto &guide = source.prepGuide) {
        context.redFlags = guide->redFlags;
        context.focusAreas = guide->focusAreas;
    }
    return context;
}

SessionContextSource sessionContextSource(const Interview &interview)
{
    SessionContextSource source;
    source.interviewCandidateName = interview.candidateName();
    source.interviewResumeText = interview.resumeText();
    // Match details and the preparation guide are read through the candidate, so an interview
    // without one yields neither.
    if (const Candidate *candidate = interview.candidate()) {
        std::optional<int> score;
        // Clamped while still 64 bits wide, then narrowed: 250 becomes 100 and -5 becomes 0, and a
        // huge value cannot wrap into a plausible score.
        if (const auto stored = candidate->matchScore())
            score = static_cast<int>(std::clamp<qint64>(*stored, 0, 100));
        source.candidate = SessionContextSource::Candidate{candidate->name(), candidate->resumeText(),
                                                           candidate->extractedSkills(),
                                                           candidate->extractedExperience(), score};
        if (const auto match = candidate->matchDetails()) {
            source.matchDetails = SessionContextSource::MatchDetails{
                static_cast<int>(std::clamp<qint64>(match->overallScore, 0, 100)), match->skillGaps,
                match->standoutFactors};
        }
        if (const auto guide = candidate->prepGuide()) {
            SessionContextSource::PrepGuide prep;
            // Only the description of a flag, and below only the skill of a focus area, goes on to
            // the prompt.
            for (const auto &flag : guide->redFlags)
                prep.redFlags << flag.description;
            for (const auto &area : guide->focusAreas)
                prep.focusAreas << area.skill;
            source.prepGuide = prep;
        }
    }
    if (const JobPosting *posting = interview.jobPosting()) {
        source.jobPosting = SessionContextSource::JobPosting{posting->title(), posting->roleDescription(),
                                                             posting->mustHaveSkills(), posting->niceToHaveSkills()};
    }
    return source;
}
