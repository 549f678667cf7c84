// SPDX-License-Identifier: MIT
#include "ai/PipelineRecommendations.h"

#include "ai/AIModelClient.h"
#include "ai/AITranslationService.h"
#include "ai/GenerationError.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "Utilities/Constants.h"
#include "Utilities/Formatters.h"
#include "Utilities/LocalCalendar.h"
#include "Utilities/Localization.h"

#include <QJsonDocument>

#include <algorithm>
#include <climits>
#include <vector>

namespace PipelineRecommendations {

namespace {

using Urgency = RecommendationUrgency;

/// "5 дней", "2 дня", "1 день".
QString russianDays(qint64 n)
{
    // Starts as the Many form, so that case below only has to break. The words are UTF-8 literals,
    // hence fromUtf8() when the text is joined.
    const char *word = "дней";
    switch (Formatters::russianPlural(n)) {
    case Formatters::Plural::One: word = "день"; break;
    case Formatters::Plural::Few: word = "дня"; break;
    case Formatters::Plural::Many: break;
    }
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

/// The texts of one generation, picked once: thousands of recommendations would otherwise
/// ask the text picker (and the settings behind it) thousands of times.
struct Texts
{
    // The English literal of noChange appears twice, here and in the comparison that sets
    // countsWithNoun, and the two must stay identical. If only one were edited, English texts
    // would get Russian day counts, such as "No status change in 5 дней days".
    Texts()
        : followUp(localizeText(QStringLiteral("Follow up with %1"), QStringLiteral("Связаться: %1")))
        , noChange(localizeText(QStringLiteral("No status change in %1 days"), QStringLiteral("Статус не менялся %1")))
        , advance(localizeText(QStringLiteral("Advance %1"), QStringLiteral("Продвинуть: %1")))
        , scored(localizeText(QStringLiteral("Scored %1% but still in %2"),
                              QStringLiteral("Оценка %1%, но всё ещё на этапе «%2»")))
        , decide(localizeText(QStringLiteral("Decide on %1"), QStringLiteral("Принять решение: %1")))
        , completed(localizeText(QStringLiteral("Interview completed %1 days ago"),
                                 QStringLiteral("Собеседование прошло %1 назад")))
        , schedule(localizeText(QStringLiteral("Schedule %1"), QStringLiteral("Назначить собеседование: %1")))
        , inScreening(localizeText(QStringLiteral("In Screening for %1 days with no interview"),
                                   QStringLiteral("На отборе %1, собеседований не было")))
        , acknowledge(localizeText(QStringLiteral("Acknowledge %1"), QStringLiteral("Ответить: %1")))
        , notAcknowledged(localizeText(QStringLiteral("High-score candidate with no acknowledgment sent"),
                                       QStringLiteral("Сильному кандидату ещё не ответили")))
        , newStatus(displayName(PipelineStatus::New))
        , screeningStatus(displayName(PipelineStatus::Screening))
        // The Russian formats take the number with its noun ("5 дней"); the English ones hold the noun.
        , countsWithNoun(noChange != QLatin1String("No status change in %1 days"))
    {
    }

    [[nodiscard]] QString days(qint64 n) const { return countsWithNoun ? russianDays(n) : QString::number(n); }

    QString followUp, noChange, advance, scored, decide, completed, schedule, inScreening, acknowledge, notAcknowledged;
    QString newStatus, screeningStatus;
    // Must stay declared after noChange: members are initialized in declaration order, and this
    // one is computed from that string.
    bool countsWithNoun;
};

/// A rule that holds for one candidate; its texts are written once the order is known.
struct Raised
{
    RecommendationType type;
    Urgency urgency;
    SuggestedAction primary;
    SuggestedAction secondary;
    // Days since the last update, already clamped to int. It serves both as the second sort key
    // and as the number shown in the reason.
    int days;
    qsizetype candidate; ///< index of the candidate's facts
};

/// Appends the rules that hold for candidate @p index, @p days after its last update.
void raise(std::vector<Raised> &out, const CandidateFacts &c, qsizetype index, qint64 days)
{
    using T = RecommendationType;
    // Requires a set status, since reading an empty optional is undefined. Both generate()
    // overloads ensure it by testing considered() before they call this.
    const PipelineStatus status = *c.status;
    const std::optional<qint64> score = c.matchScore;
    // Only the number that is stored and shown is narrowed to int; the thresholds below compare
    // the full 64-bit value.
    const int shownDays = static_cast<int>(std::clamp<qint64>(days, INT_MIN, INT_MAX));
    const auto add = [&](T type, Urgency urgency, SuggestedAction primary, SuggestedAction secondary) {
        out.push_back({type, urgency, primary, secondary, shownDays, index});
    };

    // The rules are independent, so one candidate can raise several: a New one with an email, a
    // score of 90 and 10 days raises StaleCandidate, HighScoreStuck and NoAcknowledgment, all
    // High. The order of these blocks is the rule order that decides ties after the stable sort.
    // This first rule looks at days alone: 5 to 9 give Medium, 10 or more High.
    if (days >= kStaleDays)
        add(T::StaleCandidate, days >= kStaleHighDays ? Urgency::High : Urgency::Medium,
            SuggestedAction::sendEmail(EmailIntent::FollowUp), SuggestedAction::openCandidate());

    const bool early = status == PipelineStatus::New || status == PipelineStatus::Screening;
    // Needs no waiting time, so it can hold on the day of an update. A score of 75 to 84 gives
    // Medium, 85 or more High. The suggested move is one stage ahead: New goes to Screening,
    // Screening to Interviewed.
    if (score && *score >= kHighScore && early)
        add(T::HighScoreStuck, *score >= kVeryHighScore ? Urgency::High : Urgency::Medium,
            SuggestedAction::moveToStatus(status == PipelineStatus::New ? PipelineStatus::Screening
                                                                        : PipelineStatus::Interviewed),
            SuggestedAction::scheduleInterview());

    if (status == PipelineStatus::Interviewed && days >= kDecideDays) {
        // An unset fit compares unequal to both values, so an interview without an analysis takes
        // the same branch as a weaker fit.
        const bool fits = c.latestFit == FitLevel::StrongFit || c.latestFit == FitLevel::GoodFit;
        add(T::InterviewCompletedNoAction, days >= kDecideHighDays ? Urgency::High : Urgency::Medium,
            SuggestedAction::moveToStatus(fits ? PipelineStatus::Offered : PipelineStatus::Rejected),
            SuggestedAction::openCandidate());
    }

    // From day 7 the stale rule holds as well. Such a candidate gets two Medium entries with equal
    // days, and the stale one comes first because it was added first.
    if (status == PipelineStatus::Screening && days >= kScreeningDays && !c.hasInterviews)
        add(T::ScreeningNoInterview, Urgency::Medium, SuggestedAction::scheduleInterview(),
            SuggestedAction::sendEmail(EmailIntent::Invite));

    // An address that is set counts, even an empty one.
    if (status == PipelineStatus::New && c.email && score && *score >= kHighScore && days >= kAcknowledgeDays)
        add(T::NoAcknowledgment, *score >= kVeryHighScore ? Urgency::High : Urgency::Low,
            SuggestedAction::sendEmail(EmailIntent::Acknowledgment),
            SuggestedAction::moveToStatus(PipelineStatus::Screening));
}

PipelineRecommendation recommendation(const Raised &r, const CandidateFacts &c, const Texts &t)
{
    // The facts passed in must belong to the candidate that raised the record, because names,
    // score and status are taken from them while type, urgency, actions and days come from the
    // record.
    PipelineRecommendation rec;
    rec.type = r.type;
    rec.urgency = r.urgency;
    rec.candidateID = c.id;
    rec.candidateName = c.name;
    switch (r.type) {
    case RecommendationType::StaleCandidate:
        rec.title = t.followUp.arg(c.name);
        rec.reason = t.noChange.arg(t.days(r.days));
        break;
    case RecommendationType::HighScoreStuck:
        rec.title = t.advance.arg(c.name);
        // The two-argument arg() fills both placeholders in one pass, so inserted text is not
        // searched for further placeholders. The rule is raised only for New or Screening, which
        // is why a two-way choice of stage name is enough.
        rec.reason = t.scored.arg(QString::number(c.matchScore.value_or(0)),
                                  c.status == PipelineStatus::New ? t.newStatus : t.screeningStatus);
        break;
    case RecommendationType::InterviewCompletedNoAction:
        rec.title = t.decide.arg(c.name);
        rec.reason = t.completed.arg(t.days(r.days));
        break;
    case RecommendationType::ScreeningNoInterview:
        rec.title = t.schedule.arg(c.name);
        rec.reason = t.inScreening.arg(t.days(r.days));
        break;
    case RecommendationType::NoAcknowledgment:
        rec.title = t.acknowledge.arg(c.name);
        rec.reason = t.notAcknowledged;
        break;
    }
    rec.suggestedAction = r.primary;
    rec.secondaryAction = r.secondary;
    rec.daysSinceLastUpdate = r.days;
    // Without a score the field is left unset, so no score stays distinguishable from a score of
    // 0.
    if (c.matchScore)
        rec.matchScore = static_cast<int>(std::clamp<qint64>(*c.matchScore, INT_MIN, INT_MAX));
    rec.candidateRole = c.role;
    rec.candidateStatus = *c.status;
    rec.candidateSummary = c.summary;
    return rec;
}

/// Most urgent first, then the longest waiting; equal ones keep their order (candidate
/// order, then rule order). Only the small rule records are sorted; each recommendation is
/// written once, in its place.
template<typename FactsAt>
QList<PipelineRecommendation> assemble(std::vector<Raised> raised, FactsAt factsAt)
{
    // Relies on the enumerators of RecommendationUrgency growing with urgency. For example,
    // (Medium, 9 days), (High, 10) and (High, 12) come out as High 12, High 10, Medium 9. A plain
    // std::sort would lose the order of equal entries that the rules were appended in.
    std::stable_sort(raised.begin(), raised.end(), [](const Raised &a, const Raised &b) {
        return a.urgency != b.urgency ? a.urgency > b.urgency : a.days > b.days;
    });
    const Texts texts;
    QList<PipelineRecommendation> list;
    list.reserve(qsizetype(raised.size()));
    for (const Raised &r : raised)
        list.append(recommendation(r, factsAt(r.candidate), texts));
    return list;
}

bool considered(const std::optional<PipelineStatus> &status)
{
    // The gate for both overloads: rejected candidates get no recommendations, and whatever passes
    // has a status that can be dereferenced.
    return status && *status != PipelineStatus::Rejected;
}

std::optional<FitLevel> latestFit(const Candidate &candidate)
{
    // No interview and an interview without an analysis both end in nullopt; the caller cannot
    // tell them apart.
    if (const Interview *latest = candidate.latestInterview())
        if (const auto analysis = latest->analysis())
            return analysis->overallFit;
    return std::nullopt;
}

/// Whole days on the clocks of @p zone to @p nowWall (the latest reading shown by now: a day
/// completed before the clocks went back stays complete); 0 for a time that is not set.
qint64 daysSince(const QDateTime &updatedAt, qint64 nowWall, const QTimeZone &zone)
{
    // With 0 days every rule that has a day threshold is out of reach, so a candidate without an
    // update time can raise only HighScoreStuck.
    return updatedAt.isValid() ? LocalCalendar::wholeDays(LocalCalendar::wallClockMs(updatedAt, zone), nowWall) : 0;
}

} // namespace

CandidateFacts factsOf(const Candidate &candidate)
{
    CandidateFacts facts;
    facts.id = candidate.persistentModelID();
    facts.name = candidate.name();
    facts.email = candidate.email();
    facts.status = candidate.status();
    facts.matchScore = candidate.matchScore();
    facts.updatedAt = candidate.updatedAt();
    facts.role = candidate.extractedRole();
    facts.summary = candidate.extractedSummary();
    facts.hasInterviews = !candidate.interviews().isEmpty();
    if (facts.status == PipelineStatus::Interviewed)
        facts.latestFit = latestFit(candidate);
    return facts;
}

QList<PipelineRecommendation> generate(const QList<CandidateFacts> &candidates, const QDateTime &now,
                                       const QTimeZone &zone)
{
    // Read once, so that all candidates are measured against the same moment.
    const qint64 nowWall = LocalCalendar::latestWallClockMs(now, zone);
    std::vector<Raised> raised;
    // Room for one record per candidate is a starting size, not a limit: several rules can hold
    // for one candidate and the vector then grows.
    raised.reserve(size_t(candidates.size()));
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const CandidateFacts &c = candidates.at(i);
        if (considered(c.status))
            raise(raised, c, i, daysSince(c.updatedAt, nowWall, zone));
    }
    // Records carry positions in the full input list, so skipped candidates do not shift them. The
    // explicit return type matters: without it the lambda would copy the facts on each call.
    return assemble(std::move(raised), [&](qsizetype i) -> const CandidateFacts & { return candidates.at(i); });
}

QList<PipelineRecommendation> generate(const QList<Candidate *> &candidates, const QDateTime &now, const QTimeZone &zone)
{
    const qint64 nowWall = LocalCalendar::latestWallClockMs(now, zone);
    // Only the small rule records are kept: the texts a recommendation shows are read again
    // when it is written, so that a generation holds little memory at a time.
    std::vector<Raised> raised;
    raised.reserve(size_t(candidates.size()));
    for (qsizetype index = 0; index < candidates.size(); ++index) {
        const Candidate *candidate = candidates.at(index);
        // Only what the rules read, and the latest analysis only when the one rule that
        // reads it can hold: decoding it is the dearest read.
        const std::optional<PipelineStatus> status = candidate ? candidate->status() : std::nullopt;
        // A null pointer was given an unset status just above, so this one test drops null entries
        // too, and the candidate can be dereferenced from here on.
        if (!considered(status))
            continue;
        const QDateTime updatedAt = candidate->updatedAt();
        const qint64 days = daysSince(updatedAt, nowWall, zone);
        // Partly filled on purpose: id, name, role and summary stay empty because raise() does not
        // read them. They are fetched by the lambda at the end, for raised candidates only.
        CandidateFacts facts;
        facts.status = status;
        facts.matchScore = candidate->matchScore();
        // The rules' own conditions, loosely: a candidate none of them can hold for is not
        // read further (the table of rule cases runs through this path).
        const bool early = status == PipelineStatus::New || status == PipelineStatus::Screening;
        // This must never be stricter than raise(). NoAcknowledgment has no term of its own
        // because its score and New status already satisfy the high-score term. A rule added or
        // loosened in raise() needs a matching change here, or this overload would silently miss
        // candidates that the CandidateFacts overload reports.
        const bool anyRule = days >= kStaleDays || (facts.matchScore && *facts.matchScore >= kHighScore && early)
                             || (status == PipelineStatus::Interviewed && days >= kDecideDays)
                             || (status == PipelineStatus::Screening && days >= kScreeningDays);
        if (!anyRule)
            continue;
        facts.email = candidate->email();
        // Repeats the condition of the screening rule. In other cases hasInterviews keeps its
        // default of false, which is harmless because no other rule reads it.
        if (status == PipelineStatus::Screening && days >= kScreeningDays)
            facts.hasInterviews = !candidate->interviews().isEmpty();
        // Same thresholds as the decision rule, the only reader of latestFit; if that rule's
        // condition changes, this one has to follow.
        if (status == PipelineStatus::Interviewed && days >= kDecideDays)
            facts.latestFit = latestFit(*candidate);
        raise(raised, facts, index, days);
    }
    // Runs once per record, so a candidate with three recommendations is read three times. The
    // pointers are non-null here, since only candidates that passed the first loop have records.
    // Email and update time are left out because recommendation() does not use them.
    return assemble(std::move(raised), [&](qsizetype i) {
        const Candidate &c = *candidates.at(i);
        CandidateFacts shown;
        shown.id = c.persistentModelID();
        shown.name = c.name();
        shown.status = c.status();
        shown.matchScore = c.matchScore();
        shown.role = c.extractedRole();
        shown.summary = c.extractedSummary();
        return shown;
    });
}

QString urgencyLabel(RecommendationUrgency urgency)
{
    switch (urgency) {
    case Urgency::High: return localizeText(QStringLiteral("High"), QStringLiteral("Высокая"));
    case Urgency::Medium: return localizeText(QStringLiteral("Medium"), QStringLiteral("Средняя"));
    case Urgency::Low: return localizeText(QStringLiteral("Low"), QStringLiteral("Низкая"));
    }
    // Reached only for a value outside the three enumerators, which then has an empty label.
    return {};
}

QString briefingPrompt(const QList<PipelineRecommendation> &recommendations)
{
    QStringList lines;
    // Takes lines from the front, so the list should come sorted, as generate() returns it: of 25
    // entries the first 10 are used. An empty list gives an empty prompt.
    for (qsizetype i = 0; i < std::min<qsizetype>(recommendations.size(), kBriefingLines); ++i) {
        const PipelineRecommendation &r = recommendations.at(i);
        lines.append(QStringLiteral("- ") + r.title + QStringLiteral(": ") + r.reason + QStringLiteral(" (urgency: ")
                     + urgencyLabel(r.urgency) + QLatin1Char(')'));
    }
    return lines.join(QLatin1Char('\n'));
}

QString briefingSystemInstruction()
{
    return QStringLiteral("You are an HR assistant. Summarize these pipeline recommendations into a 2-3 sentence "
                          "briefing for a hiring manager. Be concise and actionable. Focus on the most urgent items.")
           + Constants::languageInstruction();
}

QString briefingFromReply(const QString &reply)
{
    const QString trimmed = reply.trimmed();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject object = doc.object();
        // QJsonObject keeps its keys sorted, so the first entry is the one with the smallest key,
        // not the one written first: {"text":"A","briefing":"B"} gives "B".
        if (!object.isEmpty() && object.begin().value().isString())
            return object.begin().value().toString();
    }
    // Plain text ends here, and so does JSON in another shape: an array, an empty object or an
    // object whose first value is not a string comes back as its raw text.
    return trimmed;
}

// The list is taken by value, so the coroutine keeps its own copy across suspensions. The
// translator is a reference used after the model has replied, so it must outlive the task.
QCoro::Task<QString> summarize(const AITranslationService &translator, QList<PipelineRecommendation> recommendations,
                               Sleeper *sleeper, CancelToken token)
{
    // One key of either service is enough to go on. The message returned here skips the
    // translator.
    if (!Constants::geminiAPIKey() && !Constants::openAIAPIKey()) {
        const QString unavailable = GenerationError::noApiKey().errorDescription();
        co_return unavailable;
    }
    const QString prompt = briefingPrompt(recommendations);
    const QString reply = co_await AIModelClient::reply(AIModelClient::ReplyFormat::Text,
                                                        briefingSystemInstruction(), prompt, kBriefingTemperature,
                                                        kTimeoutSeconds, sleeper, token);
    const QString briefing = briefingFromReply(reply);
    const TextTranslation translation = co_await translator.translateText(briefing, Constants::translationTargetLanguageCode());
    // If the translator reports no translation, the briefing is shown as the model wrote it.
    const QString shown = translation.translated ? translation.text : briefing;
    co_return shown;
}

} // namespace PipelineRecommendations
