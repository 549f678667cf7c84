// SPDX-License-Identifier: MIT
#include "ai/CandidateReport.h"

#include "ai/GenerationError.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/TeamMember.h"
#include "Utilities/Clock.h"
#include "Utilities/Constants.h"
#include "Utilities/Formatters.h"
#include "Utilities/Graphemes.h"
#include "Utilities/LocalCalendar.h"
#include "Utilities/Localization.h"

#include <algorithm>

namespace CandidateReport {

namespace {

// Turns a candidate's records into blocks of plain text, wraps them in a system and a user prompt
// and streams back the model's reply. generate() drives the work: it checks for a key, has
// buildContext() gather the text, has prompts() word the request and awaits the model client.
// buildContext() puts the blocks in a set order and leaves out the optional ones that have nothing
// to say. To make that possible, the helpers for optional blocks return an empty string or a null
// pointer when their data is absent.
const QString kJoin = QStringLiteral(", ");

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

/// Whole days from @p from to @p to on the user's clock (a day not yet complete does not count).
qint64 wholeDays(const QDateTime &from, const QDateTime &to)
{
    // A start later than the end, such as an added date ahead of the clock, counts as 0 days
    // instead of a negative number.
    return std::max<qint64>(0, LocalCalendar::wholeDays(from, to, LocalCalendar::userTimeZone()));
}

// The name, status and days lines are written for every candidate; role, experience and assignee
// only when they are set.
QString profileBlock(const Candidate &candidate, const QDateTime &now)
{
    QString block = QStringLiteral("Name: ") + candidate.name();
    if (present(candidate.extractedRole()))
        block += QStringLiteral("\nRole: ") + *candidate.extractedRole();
    if (present(candidate.extractedExperience()))
        block += QStringLiteral("\nExperience: ") + *candidate.extractedExperience();
    // A status text this version does not know is shown as stored.
    const auto status = candidate.status();
    block += QStringLiteral("\nPipeline Status: ") + (status ? displayName(*status) : candidate.statusRaw());
    block += QStringLiteral("\nDays in Pipeline: ") + QString::number(wholeDays(candidate.addedAt(), now));
    if (const TeamMember *assignee = candidate.assignedTo())
        block += QStringLiteral("\nAssigned To: ") + assignee->name() + QStringLiteral(" (")
                 + displayName(assignee->role()) + QLatin1Char(')');
    return block;
}

// The candidate's own posting wins. Without one, the posting of the first interview in the list is
// used, which may itself be null, so the caller must check the result.
const JobPosting *appliedFor(const Candidate &candidate)
{
    if (const JobPosting *own = candidate.jobPosting())
        return own;
    const QList<Interview *> interviews = candidate.interviews();
    return interviews.isEmpty() ? nullptr : interviews.first()->jobPosting();
}

// The line begins with its own line feed, so it can be appended straight to a heading or another
// line. With type T, verdict V and body B it reads "[T] (V) B", followed by the citation in quotes
// when there is one.
QString insightLine(const AIInsight &insight)
{
    QString line = QStringLiteral("\n  [") + rawValue(insight.type) + QLatin1Char(']');
    if (insight.verdict)
        line += QStringLiteral(" (") + rawValue(*insight.verdict) + QLatin1Char(')');
    line += QLatin1Char(' ') + insight.body;
    if (present(insight.citation))
        line += QStringLiteral(" — citing: \"") + *insight.citation + QLatin1Char('"');
    return line;
}

QString historyBlock(const Candidate &candidate, const QDateTime &now, const QString &language)
{
    QList<CandidateTimelineEvent *> events = candidate.timelineEvents();
    if (events.isEmpty())
        return {};
    // Oldest first, sorted in a local copy of the list. The sort is stable so that events with the
    // same time keep the order they came in.
    std::stable_sort(events.begin(), events.end(), [](const CandidateTimelineEvent *a, const CandidateTimelineEvent *b) {
        return a->occurredAt() < b->occurredAt();
    });
    QString block = QStringLiteral("Pipeline History:");
    for (const CandidateTimelineEvent *event : events)
        block += QStringLiteral("\n  ") + Formatters::relativeDate(event->occurredAt(), now, language)
                 + QStringLiteral(": ") + event->title();
    return block;
}

} // namespace

QString matchBlock(const Candidate &candidate, const std::optional<MatchResult> &match)
{
    // Details take precedence: the candidate's stored score is read only when no details are
    // passed in.
    if (match) {
        // Only "%1" is replaced and the last percent sign stays, so a score of 85 reads "Match
        // Score: 85%".
        QString block = QStringLiteral("Match Score: %1%").arg(match->overallScore);
        block += QStringLiteral("\nRecommendation: ") + displayName(match->recommendation);
        QStringList matched;
        // Skills that were looked for but not found are passed over here; missing ones reach the
        // text through skillGaps.
        for (const SkillMatch &m : match->skillMatches)
            if (m.found)
                matched.append(m.skill);
        if (!matched.isEmpty())
            block += QStringLiteral("\nMatched Skills: ") + matched.join(kJoin);
        if (!match->skillGaps.isEmpty())
            block += QStringLiteral("\nSkill Gaps: ") + match->skillGaps.join(kJoin);
        if (!match->standoutFactors.isEmpty())
            block += QStringLiteral("\nStandout Factors: ") + match->standoutFactors.join(kJoin);
        block += QStringLiteral("\nSummary: ") + match->summary;
        return block;
    }
    if (const auto score = candidate.matchScore())
        return QStringLiteral("Match Score: %1%").arg(*score);
    return {};
}


QString buildContext(const Candidate &candidate, const QDateTime &now, const QString &language)
{
    QStringList blocks{profileBlock(candidate, now)};

    if (const JobPosting *posting = appliedFor(candidate)) {
        QString block = QStringLiteral("Applied for: ") + posting->title();
        if (present(posting->department()))
            block += QStringLiteral(" (") + *posting->department() + QLatin1Char(')');
        blocks.append(block);
    }

    // Decoded once and used twice: for the match block and to decide whether the skills are listed
    // on their own.
    const auto match = candidate.matchDetails();
    if (const QString block = matchBlock(candidate, match); !block.isEmpty())
        blocks.append(block);
    if (present(candidate.extractedSummary()))
        blocks.append(QStringLiteral("AI Summary: ") + *candidate.extractedSummary());
    // Match details bring their own skill lists, so the extracted skills are added only when there
    // are none. A bare score does not hold them back.
    if (const QStringList skills = candidate.extractedSkills(); !match && !skills.isEmpty())
        blocks.append(QStringLiteral("Skills: ") + skills.join(kJoin));

    // Everything from the interview hangs on its analysis: without one, the live insights are left
    // out as well.
    if (const Interview *latest = candidate.latestInterview()) {
        if (const auto analysis = latest->analysis()) {
            QString block = QStringLiteral("Interview Performance:\n  Overall Fit: ") + analysis->fitDisplayName();
            if (!analysis->strengths.isEmpty())
                block += QStringLiteral("\n  Strengths: ") + analysis->strengths.join(kJoin);
            if (!analysis->concerns.isEmpty())
                block += QStringLiteral("\n  Concerns: ") + analysis->concerns.join(kJoin);
            block += QStringLiteral("\n  Recommendation: ") + analysis->recommendation;
            // Part minutes are dropped: 150 seconds read as 2 minutes, and 59 seconds as 0.
            if (const auto seconds = latest->recordedDuration())
                block += QStringLiteral("\n  Duration: %1 minutes").arg(qint64(*seconds / 60));
            blocks.append(block);

            const QList<AIInsight> insights = latest->insights();
            if (!insights.isEmpty()) {
                QString lines = QStringLiteral("Real-Time Interview Insights:");
                // The first kInsightLines insights are taken in stored order; the bound also
                // covers a shorter list.
                for (qsizetype i = 0; i < std::min<qsizetype>(insights.size(), kInsightLines); ++i)
                    lines += insightLine(insights.at(i));
                blocks.append(lines);
            }
        }
    }

    if (const QString block = historyBlock(candidate, now, language); !block.isEmpty())
        blocks.append(block);
    // The cut counts whole graphemes, so it does not split an accented letter or an emoji in the
    // middle.
    if (present(candidate.notes()))
        blocks.append(QStringLiteral("Notes: ") + Graphemes::prefix(*candidate.notes(), kNotesCharacters));
    // Blocks are parted by an empty line, while lines inside a block are parted by a single line
    // feed.
    return blocks.join(QStringLiteral("\n\n"));
}

// The role and the rules go into the system prompt, the candidate's data into the user prompt. The
// language instruction comes last in the system prompt.
std::pair<QString, QString> prompts(const QString &context, const QString &organizationName)
{
    const QString system =
        QStringLiteral("You are an expert HR analyst at ") + organizationName
        + QStringLiteral(".\nWrite a comprehensive but concise candidate assessment narrative (3-6 paragraphs).\n\n"
                         "Cover:\n- Overall impression\n- Resume-vs-interview alignment (if interview data available)\n"
                         "- Key strengths\n- Areas of concern\n- A clear recommendation with next-step suggestion\n\n"
                         "Write in first-person plural (\"we recommend\"). Professional but natural tone — not bullet "
                         "points, not boilerplate. Reference specific data points from the context.")
        + Constants::languageInstruction();
    const QString user = QStringLiteral("Candidate context:\n") + context + QStringLiteral("\n\nWrite the narrative assessment now.");
    return {system, user};
}

// The candidate is taken by reference but read only while the context is built, before the
// co_await. Nothing touches the record while the reply streams in.
QCoro::Task<QString> generate(const Candidate &candidate, QString organizationName, AIModelClient::TextProgress progress,
                              Sleeper *sleeper, CancelToken token)
{
    // One key of either service is enough. The check comes first so that no record is read without
    // a key.
    if (!Constants::geminiAPIKey() && !Constants::openAIAPIKey())
        throw GenerationError::noApiKey();
    const QString context = buildContext(candidate, Clock::system().now(), Constants::appLanguageCode());
    if (context.isEmpty())
        throw GenerationError::noReportData();
    const auto [system, user] = prompts(context, organizationName);
    co_return co_await AIModelClient::streamedReply(AIModelClient::ReplyFormat::Text,
                                                    system, user, kTemperature, kTimeoutSeconds, std::move(progress),
                                                    sleeper, token);
}

} // namespace CandidateReport
