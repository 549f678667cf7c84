// SPDX-License-Identifier: MIT
#include "SuggestionsPanelModel.h"

#include "TaskFailure.h"
#include "TextPicker.h"
#include "ai/PipelineRecommendations.h"
#include "Utilities/Blanks.h"

#include <QColor>
#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcSuggestions, "com.velq.ai.suggestions")

namespace {

/// The accent of a step, by the rule that raised it.
QColor typeColor(RecommendationType type)
{
    double hue = 0.1;
    switch (type) {
    case RecommendationType::StaleCandidate: hue = 0.1; break;
    case RecommendationType::HighScoreStuck: hue = 0.5; break;
    case RecommendationType::InterviewCompletedNoAction: hue = 0.74; break;
    case RecommendationType::ScreeningNoInterview: hue = 0.52; break;
    case RecommendationType::NoAcknowledgment: hue = 0.95; break;
    }
    return QColor::fromHsvF(float(hue), 0.5f, 0.85f);
}

QColor urgencyColor(RecommendationUrgency urgency)
{
    switch (urgency) {
    case RecommendationUrgency::Low: return QColor::fromHsvF(0.56f, 0.45f, 0.8f);
    case RecommendationUrgency::Medium: return QColor::fromHsvF(0.1f, 0.5f, 0.85f);
    case RecommendationUrgency::High: break;
    }
    return QColor::fromHsvF(0.0f, 0.5f, 0.85f);
}

QString actionSymbol(const SuggestedAction &action)
{
    switch (action.kind) {
    case SuggestedAction::Kind::MoveToStatus: return QStringLiteral("arrow.right.circle");
    case SuggestedAction::Kind::SendEmail: return QStringLiteral("envelope");
    case SuggestedAction::Kind::ScheduleInterview: return QStringLiteral("calendar.badge.plus");
    case SuggestedAction::Kind::OpenCandidate: break;
    }
    return QStringLiteral("person.crop.rectangle");
}

} // namespace

SuggestionsPanelModel::SuggestionsPanelModel(QList<PipelineRecommendation> recommendations, Callbacks callbacks,
                                             Summarizer summarizer, QObject *parent)
    : QObject(parent)
    , m_recommendations(std::move(recommendations))
    , m_callbacks(std::move(callbacks))
    , m_summarizer(std::move(summarizer))
    , m_steps(new KeyedRowsModel(QStringLiteral("key"),
                                 {"key", "candidateName", "leadIn", "reason", "scoreText", "urgencyLabel", "urgencyColor",
                                  "typeColor", "actionSymbol", "actionLabel", "secondarySymbol", "secondaryLabel"},
                                 this))
{
    // The labels follow the interface's language.
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &SuggestionsPanelModel::updateRows);
    updateRows();
}

SuggestionsPanelModel::Summarizer SuggestionsPanelModel::modelSummarizer(const AITranslationService &translator)
{
    const AITranslationService *service = &translator;
    return [service](QList<PipelineRecommendation> recommendations) {
        return PipelineRecommendations::summarize(*service, std::move(recommendations));
    };
}

void SuggestionsPanelModel::setRecommendations(QList<PipelineRecommendation> recommendations)
{
    m_recommendations = std::move(recommendations);
    updateRows();
}

QString SuggestionsPanelModel::stepKey(const PipelineRecommendation &recommendation)
{
    // The engine gives every derivation fresh ids; the rule and the candidate stay.
    if (!recommendation.candidateID.isValid())
        return recommendation.id.toString(QUuid::WithoutBraces);
    return rawValue(recommendation.type) + QLatin1Char('|') + recommendation.candidateID.toString();
}

QString SuggestionsPanelModel::titleLeadIn(const QString &title, const QString &name)
{
    const qsizetype at = name.isEmpty() ? -1 : title.indexOf(name, 0, Qt::CaseSensitive);
    const QString before = at < 0 ? title : title.left(at);
    return Blanks::trimmed(before) + QLatin1Char(' ');
}

QList<PipelineRecommendation> SuggestionsPanelModel::visibleRecommendations() const
{
    QList<PipelineRecommendation> visible;
    QSet<QString> seen;
    for (const PipelineRecommendation &r : m_recommendations) {
        const QString key = stepKey(r);
        // One row per key: a second step under the same key is left out.
        if (m_dismissed.contains(key) || seen.contains(key))
            continue;
        seen.insert(key);
        visible.append(r);
        if (visible.size() == kShownSteps)
            break;
    }
    return visible;
}

