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

namespace PipelineRecommendations {

namespace {

using Urgency = RecommendationUrgency;

/// "5 дней", "2 дня", "1 день".
QString russianDays(qint64 n)
{
    const char *word = "дней";
    switch (Formatters::russianPlural(n)) {
    case Formatters::Plural::One: word = "день"; break;
    case Formatters::Plural::Few: word = "дня"; break;
    case Formatters::Plural::Many: break;
    }
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

/// The texts and actions of one rule that holds.
struct Raised
{
    RecommendationType type;
    Urgency urgency;
    QString title;
    QString reason;
    SuggestedAction primary;
    SuggestedAction secondary;
};

void raise(QList<Raised> &out, const CandidateFacts &c, qint64 days)
{
    const PipelineStatus status = *c.status;
    const QString &name = c.name;
    const std::optional<qint64> score = c.matchScore;

    if (days >= kStaleDays)
        out.append({RecommendationType::StaleCandidate, days >= kStaleHighDays ? Urgency::High : Urgency::Medium,
                    localizeText(QStringLiteral("Follow up with %1"), QStringLiteral("Связаться: %1")).arg(name),
                    localizeText(QStringLiteral("No status change in %1 days").arg(days),
                                 QStringLiteral("Статус не менялся ") + russianDays(days)),
                    SuggestedAction::sendEmail(EmailIntent::FollowUp), SuggestedAction::openCandidate()});

    const bool early = status == PipelineStatus::New || status == PipelineStatus::Screening;
    if (score && *score >= kHighScore && early)
        out.append({RecommendationType::HighScoreStuck, *score >= kVeryHighScore ? Urgency::High : Urgency::Medium,
                    localizeText(QStringLiteral("Advance %1"), QStringLiteral("Продвинуть: %1")).arg(name),
                    localizeText(QStringLiteral("Scored %1% but still in %2"),
                                 QStringLiteral("Оценка %1%, но всё ещё на этапе «%2»"))
                        .arg(QString::number(*score), displayName(status)),
                    SuggestedAction::moveToStatus(status == PipelineStatus::New ? PipelineStatus::Screening
                                                                                : PipelineStatus::Interviewed),
                    SuggestedAction::scheduleInterview()});

    if (status == PipelineStatus::Interviewed && days >= kDecideDays) {
        const bool fits = c.latestFit == FitLevel::StrongFit || c.latestFit == FitLevel::GoodFit;
        out.append({RecommendationType::InterviewCompletedNoAction,
                    days >= kDecideHighDays ? Urgency::High : Urgency::Medium,
                    localizeText(QStringLiteral("Decide on %1"), QStringLiteral("Принять решение: %1")).arg(name),
                    localizeText(QStringLiteral("Interview completed %1 days ago").arg(days),
                                 QStringLiteral("Собеседование прошло ") + russianDays(days) + QStringLiteral(" назад")),
                    SuggestedAction::moveToStatus(fits ? PipelineStatus::Offered : PipelineStatus::Rejected),
                    SuggestedAction::openCandidate()});
    }

    if (status == PipelineStatus::Screening && days >= kScreeningDays && !c.hasInterviews)
        out.append({RecommendationType::ScreeningNoInterview, Urgency::Medium,
                    localizeText(QStringLiteral("Schedule %1"), QStringLiteral("Назначить собеседование: %1")).arg(name),
                    localizeText(QStringLiteral("In Screening for %1 days with no interview").arg(days),
                                 QStringLiteral("На отборе ") + russianDays(days) + QStringLiteral(", собеседований не было")),
                    SuggestedAction::scheduleInterview(), SuggestedAction::sendEmail(EmailIntent::Invite)});

    // An address that is set counts, even an empty one.
    if (status == PipelineStatus::New && c.email && score && *score >= kHighScore && days >= kAcknowledgeDays)
        out.append({RecommendationType::NoAcknowledgment, *score >= kVeryHighScore ? Urgency::High : Urgency::Low,
                    localizeText(QStringLiteral("Acknowledge %1"), QStringLiteral("Ответить: %1")).arg(name),
                    localizeText(QStringLiteral("High-score candidate with no acknowledgment sent"),
                                 QStringLiteral("Сильному кандидату ещё не ответили")),
                    SuggestedAction::sendEmail(EmailIntent::Acknowledgment),
                    SuggestedAction::moveToStatus(PipelineStatus::Screening)});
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
    if (facts.status == PipelineStatus::Interviewed) {
        if (const Interview *latest = candidate.latestInterview())
            if (const auto analysis = latest->analysis())
                facts.latestFit = analysis->overallFit;
    }
    return facts;
}

QList<PipelineRecommendation> generate(const QList<CandidateFacts> &candidates, const QDateTime &now,
                                       const QTimeZone &zone)
{
    QList<PipelineRecommendation> result;
    QList<Raised> raised;
    for (const CandidateFacts &c : candidates) {
        if (!c.status || *c.status == PipelineStatus::Rejected)
            continue;
        const qint64 days = LocalCalendar::wholeDays(c.updatedAt, now, zone);
        raised.clear();
        raise(raised, c, days);
        for (Raised &r : raised) {
            PipelineRecommendation rec;
            rec.type = r.type;
            rec.urgency = r.urgency;
            rec.candidateID = c.id;
            rec.candidateName = c.name;
            rec.title = std::move(r.title);
            rec.reason = std::move(r.reason);
            rec.suggestedAction = r.primary;
            rec.secondaryAction = r.secondary;
            rec.daysSinceLastUpdate = static_cast<int>(std::clamp<qint64>(days, INT_MIN, INT_MAX));
            if (c.matchScore)
                rec.matchScore = static_cast<int>(std::clamp<qint64>(*c.matchScore, INT_MIN, INT_MAX));
            rec.candidateRole = c.role;
            rec.candidateStatus = *c.status;
            rec.candidateSummary = c.summary;
            result.append(std::move(rec));
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const PipelineRecommendation &a, const PipelineRecommendation &b) {
        if (a.urgency != b.urgency)
            return a.urgency > b.urgency;
        return a.daysSinceLastUpdate > b.daysSinceLastUpdate;
    });
    return result;
}

QList<PipelineRecommendation> generate(const QList<Candidate *> &candidates, const QDateTime &now, const QTimeZone &zone)
{
    QList<CandidateFacts> facts;
    facts.reserve(candidates.size());
    for (const Candidate *candidate : candidates)
        if (candidate)
            facts.append(factsOf(*candidate));
    return generate(facts, now, zone);
}

QString urgencyLabel(RecommendationUrgency urgency)
{
    switch (urgency) {
    case Urgency::High: return localizeText(QStringLiteral("High"), QStringLiteral("Высокая"));
    case Urgency::Medium: return localizeText(QStringLiteral("Medium"), QStringLiteral("Средняя"));
    case Urgency::Low: return localizeText(QStringLiteral("Low"), QStringLiteral("Низкая"));
    }
    return {};
}

QString briefingPrompt(const QList<PipelineRecommendation> &recommendations)
{
    QStringList lines;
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
        if (!object.isEmpty() && object.begin().value().isString())
            return object.begin().value().toString();
    }
    return trimmed;
}

QCoro::Task<QString> summarize(const AITranslationService &translator, QList<PipelineRecommendation> recommendations,
                               Sleeper *sleeper, CancelToken token)
{
    if (!Constants::geminiAPIKey() && !Constants::openAIAPIKey())
        co_return GenerationError::noApiKey().errorDescription();
    const QString prompt = briefingPrompt(recommendations);
    const QString reply = co_await AIModelClient::reply(briefingSystemInstruction(), prompt, kBriefingTemperature,
                                                        kTimeoutSeconds, sleeper, token);
    const QString briefing = briefingFromReply(reply);
    const TextTranslation translation = co_await translator.translateText(briefing, Constants::translationTargetLanguageCode());
    const QString shown = translation.translated ? translation.text : briefing;
    co_return shown;
}

} // namespace PipelineRecommendations
