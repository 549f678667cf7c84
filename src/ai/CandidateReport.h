// SPDX-License-Identifier: MIT
#pragma once

#include "ai/AIModelClient.h"
#include "model/MatchResult.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <utility>

class Candidate;
class Sleeper;

/// @brief The narrative report on one candidate: three to six paragraphs written by a
/// language model from everything the workspace knows about the candidate. Reads the
/// records it is given and writes nothing; storing the report is the caller's.
namespace CandidateReport {

inline constexpr double kTemperature = 0.6;
inline constexpr double kTimeoutSeconds = 30;
inline constexpr int kInsightLines = 8;
inline constexpr qsizetype kNotesCharacters = 500;

/// @brief What the model is told about @p candidate: profile, role applied for, match,
/// résumé summary, skills, the latest analysed interview and its live insights, pipeline
/// history and notes, each block only when it applies. Times are read against @p now and
/// worded in @p language (an interface language code).
/// The candidate's match as the model reads it (score, recommendation, skills found and
/// missing, standout factors, summary); the bare score without details; empty without either.
[[nodiscard]] QString matchBlock(const Candidate &candidate, const std::optional<MatchResult> &match);
[[nodiscard]] QString buildContext(const Candidate &candidate, const QDateTime &now, const QString &language);
/// @return the system prompt and the user prompt.
[[nodiscard]] std::pair<QString, QString> prompts(const QString &context, const QString &organizationName);

/// @brief Writes the report. The text so far reaches @p progress as it streams in; the
/// result is the whole text exactly as the model wrote it.
/// @throws GenerationError::noApiKey when no model key is configured (checked first: no
/// service is called), GenerationError::noReportData for an empty context, the model
/// client's error otherwise (a stream that ended early included), CancellationError when
/// @p token is cancelled.
QCoro::Task<QString> generate(const Candidate &candidate, QString organizationName,
                              AIModelClient::TextProgress progress = {}, Sleeper *sleeper = nullptr,
                              CancelToken token = {});

} // namespace CandidateReport
