// SPDX-License-Identifier: MIT
#include "live/FallbackAnalyses.h"

#include "live/TranscriptMonitor.h"
#include "model/Interview.h"
#include "model/TranscriptSegment.h"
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

QString unexpectedEnd()
{
    return localizeText(QStringLiteral("The interview ended unexpectedly, before it was stopped."),
                        QStringLiteral("Интервью прервалось неожиданно, до остановки."));
}

} // namespace

InterviewAnalysis postInterviewAnalysis(const std::optional<QString> &candidateName, const QList<AIInsight> &insights,
                                        bool candidateSpoke, Ending ending)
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

    // A blank name would begin the summary with a space; it names no one either.
    const QString trimmedName = candidateName.value_or(QString()).trimmed();
    const QString name = trimmedName.isEmpty() ? localizeText(QStringLiteral("Candidate"), QStringLiteral("Кандидат"))
                                               : trimmedName;
    const bool endedUnexpectedly = ending == Ending::EndedUnexpectedly;

    InterviewAnalysis analysis;
    appendTitles(analysis.strengths, insights, strength);
    appendTitles(analysis.concerns, insights, groupA);
    appendTitles(analysis.concerns, insights, groupB);

    // No words of the candidate (transcription or capture failed, or the candidate was never
    // heard), or insights lost with the app: nothing to judge the candidate by. Saying
    // "strong fit" here would pass a failed interview off as a good one.
    if (!candidateSpoke || (endedUnexpectedly && insights.isEmpty())) {
        analysis.overallFit = std::nullopt;
        if (!candidateSpoke) {
            analysis.summary = localizeText(
                QStringLiteral("No words of %1 were captured in this interview, so there is nothing to judge the "
                               "candidate by and no fit was assessed."),
                QStringLiteral("Слова кандидата (%1) в этом интервью не записаны, поэтому оценивать нечего и "
                               "соответствие не определено."))
                                   .arg(name);
            if (endedUnexpectedly)
                analysis.summary = unexpectedEnd() + QLatin1Char(' ') + analysis.summary;
            analysis.recommendation = localizeText(
                QStringLiteral("Check the audio and transcription set-up, then hear the candidate again before deciding."),
                QStringLiteral("Проверьте настройки звука и расшифровки и выслушайте кандидата ещё раз, прежде чем "
                               "принимать решение."));
        } else {
            analysis.summary = localizeText(
                QStringLiteral("The interview with %1 ended unexpectedly, before it was stopped, and its live insights "
                               "were lost. The transcript was kept; no fit was assessed."),
                QStringLiteral("Интервью с кандидатом %1 прервалось неожиданно, до остановки, и ИИ-инсайты, "
                               "полученные во время него, потеряны. Расшифровка сохранена; соответствие не определено."))
                                   .arg(name);
            analysis.recommendation = localizeText(
                QStringLiteral("Read the transcript before deciding on the next step."),
                QStringLiteral("Прочитайте расшифровку, прежде чем решать, что делать дальше."));
        }
        return analysis;
    }

    analysis.overallFit = anyA ? FitLevel::PartialFit : anyB ? FitLevel::GoodFit : FitLevel::StrongFit;
    if (analysis.strengths.isEmpty())
        analysis.strengths << localizeText(QStringLiteral("Completed interview with usable transcript context."),
                                           QStringLiteral("Интервью проведено, расшифровка пригодна для анализа."));
    if (!insights.isEmpty())
        analysis.summary = localizeText(QStringLiteral("%1 completed the interview with %2 notable AI-observed signals."),
                                        QStringLiteral("%1 прошёл(-ла) интервью; ИИ отметил заметных сигналов: %2."))
                               .arg(name, QString::number(insights.size()));
    else
        analysis.summary =
            localizeText(QStringLiteral("%1 completed the interview. Transcript was captured, and fallback analysis was "
                                        "applied because live AI insights were unavailable."),
                         QStringLiteral("%1 прошёл(-ла) интервью. Расшифровка сохранена; ИИ-инсайты в реальном времени "
                                        "были недоступны, поэтому применён резервный анализ."))
                .arg(name);
    if (endedUnexpectedly)
        analysis.summary = unexpectedEnd() + QLatin1Char(' ') + analysis.summary;
    switch (*analysis.overallFit) {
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

bool candidateSpoke(const Interview &interview)
{
    const AudioMode mode = interview.preferredAudioModeRaw() == QLatin1String("microphone") ? AudioMode::Microphone
                                                                                           : AudioMode::System;
    const QList<TranscriptSegment *> segments = interview.segments();
    return std::any_of(segments.cbegin(), segments.cend(), [mode](const TranscriptSegment *s) {
        return !s->isDeleted() && TranscriptMonitor::isCandidateSide(s->speakerId(), mode) && !s->text().trimmed().isEmpty();
    });
}

InterviewAnalysis postInterviewAnalysis(const Interview &interview, const QList<AIInsight> &insights, Ending ending)
{
    return postInterviewAnalysis(interview.candidateName(), insights, candidateSpoke(interview), ending);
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
