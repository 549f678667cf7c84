// SPDX-License-Identifier: MIT
#pragma once

#include "model/Interview.h"
#include "ai/InterviewDebrief.h"
#include "model/DebriefResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AITranslationService;
class Sleeper;
class TranscriptSegment;

/// @brief The debrief tab of a finished interview: a typed or suggested question about the
/// interview, answered from its transcript with a confidence and the quoted evidence.
///
/// One question runs at a time; the question stays in the field after it is asked, so a
/// failed one can be asked again. Nothing here is stored.
class DebriefTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The finished-interview view makes the debrief tab's model")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /// The trimmed question is not empty.
    Q_PROPERTY(bool canSend READ canSend NOTIFY queryChanged)
    Q_PROPERTY(bool isQuerying READ isQuerying NOTIFY isQueryingChanged)
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY answerChanged)
    Q_PROPERTY(QString answer READ answer NOTIFY answerChanged)
    /// "high", "medium", "low" or "none": the badge's look.
    Q_PROPERTY(QString confidenceLevel READ confidenceLevel NOTIFY answerChanged)
    Q_PROPERTY(QString confidenceLabel READ confidenceLabel NOTIFY answerChanged)
    /// Maps with "speaker", "fromMicrophone", "time", "quote" and "relevance", in answer order.
    Q_PROPERTY(QVariantList citations READ citations NOTIFY answerChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    /// Maps with "text" (the English question that is asked) and "label" (as shown).
    Q_PROPERTY(QVariantList suggestions READ suggestions CONSTANT)

public:
    DebriefTabModel(Interview *interview, const QList<TranscriptSegment *> &segments,
                    const AITranslationService &translator, Sleeper &sleeper, QObject *parent = nullptr);

    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] bool canSend() const { return !trimmedQuestion(m_query).isEmpty(); }
    [[nodiscard]] bool isQuerying() const { return m_isQuerying; }
    [[nodiscard]] bool hasAnswer() const { return m_response.has_value(); }
    [[nodiscard]] QString answer() const { return m_response ? m_response->answer : QString(); }
    [[nodiscard]] QString confidenceLevel() const;
    [[nodiscard]] QString confidenceLabel() const;
    [[nodiscard]] QVariantList citations() const;
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] QVariantList suggestions() const;
    /// The transcript the next question is answered from (sorted by start time); a
    /// question already running keeps the one it started with.
    void setSegments(const QList<TranscriptSegment *> &segments);

    /// @p text without spaces and tabs at either end (line breaks stay).
    [[nodiscard]] static QString trimmedQuestion(const QString &text);
    /// Minutes and seconds of @p milliseconds ("62:05"); "0:00" for a time that cannot be shown.
    [[nodiscard]] static QString formatTimestamp(double milliseconds);

    /// Asks the question in the field; nothing while one runs or when it is blank.
    Q_INVOKABLE void submit();
    /// Puts suggestion @p index in the field and asks it.
    Q_INVOKABLE void askSuggestion(int index);

Q_SIGNALS:
    void queryChanged();
    void isQueryingChanged();
    void answerChanged();
    void errorTextChanged();

private:
    static QCoro::Task<void> run(QPointer<DebriefTabModel> self, QPointer<Interview> interview,
                                 QList<InterviewDebrief::Segment> segments, QString question,
                                 const AITranslationService *translator, Sleeper *sleeper);
    void setQuerying(bool on);

    QPointer<Interview> m_interview;
    QList<InterviewDebrief::Segment> m_segments;
    const AITranslationService &m_translator;
    Sleeper &m_sleeper;
    QString m_query;
    bool m_isQuerying = false;
    std::optional<DebriefResponse> m_response;
    QString m_errorText;
};
