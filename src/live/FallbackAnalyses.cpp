// SPDX-License-Identifier: MIT
#include "live/FallbackAnalyses.h"

#include "model/Interview.h"
#include "Utilities/Localization.h"

namespace FallbackAnalyses {

namespace {

void appendTitles(QStringList &out, const QList<AIInsight> &insights, const std::function<bool(const AIInsight &)> &keep)
{
    for (const AIInsight &i : insights) {
        if (keep(i) && !out.contains(i.title))
            out << i.title;
    }
}

} // namespace

InterviewAnalysis postInterviewAnalysis(const std::optional<QString> &candidateName, const QList<AIInsight> &insights)
{
    const auto groupA = [](const AIInsight &i) {
        return i.urgency == InsightUrgency::High || i.verdict == InsightVerdict::Mismatch;
    };
    const auto groupB = [](const AIInsight &i) {
        return i.urgency == InsightUrgency::Medium || i.verdict == InsightVerdict::Uncertain;
    };
    const auto strength = [](const AIInsight &i) {
        return i.verdict == InsightVerdict::Confirmed || (i.urgency == InsightUrgency::Low && i.type != InsightType::Flag);
    };
    const bool anyA = std::any_of(insights.cbegin(), insights.cend(), groupA);
    const bool anyB = std::any_of(insights.cbegin(), insights.cend(), groupB);

    InterviewAnalysis analysis;
    analysis.overallFit = anyA ? FitLevel::PartialFit : anyB ? FitLevel::GoodFit : FitLevel::StrongFit;
    appendTitles(analysis.strengths, insights, strength);
    if (analysis.strengths.isEmpty())
        analysis.strengths << localizeText(QStringLiteral("Completed interview with usable transcript context."),
                                           QStringLiteral("Интервью проведено, расшифровка пригодна для анализа."));
    appendTitles(analysis.concerns, insights, groupA);
    appendTitles(analysis.concerns, insights, groupB);

    // A blank name would begin the summary with a space; it names no one either.
    const QString trimmedName = candidateName.value_or(QString()).trimmed();
    const QString name = trimmedName.isEmpty() ? localizeText(QStringLiteral("Candidate"), QStringLiteral("Кандидат"))
                                               : trimmedName;
    if (!insights.isEmpty())
        analysis.summary = localizeText(QStringLiteral("%1 completed the interview with %2 notable AI-observed signals."),
                                        QStringLiteral("%1 прошёл(-ла) интервью; ИИ отметил заметных сигналов: %2."))
                               .arg(name, QString::number(insights.size()));
    else
        analysis.summary =
            localizeText(QStringLiteral("%1 completed the interview. Transcript was captured, and fallback analysis was "
                                        "applied because live AI insights were unavailable."),
                         QStringLiteral("%1 прошёл(-ла) интервью. Расшифровка сохранена; подсказки ИИ в реальном времени "
                                        "были недоступны, поэтому применён резервный анализ."))
                .arg(name);
    switch (analysis.overallFit) {
    case FitLevel::StrongFit:
        analysis.recommendation = localizeText(QStringLiteral("Proceed to the next interview round."),
                                               QStringLiteral("Переходите к следующему этапу интервью."));
        break;
    case FitLevel::GoodFit:
        analysis.recommendation = localizeText(QStringLiteral("Proceed, with targeted follow-up questions in the next round."),
                                               QStringLiteral("Продолжайте, задав на следующем этапе точечные уточняющие вопросы."));
        break;
    default:
        analysis.recommendation = localizeText(QStringLiteral("Hold decision and schedule a focused follow-up interview."),
                                               QStringLiteral("Отложите решение и назначьте целевое дополнительное интервью."));
        break;
    }
    return analysis;
}

InterviewAnalysis postInterviewAnalysis(const Interview &interview, const QList<AIInsight> &insights)
{
    return postInterviewAnalysis(interview.candidateName(), insights);
}

InterviewerAnalysis interviewerAnalysis(const QList<AIInsight> &insights)
{
    const auto followUp = [](const AIInsight &i) { return i.type == InsightType::FollowUp; };
    const auto risk = [](const AIInsight &i) {
        return i.urgency != InsightUrgency::Low || i.type == InsightType::Contradiction;
    };
    const auto followUps = std::count_if(insights.cbegin(), insights.cend(), followUp);
    const bool anyRisk = std::any_of(insights.cbegin(), insights.cend(), risk);

    InterviewerAnalysis analysis;
    if (followUps == 0)
        analysis.rating = InterviewerRating::NeedsImprovement;
    else if (followUps <= 2 || anyRisk)
        analysis.rating = InterviewerRating::Good;
    else
        analysis.rating = InterviewerRating::Excellent;
    appendTitles(analysis.strengths, insights, followUp);
    if (analysis.strengths.isEmpty())
        analysis.strengths << localizeText(QStringLiteral("Maintained interview flow and captured transcript."),
                                           QStringLiteral("Интервью шло ровно, расшифровка сохранена."));
    appendTitles(analysis.improvements, insights, risk);
    if (analysis.improvements.isEmpty())
        analysis.improvements << localizeText(
            QStringLiteral("Ask at least one deeper follow-up on each major candidate claim."),
            QStringLiteral("Задавайте хотя бы один углублённый вопрос к каждому важному утверждению кандидата."));
    analysis.tips = {
        localizeText(QStringLiteral("Validate one quantitative claim with a concrete follow-up question."),
                     QStringLiteral("Проверьте одно количественное утверждение конкретным уточняющим вопросом.")),
        localizeText(QStringLiteral("Probe one risk area before closing the interview."),
                     QStringLiteral("Прежде чем завершить интервью, разберите одну зону риска.")),
        localizeText(QStringLiteral("Summarize candidate strengths and gaps before making a recommendation."),
                     QStringLiteral("Перед рекомендацией подведите итог сильных сторон и пробелов кандидата.")),
    };
    analysis.summary = localizeText(QStringLiteral("Fallback interviewer assessment generated from transcript signals."),
                                    QStringLiteral("Резервная оценка интервьюера по сигналам из расшифровки."));
    return analysis;
}

} // namespace FallbackAnalyses
