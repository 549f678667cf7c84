// SPDX-License-Identifier: MIT
#include "HomeDerived.h"

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/RawEnum.h"
#include "Utilities/Formatters.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace HomeDerived {

namespace {

// Matches by prefix in any letter case, so "ru", "ru-RU" and "RU" all count. Every other code, an
// empty one included, gets the English texts.
bool isRussian(const QString &language) { return language.toLower().startsWith(QLatin1String("ru")); }

/// The word of @p n in English (one/other) or Russian (one/few/many).
QString plural(qint64 n, const QString &language, const char *enOne, const char *enOther, const char *ruOne,
               const char *ruFew, const char *ruMany)
{
    // English has the singular for exactly 1, so 0 reads "0 candidates". In Russian the form
    // follows the last digits: 21 goes with 1, 3 with 2 to 4, while 11 takes the form for many.
    if (!isRussian(language))
        return QString::fromUtf8(n == 1 ? enOne : enOther);
    switch (Formatters::russianPlural(n)) {
    case Formatters::Plural::One: return QString::fromUtf8(ruOne);
    case Formatters::Plural::Few: return QString::fromUtf8(ruFew);
    case Formatters::Plural::Many: break;
    }
    return QString::fromUtf8(ruMany);
}

/// One part of the day's sentence, with the count in plain digits.
QString part(int which, int n, const QString &lang)
{
    const QString count = QString::number(n);
    // The number is the position in the counts array of prioritySummary(): today's interviews, new
    // candidates, follow-ups, screening, then offers as the default. Reordering one without the
    // other puts counts beside the wrong words.
    switch (which) {
    case 0:
        // The language is settled before plural() is called, so the empty words passed for the
        // other language are not picked. "Today" opens the Russian phrase but closes the English
        // one, hence two whole sentences.
        if (isRussian(lang))
            return QStringLiteral("Сегодня у вас ") + count + QLatin1Char(' ')
                   + plural(n, lang, "", "", "собеседование", "собеседования", "собеседований");
        return QStringLiteral("You have ") + count + QLatin1Char(' ') + plural(n, lang, "interview", "interviews", "", "", "")
               + QStringLiteral(" today");
    case 1:
        return count + QLatin1Char(' ')
               + plural(n, lang, "new application to review", "new applications to review", "новая заявка на проверку",
                        "новые заявки на проверку", "новых заявок на проверку");
    case 2:
        return count + QLatin1Char(' ')
               + plural(n, lang, "candidate waiting for follow-up", "candidates waiting for follow-up",
                        "кандидат ждёт фоллоу-апа", "кандидата ждут фоллоу-апа", "кандидатов ждут фоллоу-апа");
    case 3:
        return count + QLatin1Char(' ')
               + plural(n, lang, "candidate in screening", "candidates in screening", "кандидат на скрининге",
                        "кандидата на скрининге", "кандидатов на скрининге");
    default:
        return count + QLatin1Char(' ')
               + plural(n, lang, "pending offer to finalize", "pending offers to finalize",
                        "незавершённый оффер", "незавершённых оффера", "незавершённых офферов");
    }
}

} // namespace

// Keeps the order given. Null entries are dropped here because the functions below that take
// interviews dereference each one unchecked.
QList<Interview *> homeInterviews(const QList<Interview *> &workspaceInterviews)
{
    QList<Interview *> kept;
    kept.reserve(workspaceInterviews.size());
    for (Interview *i : workspaceInterviews) {
        if (i && !i->isArchived())
            kept.append(i);
    }
    return kept;
}

Counts countsOf(const QList<Interview *> &interviews, const QList<Candidate *> &candidates, const QDateTime &now,
                const QTimeZone &zone)
{
    Counts c;
    // Today is a calendar day in the given zone, not the next 24 hours. With now at 22:30 UTC on 3
    // March and a zone of UTC+3, today is 4 March, so an interview at 21:30 UTC on 3 March (00:30
    // local) counts. One that is already over today counts too.
    const QDate today = now.toTimeZone(zone).date();
    for (const Interview *i : interviews) {
        const auto at = i->scheduledAt();
        if (at && at->toTimeZone(zone).date() == today)
            ++c.todayInterviews;
    }
    for (const Candidate *candidate : candidates) {
        const auto status = candidate->status();
        if (!status)
            continue;
        // Each candidate adds to one count at most: Interviewed means a follow-up is due, Rejected
        // adds nothing, and a candidate without a status was skipped above.
        switch (*status) {
        case PipelineStatus::New: ++c.newCandidates; break;
        case PipelineStatus::Interviewed: ++c.followUps; break;
        case PipelineStatus::Screening: ++c.screening; break;
        case PipelineStatus::Offered: ++c.pendingOffers; break;
        case PipelineStatus::Rejected: break;
        }
    }
    return c;
}

QString recommendationKey(const PipelineRecommendation &r)
{
    // A missing score is written as -1, which keeps it apart from a score of 0. The days since the
    // last update are part of the key, so it changes as a recommendation ages.
    return QStringList{rawValue(r.type), r.candidateID.toString(), QString::number(int(r.urgency)),
                       QString::number(r.daysSinceLastUpdate), QString::number(r.matchScore.value_or(-1))}
        .join(QLatin1Char('|'));
}

