// SPDX-License-Identifier: MIT
#include "ai/HandoffSummaryBuilder.h"

#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/TeamMember.h"
#include "Utilities/Formatters.h"
#include "Utilities/LocalCalendar.h"
#include "Utilities/Localization.h"

#include <algorithm>

namespace HandoffSummaryBuilder {

namespace {

// Assembles a plain-text summary of a candidate for the person taking over. build() runs the
// section functions, keeps their results in the HandoffBrief and joins the ones present, each
// under a heading, into fullText. Profile and timeline are in every brief; assessment, interview
// and notes come back as nullopt when there is nothing to tell, and their heading then goes too.
// The caller passes in the current time, so day counts and relative dates of one brief refer to
// the same moment. Labels follow localizeText(), whereas the language argument reaches only the
// relative dates.
const QString kListJoin = QStringLiteral(", ");
const QChar kLineBreak = QLatin1Char('\n');

// A missing text and a present but empty one count the same. Callers dereference the optional only
// after this returns true.
bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

/// @p n with the Russian noun form that goes with it.
QString russianCount(qint64 n, const char *one, const char *few, const char *many)
{
    // Starts as the "many" form, so that case needs no assignment below. By Russian grammar 21
    // takes "день", 3 takes "дня" and 11 takes "дней".
    const char *word = many;
    switch (Formatters::russianPlural(n)) {
    case Formatters::Plural::One: word = one; break;
    case Formatters::Plural::Few: word = few; break;
    case Formatters::Plural::Many: break;
    }
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

// The candidate's own posting wins. Otherwise only the first interview in list order is asked,
// even if a later one has a posting, so the result can be null and has to be checked.
const JobPosting *postingAppliedFor(const Candidate &candidate)
{
    if (const JobPosting *own = candidate.jobPosting())
        return own;
    const QList<Interview *> interviews = candidate.interviews();
    return interviews.isEmpty() ? nullptr : interviews.first()->jobPosting();
}

QString titled(const QString &heading, const QString &section)
{
    return heading + kLineBreak + section;
}

} // namespace

qint64 daysInPipeline(const Candidate &candidate, const QDateTime &now, const QTimeZone &zone)
{
    return LocalCalendar::wholeDays(candidate.addedAt(), now, zone);
}

QString profileSection(const Candidate &candidate, const QDateTime &now, const QTimeZone &zone)
{
    // The name line is added unconditionally; the optional details below add a line only when they
    // hold text.
    QStringList lines{candidate.name()};
    if (nonEmpty(candidate.email()))
        lines.append(*candidate.email());
    if (nonEmpty(candidate.extractedRole()))
        lines.append(*candidate.extractedRole());
    if (nonEmpty(candidate.extractedExperience()))
        lines.append(*candidate.extractedExperience());
    if (const JobPosting *posting = postingAppliedFor(candidate))
        lines.append(localizeText(QStringLiteral("Role: "), QStringLiteral("Вакансия: ")) + posting->title());
    // A status text this version does not know is shown as stored.
    const auto status = candidate.status();
    lines.append(localizeText(QStringLiteral("Status: "), QStringLiteral("Статус: "))
                 + (status ? displayName(*status) : candidate.statusRaw()));
    // A count of zero or less adds no line. English gets by with "day(s)", while Russian needs the
    // noun form chosen from the number.
    if (const qint64 days = daysInPipeline(candidate, now, zone); days > 0)
        lines.append(localizeText(QStringLiteral("In pipeline %1 day(s)").arg(days),
                                  QStringLiteral("В воронке ") + russianCount(days, "день", "дня", "дней")));
    return lines.join(kLineBreak);
}

std::optional<QString> assessmentSection(const Candidate &candidate)
{
    const auto match = candidate.matchDetails();
    const auto score = candidate.matchScore();
    // The details supply the recommendation and the lists, the score supplies the percentage. If
    // either is missing, the whole section is dropped.
    if (!match || !score)
        return std::nullopt;
    // The stored score, which the user may have seen change since the match was made.
    QStringList lines{localizeText(QStringLiteral("%1% match (%2)"), QStringLiteral("Совпадение %1% (%2)"))
                          .arg(QString::number(*score), displayName(match->recommendation))};
    if (!match->standoutFactors.isEmpty())
        lines.append(localizeText(QStringLiteral("Standout: "), QStringLiteral("Выделяется: "))
                     + match->standoutFactors.join(kListJoin));
    if (!match->skillGaps.isEmpty())
        lines.append(localizeText(QStringLiteral("Gaps: "), QStringLiteral("Пробелы: ")) + match->skillGaps.join(kListJoin));
    return lines.join(kLineBreak);
}

std::optional<QString> interviewSection(const Candidate &candidate)
{
    const Interview *latest = candidate.latestInterview();
    // No interview and an interview without analysis both end as nullopt. Only the latest
    // interview counts: an analysis of an earlier one is not used in its place.
    const auto analysis = latest ? latest->analysis() : std::nullopt;
    if (!analysis)
        return std::nullopt;
    QStringList lines{localizeText(QStringLiteral("Overall fit: "), QStringLiteral("Общее соответствие: "))
                      + analysis->fitDisplayName()};
    if (!analysis->strengths.isEmpty())
        lines.append(localizeText(QStringLiteral("Strengths: "), QStringLiteral("Сильные стороны: "))
                     + analysis->strengths.join(kListJoin));
    if (!analysis->concerns.isEmpty())
        lines.append(localizeText(QStringLiteral("Concerns: "), QStringLiteral("Сомнения: "))
                     + analysis->concerns.join(kListJoin));
    if (!analysis->recommendation.isEmpty())
        lines.append(localizeText(QStringLiteral("Recommendation: "), QStringLiteral("Рекомендация: "))
                     + analysis->recommendation);
    return lines.join(kLineBreak);
}

QString timelineSection(const Candidate &candidate, const QDateTime &now, const QString &language)
{
    // A local list of pointers, so the sort below leaves the candidate's own order alone.
    QList<CandidateTimelineEvent *> events = candidate.timelineEvents();
    const qint64 count = events.size();
    // Counts all events, not just those listed below. Without events this line is the entire
    // section.
    QStringList lines{localizeText(QString::number(count) + QStringLiteral(" event(s)"),
                                   russianCount(count, "событие", "события", "событий"))};
    // Oldest first; the stable sort keeps events with the same time in the order they came.
    std::stable_sort(events.begin(), events.end(), [](const CandidateTimelineEvent *a, const CandidateTimelineEvent *b) {
        return a->occurredAt() < b->occurredAt();
    });
    // Lists the newest kListedEvents events, still oldest first. With two more events than that,
    // the loop starts at index 2 and skips the two oldest; with fewer, the difference is negative
    // and is raised to 0. The explicit template argument is needed because the literal 0 is an int
    // and the size a qsizetype.
    for (qsizetype i = std::max<qsizetype>(0, events.size() - kListedEvents); i < events.size(); ++i) {
        const CandidateTimelineEvent *event = events.at(i);
        lines.append(Formatters::relativeDate(event->occurredAt(), now, language) + QStringLiteral(": ") + event->title());
    }
    return lines.join(kLineBreak);
}

std::optional<QString> notesSection(const Candidate &candidate, const std::optional<QString> &handoffNotes)
{
    // Stored notes come before those written for the handoff, and either alone is enough for a
    // section.
    QStringList lines;
    if (nonEmpty(candidate.notes()))
        lines.append(localizeText(QStringLiteral("Existing notes: "), QStringLiteral("Заметки: ")) + *candidate.notes());
    if (nonEmpty(handoffNotes))
        lines.append(localizeText(QStringLiteral("Handoff notes: "), QStringLiteral("Заметки к передаче: "))
                     + *handoffNotes);
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(kLineBreak);
}

HandoffBrief build(const Candidate &candidate, const std::optional<QString> &handoffNotes, const QDateTime &now,
                   const QTimeZone &zone, const QString &language)
{
    HandoffBrief brief;
    brief.profileSection = profileSection(candidate, now, zone);
    brief.assessmentSection = assessmentSection(candidate);
    brief.interviewSection = interviewSection(candidate);
    brief.timelineSection = timelineSection(candidate, now, language);
    brief.notesSection = notesSection(candidate, handoffNotes);

    // Headings go only into fullText; the section fields of the brief hold the bare text.
    QStringList parts{titled(localizeText(QStringLiteral("PROFILE"), QStringLiteral("ПРОФИЛЬ")), brief.profileSection)};
    if (brief.assessmentSection)
        parts.append(titled(localizeText(QStringLiteral("ASSESSMENT"), QStringLiteral("ОЦЕНКА")), *brief.assessmentSection));
    if (brief.interviewSection)
        parts.append(titled(localizeText(QStringLiteral("INTERVIEW RESULTS"), QStringLiteral("ИТОГИ СОБЕСЕДОВАНИЯ")),
                            *brief.interviewSection));
    parts.append(titled(localizeText(QStringLiteral("TIMELINE"), QStringLiteral("ИСТОРИЯ")), brief.timelineSection));
    if (brief.notesSection)
        parts.append(titled(localizeText(QStringLiteral("NOTES"), QStringLiteral("ЗАМЕТКИ")), *brief.notesSection));
    // A blank line separates the sections, while a single line break separates a heading from its
    // text.
    brief.fullText = parts.join(QStringLiteral("\n\n"));
    return brief;
}

QString handoffEventTitle(const TeamMember *previousAssignee, const TeamMember &newAssignee)
{
    // Without a previous assignee this is a first assignment, so the title names only the new one.
    if (!previousAssignee)
        return localizeText(QStringLiteral("Assigned to %1"), QStringLiteral("Назначен: %1")).arg(newAssignee.name());
    // Both names go into one arg() call, which fills the two places in a single pass. With chained
    // calls, a name containing "%2" would itself be taken for a placeholder.
    return localizeText(QStringLiteral("Handed off from %1 to %2"), QStringLiteral("Передан от %1 к %2"))
        .arg(previousAssignee->name(), newAssignee.name());
}

} // namespace HandoffSummaryBuilder
