// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AITranslationService;
class Interview;
class ModelContext;

/// @brief The analysis pane of a finished interview: the candidate analysis (fit,
/// recommendation, summary, strengths, concerns), the interview's insights and the
/// assessment of the interviewer, each only when it is stored.
///
/// It shows exactly what the interview holds and follows the record as it changes (a
/// translation that arrives later shows at once). It writes nothing. Stored analyses that
/// cannot be read are not shown and are reported by damagedNotice; their bytes stay as
/// they are.
///
/// Its one side effect: the first time the pane comes on screen in a Russian interface, it
/// starts the translation of the interview's stored transcript and insights. That decision
/// is taken once for the life of the model, whatever its outcome.
class PostInterviewAnalysisModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The finished-interview view makes the analysis pane's model")
    /// Nothing to show: no insights and neither analysis.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY contentChanged)
    Q_PROPERTY(bool hasAnalysis READ hasAnalysis NOTIFY contentChanged)
    /// 0 to 3: the fit's position from the best (strong fit) to the worst (not a fit); 4 when
    /// the analysis judged no fit.
    Q_PROPERTY(int fitPosition READ fitPosition NOTIFY contentChanged)
    Q_PROPERTY(QString fitLabel READ fitLabel NOTIFY contentChanged)
    Q_PROPERTY(QString fitSymbol READ fitSymbol NOTIFY contentChanged)
    Q_PROPERTY(QString recommendation READ recommendation NOTIFY contentChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY contentChanged)
    Q_PROPERTY(QStringList strengths READ strengths NOTIFY contentChanged)
    Q_PROPERTY(QStringList concerns READ concerns NOTIFY contentChanged)
    /// Maps with "id", "kind", "title", "body", "quote", "time", "urgency" and "verdict",
    /// in stored order.
    Q_PROPERTY(QVariantList insights READ insights NOTIFY contentChanged)
    Q_PROPERTY(bool hasInterviewerAnalysis READ hasInterviewerAnalysis NOTIFY contentChanged)
    /// 0 to 3: the rating's position from excellent to poor.
    Q_PROPERTY(int ratingPosition READ ratingPosition NOTIFY contentChanged)
    Q_PROPERTY(QString ratingLabel READ ratingLabel NOTIFY contentChanged)
    Q_PROPERTY(QString interviewerSummary READ interviewerSummary NOTIFY contentChanged)
    Q_PROPERTY(QStringList wentWell READ wentWell NOTIFY contentChanged)
    Q_PROPERTY(QStringList toImprove READ toImprove NOTIFY contentChanged)
    Q_PROPERTY(QStringList tips READ tips NOTIFY contentChanged)
    /// Says which stored parts could not be read; empty when all could.
    Q_PROPERTY(QString damagedNotice READ damagedNotice NOTIFY contentChanged)
    /// The translation of the interview was started by this pane.
    Q_PROPERTY(bool backfillStarted READ backfillStarted NOTIFY backfillStartedChanged)

public:
    /// @param translator used by the translation the pane starts; it must outlive the run.
    PostInterviewAnalysisModel(Interview *interview, ModelContext *context, const AITranslationService &translator,
                               QObject *parent = nullptr);

    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool hasAnalysis() const { return m_hasAnalysis; }
    [[nodiscard]] int fitPosition() const { return m_fitPosition; }
    [[nodiscard]] QString fitLabel() const { return m_fitLabel; }
    [[nodiscard]] QString fitSymbol() const;
    [[nodiscard]] QString recommendation() const { return m_recommendation; }
    [[nodiscard]] QString summary() const { return m_summary; }
    [[nodiscard]] QStringList strengths() const { return m_strengths; }
    [[nodiscard]] QStringList concerns() const { return m_concerns; }
    [[nodiscard]] QVariantList insights() const { return m_insights; }
    [[nodiscard]] bool hasInterviewerAnalysis() const { return m_hasInterviewerAnalysis; }
    [[nodiscard]] int ratingPosition() const { return m_ratingPosition; }
    [[nodiscard]] QString ratingLabel() const { return m_ratingLabel; }
    [[nodiscard]] QString interviewerSummary() const { return m_interviewerSummary; }
    [[nodiscard]] QStringList wentWell() const { return m_wentWell; }
    [[nodiscard]] QStringList toImprove() const { return m_toImprove; }
    [[nodiscard]] QStringList tips() const { return m_tips; }
    [[nodiscard]] QString damagedNotice() const { return m_damagedNotice; }
    [[nodiscard]] bool backfillStarted() const { return m_backfillStarted; }
    [[nodiscard]] int insightCount() const { return int(m_insights.size()); }

    /// The pane came on screen: takes the translation decision the first time only.
    Q_INVOKABLE void appeared();

    /// @return whether a stored JSON column holds something that is neither absent nor the
    /// JSON null, and yet @p decoded found nothing in it.
    [[nodiscard]] static bool isDamaged(const std::optional<QByteArray> &bytes, bool decoded);
    /// @return "mm:ss" (or "h:mm:ss") of @p at after @p start; "00:00" before it or when
    /// either is unknown.
    [[nodiscard]] static QString offsetText(const QDateTime &start, const QDateTime &at);

Q_SIGNALS:
    void contentChanged();
    void backfillStartedChanged();

private:
    void reload();

    QPointer<Interview> m_interview;
    QPointer<ModelContext> m_context;
    const AITranslationService &m_translator;
    bool m_didStartBackfill = false;
    bool m_backfillStarted = false;

    bool m_hasAnalysis = false;
    int m_fitPosition = 0;
    QString m_fitLabel;
    QString m_recommendation;
    QString m_summary;
    QStringList m_strengths;
    QStringList m_concerns;
    QVariantList m_insights;
    bool m_hasInterviewerAnalysis = false;
    int m_ratingPosition = 0;
    QString m_ratingLabel;
    QString m_interviewerSummary;
    QStringList m_wentWell;
    QStringList m_toImprove;
    QStringList m_tips;
    QString m_damagedNotice;
};

/// @brief Starts the translation of a finished interview's stored transcript and insights
/// when the interface is Russian (a language code beginning with "ru", any case).
/// @return whether it was started.
bool startHistoricalBackfill(Interview *interview, ModelContext *context, const AITranslationService &translator);