// Equal inputs give equal text, so comparing two signatures shows whether the briefing's data
// changed. Counts of 2, 0, 1, 0 and 0 with no recommendations give "2|0|1|0|0|".
QString briefingSignature(const Counts &c, const QList<PipelineRecommendation> &recommendations)
{
    QString out;
    for (int n : {c.todayInterviews, c.newCandidates, c.followUps, c.screening, c.pendingOffers})
        out += QString::number(n) + QLatin1Char('|');
    QStringList keys;
    // Only the first eight recommendations count, in their order: a change further down leaves the
    // signature as it was, while swapping two of the eight alters it.
    for (qsizetype i = 0; i < std::min<qsizetype>(8, recommendations.size()); ++i)
        keys.append(recommendationKey(recommendations.at(i)));
    return out + keys.join(QLatin1Char(';'));
}

QString prioritySummary(const Counts &c, const QString &language)
{
    QStringList parts;
    // Same order as the cases of part(), which gets the index and not the field.
    const int counts[] = {c.todayInterviews, c.newCandidates, c.followUps, c.screening, c.pendingOffers};
    for (int which = 0; which < 5; ++which) {
        if (counts[which] > 0)
            parts.append(part(which, counts[which], language));
    }
    const bool ru = isRussian(language);
    if (parts.isEmpty())
        return ru ? QStringLiteral("Всё сделано — отличная работа сегодня.")
                  : QStringLiteral("You're all clear — nice work today.");
    if (parts.size() == 1)
        return parts.first() + QLatin1Char('.');
    // The last part is taken off to go behind the "and". Counts of 2 interviews and 1 new
    // candidate give "You have 2 interviews today, and 1 new application to review." The Russian
    // joint has no comma.
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + (ru ? QStringLiteral(" и ") : QStringLiteral(", and ")) + last
           + QLatin1Char('.');
}

