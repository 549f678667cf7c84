// SPDX-License-Identifier: MIT
#pragma once

#include "KeyedRowsModel.h"
#include "model/PipelineRecommendation.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AITranslationService;

/// @brief The pipeline suggestions panel of the home screen: the recruiter's next steps as a
/// short timeline, at most five at a time, each with its actions and a way to dismiss it, and
/// a last step that asks the model for a briefing of the steps shown.
///
/// The panel changes no records: every action goes back to whoever made it through its
/// callbacks. Its own state (the dismissed steps, the briefing) lives as long as the panel.
/// The list may be handed in again at any time (the home screen derives it anew on every
/// change and every 30 seconds); a step keeps its row, and stays dismissed, as long as the
/// same rule holds for the same candidate, whatever id the new list gives it.
class SuggestionsPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home screen makes its suggestions panel")
    /// The steps shown, at most five, in the order given; each row is keyed by `key`.
    Q_PROPERTY(KeyedRowsModel *steps READ steps CONSTANT FINAL)
    /// How many steps are shown (the header's count).
    Q_PROPERTY(int count READ count NOTIFY stepsChanged FINAL)
    /// The briefing's row: only while at least one step is shown.
    Q_PROPERTY(bool summaryRowShown READ summaryRowShown NOTIFY stepsChanged FINAL)
    Q_PROPERTY(SummaryState summaryState READ summaryState NOTIFY summaryChanged FINAL)
    /// The briefing, once it came.
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryChanged FINAL)
    /// Why the last briefing request failed; the button is offered again under it.
    Q_PROPERTY(QString summaryError READ summaryError NOTIFY summaryChanged FINAL)
    /// Counts the ends of briefing requests, success or failure: the summary node bounces on
    /// each change.
    Q_PROPERTY(int revealCount READ revealCount NOTIFY summaryChanged FINAL)

public:
    /// Idle: the "Summarize suggestions" button; Loading: a request runs; Shown: the briefing,
    /// for the rest of the panel's life.
    enum class SummaryState { Idle, Loading, Shown };
    Q_ENUM(SummaryState)

    /// At most this many steps are shown at a time.
    static constexpr int kShownSteps = 5;

    /// What the panel hands back to its maker.
    struct Callbacks
    {
        /// Runs @p action of @p recommendation (its primary or its secondary action).
        std::function<void(const PipelineRecommendation &recommendation, const SuggestedAction &action)> executeAction;
        /// Opens the candidate; may be empty, and then a click on a name does nothing.
        std::function<void(const PersistentIdentifier &candidateID)> openCandidate;
    };
    /// Writes the briefing of the steps given (a model call that may throw).
    using Summarizer = std::function<QCoro::Task<QString>(QList<PipelineRecommendation>)>;

    SuggestionsPanelModel(QList<PipelineRecommendation> recommendations, Callbacks callbacks, Summarizer summarizer,
                          QObject *parent = nullptr);

    /// The model's briefing through @p translator's services: the "unavailable" text without
    /// any model key. @p translator must outlive every request.
    [[nodiscard]] static Summarizer modelSummarizer(const AITranslationService &translator);

    /// Shows @p recommendations instead, in place: dismissed steps stay dismissed, the
    /// briefing stays as it is.
    void setRecommendations(QList<PipelineRecommendation> recommendations);

    /// The steps not dismissed, in their order, cut to the first five.
    [[nodiscard]] QList<PipelineRecommendation> visibleRecommendations() const;

    [[nodiscard]] KeyedRowsModel *steps() const { return m_steps; }
    [[nodiscard]] int count() const { return m_steps->count(); }
    [[nodiscard]] bool summaryRowShown() const { return count() > 0; }
    [[nodiscard]] SummaryState summaryState() const { return m_summaryState; }
    [[nodiscard]] QString summaryText() const { return m_summaryText; }
    [[nodiscard]] QString summaryError() const { return m_summaryError; }
    [[nodiscard]] int revealCount() const { return m_revealCount; }

    /// The step's identity across lists: the rule that raised it and the candidate.
    [[nodiscard]] static QString stepKey(const PipelineRecommendation &recommendation);
    /// The text a step's title line shows before the candidate's linked name: the part of
    /// @p title before the first @p name (taken literally, letter case counts), or the whole
    /// title when the name is not in it, without blanks at its ends, followed by one space.
    [[nodiscard]] static QString titleLeadIn(const QString &title, const QString &name);

    /// The primary action of the step @p key.
    Q_INVOKABLE void runPrimary(const QString &key);
    /// The secondary action of the step @p key; nothing when it has none.
    Q_INVOKABLE void runSecondary(const QString &key);
    /// The candidate of the step @p key, when the maker can open candidates.
    Q_INVOKABLE void openCandidate(const QString &key);
    /// Takes the step @p key out of the panel: the next step not shown yet moves up.
    Q_INVOKABLE void dismiss(const QString &key);
    /// Asks for the briefing of the steps shown now. Nothing while a request runs, once the
    /// briefing is shown, or without steps.
    Q_INVOKABLE void requestSummary();

Q_SIGNALS:
    void stepsChanged();
    void summaryChanged();

private:
    static QCoro::Task<void> summarize(QPointer<SuggestionsPanelModel> self, Summarizer summarizer,
                                       QList<PipelineRecommendation> recommendations);
    void finishSummary(const QString &text);
    void failSummary(const QString &error);
    void updateRows();
    [[nodiscard]] const PipelineRecommendation *shown(const QString &key) const;
    [[nodiscard]] static QVariantMap rowOf(const PipelineRecommendation &recommendation);

    QList<PipelineRecommendation> m_recommendations;
    Callbacks m_callbacks;
    Summarizer m_summarizer;
    KeyedRowsModel *m_steps;
    QSet<QString> m_dismissed;
    SummaryState m_summaryState = SummaryState::Idle;
    QString m_summaryText;
    QString m_summaryError;
    int m_revealCount = 0;
};
