// SPDX-License-Identifier: MIT
#pragma once

#include "model/AnalysisKinds.h"
#include "model/PipelineRecommendation.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

class AITranslationService;
class Candidate;
class Sleeper;

/// @brief The recruiter's next steps across the pipeline, from five fixed rules (no model):
/// follow up with a candidate left alone, advance a high scorer, decide after an interview,
/// schedule a candidate waiting in screening, acknowledge a strong applicant. And a short
/// briefing of such a list, written by a model.
namespace PipelineRecommendations {

inline constexpr int kStaleDays = 5;
inline constexpr int kStaleHighDays = 10;
inline constexpr int kHighScore = 75;
inline constexpr int kVeryHighScore = 85;
inline constexpr int kDecideDays = 3;
inline constexpr int kDecideHighDays = 7;
inline constexpr int kScreeningDays = 7;
inline constexpr int kAcknowledgeDays = 2;

inline constexpr int kBriefingLines = 10;
inline constexpr double kBriefingTemperature = 0.3;
inline constexpr double kTimeoutSeconds = 30;

/// What the rules read of one candidate.
struct CandidateFacts
{
    PersistentIdentifier id;
    QString name;
    std::optional<QString> email;
    /// nullopt for a stored status this version does not know: no rule applies then.
    std::optional<PipelineStatus> status;
    std::optional<qint64> matchScore;
    QDateTime updatedAt;
    std::optional<QString> role;
    std::optional<QString> summary;
    bool hasInterviews = false;
    /// The fit of the latest interview's analysis; nullopt without interview or analysis.
    std::optional<FitLevel> latestFit;
};

/// @return what the rules read of @p candidate (the latest fit only for an interviewed one,
/// the only rule that asks for it).
[[nodiscard]] CandidateFacts factsOf(const Candidate &candidate);

/// @brief The recommendations for @p candidates in their order, most urgent first: by
/// urgency, then by days since the last update, larger first; ties keep candidate order, then
/// rule order. Days are whole days on the clocks of @p zone up to @p now.
[[nodiscard]] QList<PipelineRecommendation> generate(const QList<CandidateFacts> &candidates, const QDateTime &now,
                                                     const QTimeZone &zone);
[[nodiscard]] QList<PipelineRecommendation> generate(const QList<Candidate *> &candidates, const QDateTime &now,
                                                     const QTimeZone &zone);

/// "High", "Medium", "Low" in the interface language.
[[nodiscard]] QString urgencyLabel(RecommendationUrgency urgency);

/// @brief The briefing's prompt: one line for each of the first ten recommendations,
/// "- <title>: <reason> (urgency: <label>)", joined by line breaks.
[[nodiscard]] QString briefingPrompt(const QList<PipelineRecommendation> &recommendations);
[[nodiscard]] QString briefingSystemInstruction();
/// @brief The briefing in a reply: the trimmed reply, or the text of its first entry when
/// the reply is a JSON object whose first entry is a string.
[[nodiscard]] QString briefingFromReply(const QString &reply);

/// @brief Two or three sentences for a hiring manager about @p recommendations, in the
/// translation target language.
///
/// Without any model key it is the "unavailable" text, and no service is asked.
/// @throws the model client's error when neither service answers.
QCoro::Task<QString> summarize(const AITranslationService &translator, QList<PipelineRecommendation> recommendations,
                               Sleeper *sleeper = nullptr, CancelToken token = {});

} // namespace PipelineRecommendations