QString briefingText(const std::optional<QString> &aiText, const QString &summary)
{
    // A text of nothing but spaces is treated like none, so the card falls back to the counted
    // summary instead of staying blank.
    if (aiText) {
        const QString trimmed = aiText->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return summary;
}

bool briefingCardShown(const Counts &c, bool generating, const std::optional<QString> &aiText)
{
    // Any AI text that is present shows the card, even a blank one; briefingText() then fills it
    // with the summary. While a text is being generated the card shows even with all counts at
    // zero.
    return c.todayInterviews > 0 || c.newCandidates > 0 || c.followUps > 0 || c.screening > 0 || c.pendingOffers > 0
           || generating || aiText.has_value();
}

// Narrower than the card: candidates in screening or pending offers alone do not bring up the
// strip.
bool priorityStripShown(const Counts &c) { return c.todayInterviews > 0 || c.newCandidates > 0 || c.followUps > 0; }

Hint hintOf(const Counts &c)
{
    // The order of the checks is the ranking: with 1 offer and 5 new candidates the hint is still
    // to review offers. Screening has no hint of its own and ends at the pipeline.
    if (c.pendingOffers >= 1)
        return Hint::ReviewOffers;
    if (c.followUps >= 1)
        return Hint::FollowUp;
    if (c.newCandidates >= 1)
        return Hint::ReviewCandidates;
    if (c.todayInterviews >= 1)
        return Hint::ViewSchedule;
    return Hint::ViewPipeline;
}

QString hintTitle(Hint hint, const QString &language)
{
    const bool ru = isRussian(language);
    switch (hint) {
    case Hint::ReviewOffers: return ru ? QStringLiteral("Проверить офферы") : QStringLiteral("Review offers");
    case Hint::FollowUp: return ru ? QStringLiteral("Сделать фоллоу-ап") : QStringLiteral("Follow up");
    case Hint::ReviewCandidates: return ru ? QStringLiteral("Проверить кандидатов") : QStringLiteral("Review candidates");
    case Hint::ViewSchedule: return ru ? QStringLiteral("Открыть расписание") : QStringLiteral("View schedule");
    case Hint::ViewPipeline: break;
    }
    return ru ? QStringLiteral("Открыть воронку") : QStringLiteral("View pipeline");
}

DayPart dayPartOf(int hour)
{
    // Both ends are included: 5 to 11 is morning and 12 to 16 afternoon. The rest, 17 to 23 and
    // also 0 to 4, is evening.
    if (hour >= 5 && hour <= 11)
        return DayPart::Morning;
    if (hour >= 12 && hour <= 16)
        return DayPart::Afternoon;
    return DayPart::Evening;
}

QString greeting(int hour, bool signedIn, const std::optional<QString> &userName, const QString &language)
{
    const bool ru = isRussian(language);
    QString phrase;
    switch (dayPartOf(hour)) {
    case DayPart::Morning: phrase = ru ? QStringLiteral("Доброе утро, ") : QStringLiteral("Good morning, "); break;
    case DayPart::Afternoon: phrase = ru ? QStringLiteral("Добрый день, ") : QStringLiteral("Good afternoon, "); break;
    case DayPart::Evening: phrase = ru ? QStringLiteral("Добрый вечер, ") : QStringLiteral("Good evening, "); break;
    }
    // Needs both a signed-in user and a name; a name left over without a sign-in is not shown.
    if (!signedIn || !userName)
        return phrase + (ru ? QStringLiteral("коллега") : QStringLiteral("there"));
    // Greets with the text before the first space; a name without a space is used whole.
    const qsizetype space = userName->indexOf(QLatin1Char(' '));
    return phrase + (space < 0 ? *userName : userName->left(space));
}

QString activeRolesChip(int count, const QString &language)
{
    return QString::number(count) + QLatin1Char(' ')
           + plural(count, language, "active role", "active roles", "активная роль", "активные роли", "активных ролей");
}

QString candidatesChip(int count, const QString &language)
{
    return QString::number(count) + QLatin1Char(' ')
           + plural(count, language, "candidate", "candidates", "кандидат", "кандидата", "кандидатов");
}

int activeRoleCount(const QList<JobPosting *> &postings)
{
    return int(std::count_if(postings.cbegin(), postings.cend(), [](const JobPosting *p) { return p->isActive(); }));
}

QList<Interview *> upcomingInterviews(const QList<Interview *> &interviews, const QDateTime &now)
{
    // Each time read once; the sort then compares numbers.
    std::vector<std::pair<qint64, Interview *>> listed;
    for (Interview *i : interviews) {
        const auto timing = i->scheduleTiming(now);
        // An interview without a timing is left out. Reading scheduledAt() unchecked relies on
        // scheduleTiming() giving a value only when a time is set.
        if (timing && *timing != ScheduleTiming::Missed)
            listed.emplace_back(i->scheduledAt()->toMSecsSinceEpoch(), i);
    }
    // Earliest first; stable, so interviews at the same time keep the order they came in.
    std::stable_sort(listed.begin(), listed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Interview *> out;
    out.reserve(qsizetype(listed.size()));
    for (const auto &[at, i] : listed)
        out.append(i);
    return out;
}

QList<Interview *> missedInterviews(const QList<Interview *> &interviews, const QDateTime &now)
{
    QList<Interview *> missed;
    for (Interview *i : interviews) {
        // An empty timing compares unequal to Missed, so unscheduled interviews stay out. Pass the
        // same now as to upcomingInterviews(), so that a timed interview lands in exactly one of
        // the two lists. The order is the input's, not by time.
        if (i->scheduleTiming(now) == ScheduleTiming::Missed)
            missed.append(i);
    }
    return missed;
}

QList<NotableInsight> notableInsights(const QList<Interview *> &interviews, const QDateTime &now, const QTimeZone &zone,
                                      const QString &unknownName)
{
    // Days are subtracted in the given zone, so the cutoff keeps its local clock time when
    // daylight saving changes in between. An interview updated exactly at the cutoff is already
    // too old.
    const QDateTime cutoff = now.toTimeZone(zone).addDays(-kNotableDays);
    QList<NotableInsight> records;
    for (const Interview *i : interviews) {
        if (!(i->updatedAt() > cutoff))
            continue;
        const QList<AIInsight> insights = i->insights();
        if (insights.isEmpty())
            continue;
        const std::optional<QString> stored = i->candidateName();
        const QString trimmed = stored ? stored->trimmed() : QString();
        // A blank name, "Unknown" in any letter case and the localized placeholder all become
        // unknownName, so the key below treats them as one name.
        const bool unknown = trimmed.isEmpty() || trimmed.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0
                             || trimmed.compare(unknownName, Qt::CaseInsensitive) == 0;
        const QString name = unknown ? unknownName : trimmed;
        for (const AIInsight &insight : insights)
            records.append({insight, name, i->persistentModelID()});
    }
    // Most urgent first, and the newest first among equals. This must come before duplicates are
    // dropped, since the first of each key is the one kept.
    std::stable_sort(records.begin(), records.end(), [](const NotableInsight &a, const NotableInsight &b) {
        if (a.insight.urgency != b.insight.urgency)
            return int(a.insight.urgency) > int(b.insight.urgency);
        return a.insight.timestamp > b.insight.timestamp;
    });
    QList<NotableInsight> kept;
    QSet<QString> seen;
    for (const NotableInsight &r : records) {
        // Same name and same title count as one insight, even from different interviews; the body
        // is not compared. Two unnamed candidates with the same title therefore share one entry.
        const QString key = r.candidateName + QLatin1Char('|') + r.insight.title;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(r);
        // Checked after duplicates are skipped, so they do not use up places in the limit.
        if (kept.size() == kNotableLimit)
            break;
    }
    return kept;
}

QString insightCopyText(const NotableInsight &item)
{
    // Gives two lines or more: "Name: title", then the body as it stands.
    return item.candidateName + QStringLiteral(": ") + item.insight.title + QLatin1Char('\n') + item.insight.body;
}

} // namespace HomeDerived
