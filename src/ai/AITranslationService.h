// SPDX-License-Identifier: MIT
#pragma once

#include "model/AIInsight.h"
#include "model/DebriefResponse.h"
#include "model/InterviewAnalysis.h"
#include "model/InterviewerAnalysis.h"
#include "model/MatchResult.h"
#include "Utilities/CancelToken.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class LanguageDetector;

/// The result of translating one text.
struct TextTranslation
{
    QString text;                         ///< the text to show
    std::optional<QString> sourceLanguage; ///< the language detected in the input
    bool translated = false;              ///< a request was made and gave text
};

/// The result of translating a list of texts in one request.
struct BatchTranslation
{
    QStringList texts;    ///< one per input: the translation where one came, else the input
    bool replied = false; ///< the service answered with at least one usable translation
};

/// @brief Brings model output and transcripts into the display language.
///
/// Every translation is one chat-completions request to OpenAI with the translation model,
/// whatever keys are configured. Nothing here throws or fails towards its caller: when
/// nothing is to be translated (an empty or "en" target, no OpenAI key, text already in
/// the target) or anything goes wrong, the caller gets its own texts back.
///
/// The service holds no state besides the sleeper that bounds each request (25 s) and the
/// language recogniser; it must outlive the translations it runs.
class AITranslationService
{
public:
    /// @param sleeper bounds each request; the process sleeper when null.
    /// @param detector recognises languages; the shared recogniser when null.
    explicit AITranslationService(Sleeper *sleeper = nullptr, const LanguageDetector *detector = nullptr);

    /// @brief Translates @p texts into @p target in one request.
    /// @return one text per input, in input order: the trimmed translation where the reply
    /// gave a usable one for that index, else the input itself. A cancelled @p token cuts
    /// the request short (the texts come back untranslated).
    QCoro::Task<QStringList> translateBatch(QStringList texts, QString target, CancelToken token = {}) const;
    /// @brief translateBatch() that also says whether the service gave any translation (no
    /// key, a failed request and a reply without one usable item all say it did not).
    QCoro::Task<BatchTranslation> translateBatchReporting(QStringList texts, QString target,
                                                          CancelToken token = {}) const;
    /// @return the trimmed text's dominant language, or nullopt under 6 characters or when
    /// none can be told.
    [[nodiscard]] std::optional<QString> detectLanguage(const QString &text) const;
    /// @return whether @p text needs translating into @p target: false for an empty or "en"
    /// target and for blank text; true when no language is detected or it differs from
    /// @p target (exact comparison).
    [[nodiscard]] bool shouldTranslate(const QString &text, const QString &target) const;
    /// @brief Translates one text when it needs it.
    QCoro::Task<TextTranslation> translateText(QString text, QString target) const;
    /// @return the first entry of translateBatch() of the one text.
    QCoro::Task<QString> translateSingle(QString text, QString target) const;

    // --- typed translators: one request for all the texts of a value, written back by
    // position; values already in the target (or an empty or "en" target) cost nothing.

    /// @brief Translates an insight's texts (title, body, reasoning, quote, references, every
    /// step's label, detail and reasoning, every citation's quote and detail). Keeps the
    /// first source texts in the original fields, gives rebuilt steps and citations fresh
    /// identifiers, sets the language codes and the status ("none" or "translated"), and
    /// shows known step labels in Russian for a Russian interface. When the service gives no
    /// translation the texts stay as they are and the status is "failed" (only the source
    /// language and the step labels are set), so that a later run tries again.
    QCoro::Task<AIInsight> translateInsight(AIInsight insight, QString target) const;
    /// Summary, recommendation, strengths, concerns; the fit stays.
    QCoro::Task<InterviewAnalysis> translateInterviewAnalysis(InterviewAnalysis analysis, QString target) const;
    /// Summary, strengths, improvements, tips; the rating stays.
    QCoro::Task<InterviewerAnalysis> translateInterviewerAnalysis(InterviewerAnalysis analysis, QString target) const;

    /// Summary, standout factors, skill gaps, then each skill match's skill and evidence;
    /// score, recommendation, found and confidence stay. Sent whenever the target is another
    /// language than English (no detection step).
    QCoro::Task<MatchResult> translateMatchResult(MatchResult result, QString target) const;
    /// The answer and each citation's relevance; quotes, speakers and times stay.
    QCoro::Task<DebriefResponse> translateDebriefAnswer(DebriefResponse answer, QString target) const;

    /// @return @p steps with every label found in statusPhraseTable() replaced by its
    /// Russian form (on a new step with a fresh identifier) when the interface language is
    /// Russian; otherwise @p steps unchanged.
    [[nodiscard]] static QList<AgentStep> localizeStepLabels(const QList<AgentStep> &steps);
    /// @return @p step rebuilt from @p translations starting at @p position (advanced past
    /// the texts it takes), with fresh identifiers for it and its citations.
    [[nodiscard]] static AgentStep rebuildAgentStep(const AgentStep &step, const QStringList &translations,
                                                    qsizetype &position);

    /// @return the display label of a source term ("resume", "skills", "interview", "match
    /// analysis", "profile" in any case) from the catalogue; any other term unchanged.
    [[nodiscard]] static QString localizedTerm(const QString &term);
    /// Whether @p target (a language code) asks for no translation: none given, or English.
    [[nodiscard]] static bool isNoTranslationTarget(const QString &target);
    /// Agent-step labels (lower case, "..." and "…" spellings) to their Russian forms.
    [[nodiscard]] static const QHash<QString, QString> &statusPhraseTable();

    // --- the protocol, for its own tests -------------------------------------------------

    /// The system prompt, naming the configured translation target language.
    [[nodiscard]] static QString systemPrompt();
    /// {"items":[{"index":0,"text":…},…]} as compact JSON.
    [[nodiscard]] static QString itemsPayload(const QStringList &texts);
    /// @brief Sends one translation request. @return the JSON object of the reply's content
    /// (fences removed, or the first object found in prose), or nullopt on any failure.
    QCoro::Task<std::optional<QJsonObject>> requestTranslation(QString systemPrompt, QString payload,
                                                               CancelToken token = {}) const;
    /// @return @p texts with each usable reply item written at its index; @p usable (when
    /// given) receives the number of usable items.
    [[nodiscard]] static QStringList parseTranslations(const std::optional<QJsonObject> &reply, const QStringList &texts,
                                                       int *usable = nullptr);

private:
    Sleeper *m_sleeper;
    const LanguageDetector *m_detector;
};
