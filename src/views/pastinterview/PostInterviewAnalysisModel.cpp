// SPDX-License-Identifier: MIT
#include "PostInterviewAnalysisModel.h"

#include "Formatters.h"
#include "TaskFailure.h"
#include "Utilities/Localization.h"
#include "ai/HistoricalTranslationBackfillService.h"
#include "model/Interview.h"
#include "model/ModelContext.h"

#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcAnalysisPane, "com.velq.ai.review")

namespace {

/// By fit level, then for an analysis that judged no fit.
constexpr const char *kFitSymbols[] = {"checkmark.seal.fill", "hand.thumbsup.fill", "questionmark.circle.fill",
                                       "xmark.octagon.fill", "minus.circle.fill"};
constexpr int kNoFitPosition = 4;

QString kindLabel(InsightType type)
{
    switch (type) {
    case InsightType::FollowUp: return localizeText(QStringLiteral("Follow-up"), QStringLiteral("Уточнение"));
    case InsightType::Contradiction: return localizeText(QStringLiteral("Contradiction"), QStringLiteral("Противоречие"));
    case InsightType::ResumeMatch: return localizeText(QStringLiteral("Résumé match"), QStringLiteral("Совпадение с резюме"));
    case InsightType::Flag: return localizeText(QStringLiteral("Flag"), QStringLiteral("Отметка"));
    }
    return {};
}

QString verdictLabel(const std::optional<InsightVerdict> &verdict)
{
    if (!verdict)
        return {};
    switch (*verdict) {
    case InsightVerdict::Confirmed: return localizeText(QStringLiteral("Confirmed"), QStringLiteral("Подтверждено"));
    case InsightVerdict::Mismatch: return localizeText(QStringLiteral("Mismatch"), QStringLiteral("Не совпадает"));
    case InsightVerdict::Uncertain: return localizeText(QStringLiteral("Uncertain"), QStringLiteral("Не ясно"));
    }
    return {};
}

} // namespace

bool startHistoricalBackfill(Interview *interview, ModelContext *context, const AITranslationService &translator)
{
    if (!Constants::appLanguageCode().toLower().startsWith(QLatin1String("ru")))
        return false;
    if (!interview || !context)
        return false;
    qCInfo(lcAnalysisPane, "Starting the translation of a finished interview");
    // The run finds its records again by identifier after every wait, so it may outlive the view.
    TaskFailure::runDetached(HistoricalTranslationBackfillService::backfill(interview, context, &translator));
    return true;
}

PostInterviewAnalysisModel::PostInterviewAnalysisModel(Interview *interview, ModelContext *context,
                                                       const AITranslationService &translator, QObject *parent)
    : QObject(parent)
    , m_interview(interview)
    , m_context(context)
    , m_translator(translator)
{
    if (interview)
        connect(interview, &PersistentModel::changed, this, &PostInterviewAnalysisModel::reload);
    reload();
}

bool PostInterviewAnalysisModel::isEmpty() const
{
    return m_insights.isEmpty() && !m_hasAnalysis && !m_hasInterviewerAnalysis;
}

QString PostInterviewAnalysisModel::fitSymbol() const
{
    return QString::fromLatin1(kFitSymbols[m_fitPosition]);
}

void PostInterviewAnalysisModel::appeared()
{
    if (m_didStartBackfill)
        return;
    // Taken before any test, so that the decision is made only once for this pane.
    m_didStartBackfill = true;
    if (startHistoricalBackfill(m_interview, m_context, m_translator)) {
        m_backfillStarted = true;
        Q_EMIT backfillStartedChanged();
    }
}

bool PostInterviewAnalysisModel::isDamaged(const std::optional<QByteArray> &bytes, bool decoded)
{
    if (decoded || !bytes)
        return false;
    const QByteArray trimmed = bytes->trimmed();
    return !trimmed.isEmpty() && trimmed != "null";
}

QString PostInterviewAnalysisModel::offsetText(const QDateTime &start, const QDateTime &at)
{
    if (!start.isValid() || !at.isValid())
        return Formatters::elapsed(0);
    return Formatters::elapsed(std::max<qint64>(0, start.secsTo(at)));
}

void PostInterviewAnalysisModel::reload()
{
    const Interview *interview = m_interview;
    const std::optional<InterviewAnalysis> analysis = interview ? interview->analysis() : std::nullopt;
    const std::optional<InterviewerAnalysis> mine = interview ? interview->interviewerAnalysis() : std::nullopt;
    const QList<AIInsight> stored = interview ? interview->insights() : QList<AIInsight>();

    m_hasAnalysis = analysis.has_value();
    m_fitPosition = analysis ? (analysis->overallFit ? int(*analysis->overallFit) : kNoFitPosition) : 0;
    m_fitLabel = analysis ? analysis->fitDisplayName() : QString();
    m_recommendation = analysis ? analysis->recommendation : QString();
    m_summary = analysis ? analysis->summary : QString();
    m_strengths = analysis ? analysis->strengths : QStringList();
    m_concerns = analysis ? analysis->concerns : QStringList();

    m_hasInterviewerAnalysis = mine.has_value();
    m_ratingPosition = mine ? int(mine->rating) : 0;
    m_ratingLabel = mine ? displayName(mine->rating) : QString();
    m_interviewerSummary = mine ? mine->summary : QString();
    m_wentWell = mine ? mine->strengths : QStringList();
    m_toImprove = mine ? mine->improvements : QStringList();
    m_tips = mine ? mine->tips : QStringList();

    m_insights.clear();
    const QDateTime start = interview ? interview->createdAt() : QDateTime();
    for (const AIInsight &i : stored) {
        m_insights.append(QVariantMap{
            {QStringLiteral("id"), i.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("kind"), kindLabel(i.type)},
            {QStringLiteral("type"), rawValue(i.type)},
            {QStringLiteral("title"), i.title},
            {QStringLiteral("body"), i.body},
            {QStringLiteral("quote"), i.highlightedQuote.value_or(i.citation.value_or(QString()))},
            {QStringLiteral("time"), offsetText(start, i.timestamp)},
            {QStringLiteral("urgency"), int(i.urgency)},
            {QStringLiteral("verdict"), verdictLabel(i.verdict)}});
    }

    QStringList damaged;
    if (interview && isDamaged(interview->analysisData(), m_hasAnalysis))
        damaged.append(localizeText(QStringLiteral("the candidate analysis"), QStringLiteral("анализ кандидата")));
    if (interview && interview->insightLoadError())
        damaged.append(localizeText(QStringLiteral("the insights"), QStringLiteral("инсайты")));
    if (interview && isDamaged(interview->interviewerAnalysisData(), m_hasInterviewerAnalysis))
        damaged.append(localizeText(QStringLiteral("the interviewer assessment"), QStringLiteral("оценку интервьюера")));
    m_damagedNotice = damaged.isEmpty()
                          ? QString()
                          : localizeText(QStringLiteral("Some stored results could not be read and are not shown: %1."),
                                         QStringLiteral("Часть сохранённых результатов не удалось прочитать, они не показаны: %1."))
                                .arg(damaged.join(QStringLiteral(", ")));
    Q_EMIT contentChanged();
}