QVariantMap SuggestionsPanelModel::rowOf(const PipelineRecommendation &r)
{
    QVariantMap row;
    row.insert(QStringLiteral("key"), stepKey(r));
    row.insert(QStringLiteral("candidateName"), r.candidateName);
    row.insert(QStringLiteral("leadIn"), titleLeadIn(r.title, r.candidateName));
    row.insert(QStringLiteral("reason"), r.reason);
    row.insert(QStringLiteral("scoreText"), r.matchScore ? QString::number(*r.matchScore) + QLatin1Char('%') : QString());
    row.insert(QStringLiteral("urgencyLabel"), PipelineRecommendations::urgencyLabel(r.urgency));
    row.insert(QStringLiteral("urgencyColor"), urgencyColor(r.urgency));
    row.insert(QStringLiteral("typeColor"), typeColor(r.type));
    row.insert(QStringLiteral("actionSymbol"), actionSymbol(r.suggestedAction));
    row.insert(QStringLiteral("actionLabel"), r.suggestedAction.label());
    row.insert(QStringLiteral("secondarySymbol"), r.secondaryAction ? actionSymbol(*r.secondaryAction) : QString());
    row.insert(QStringLiteral("secondaryLabel"), r.secondaryAction ? r.secondaryAction->label() : QString());
    return row;
}

void SuggestionsPanelModel::updateRows()
{
    const int before = count();
    QList<QVariantMap> rows;
    for (const PipelineRecommendation &r : visibleRecommendations())
        rows.append(rowOf(r));
    m_steps->setRows(rows);
    if (before != count())
        Q_EMIT stepsChanged();
}

const PipelineRecommendation *SuggestionsPanelModel::shown(const QString &key) const
{
    for (const PipelineRecommendation &r : m_recommendations) {
        if (!m_dismissed.contains(key) && stepKey(r) == key)
            return &r;
    }
    return nullptr;
}

void SuggestionsPanelModel::runPrimary(const QString &key)
{
    const PipelineRecommendation *r = shown(key);
    if (!r || !m_callbacks.executeAction)
        return;
    // Copies: the handler may change the records and so hand in a new list.
    const PipelineRecommendation recommendation = *r;
    const SuggestedAction action = recommendation.suggestedAction;
    m_callbacks.executeAction(recommendation, action);
}

void SuggestionsPanelModel::runSecondary(const QString &key)
{
    const PipelineRecommendation *r = shown(key);
    if (!r || !r->secondaryAction || !m_callbacks.executeAction)
        return;
    const PipelineRecommendation recommendation = *r;
    const SuggestedAction action = *recommendation.secondaryAction;
    m_callbacks.executeAction(recommendation, action);
}

void SuggestionsPanelModel::openCandidate(const QString &key)
{
    const PipelineRecommendation *r = shown(key);
    if (!r || !m_callbacks.openCandidate)
        return;
    const PersistentIdentifier candidate = r->candidateID;
    m_callbacks.openCandidate(candidate);
}

void SuggestionsPanelModel::dismiss(const QString &key)
{
    if (key.isEmpty() || m_dismissed.contains(key))
        return;
    m_dismissed.insert(key);
    updateRows();
}

void SuggestionsPanelModel::requestSummary()
{
    if (m_summaryState != SummaryState::Idle || count() == 0)
        return;
    m_summaryState = SummaryState::Loading;
    m_summaryError.clear();
    Q_EMIT summaryChanged();
    // The steps shown now; dismissals while the request runs do not change what is asked.
    QList<PipelineRecommendation> asked = visibleRecommendations();
    QPointer<SuggestionsPanelModel> self(this);
    TaskFailure::runDetached(summarize(self, m_summarizer, std::move(asked)), [self](const QString &failure) {
        if (self)
            self->failSummary(failure);
    });
}

QCoro::Task<void> SuggestionsPanelModel::summarize(QPointer<SuggestionsPanelModel> self, Summarizer summarizer,
                                                   QList<PipelineRecommendation> recommendations)
{
    QString text;
    QString failure;
    bool done = false;
    try {
        if (!summarizer)
            throw std::runtime_error("no briefing service");
        text = co_await summarizer(std::move(recommendations));
        done = true;
    } catch (...) {
        failure = TaskFailure::textOfCurrent();
        qCInfo(lcSuggestions, "SuggestionsPanel.summary failed");
    }
    // A panel gone meanwhile takes nothing.
    if (!self)
        co_return;
    if (done)
        self->finishSummary(text);
    else
        self->failSummary(failure);
}

void SuggestionsPanelModel::finishSummary(const QString &text)
{
    m_summaryText = text;
    m_summaryError.clear();
    m_summaryState = SummaryState::Shown;
    ++m_revealCount;
    Q_EMIT summaryChanged();
}

void SuggestionsPanelModel::failSummary(const QString &error)
{
    // The reason under the button, and the button again: the user may ask once more.
    m_summaryError = error;
    m_summaryState = SummaryState::Idle;
    ++m_revealCount;
    Q_EMIT summaryChanged();
}
