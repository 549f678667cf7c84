// SPDX-License-Identifier: MIT
#pragma once

#include "model/AIInsight.h"
#include "model/InterviewAnalysis.h"
#include "model/InterviewerAnalysis.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

/// @brief Tolerant reading of the two post-interview replies: free-text fit and rating
/// words are normalised, and missing lists are filled from the session's insights or with
/// fixed defaults. Only a reply without any usable summary is refused.
namespace AnalysisReplyParser {

/// @return an exact raw value, or the fit a known word means ("strong fit", "mixed", …).
[[nodiscard]] std::optional<FitLevel> normalizeFit(const QJsonValue &value);
/// @return an exact raw value, or the rating a known word means ("solid", "weak", …).
[[nodiscard]] std::optional<InterviewerRating> normalizeRating(const QJsonValue &value);
/// @return a list of trimmed non-empty texts; a single text is split at line breaks and
/// bullets ("•", a leading "-").
[[nodiscard]] QStringList readList(const QJsonValue &value);

[[nodiscard]] std::optional<InterviewAnalysis> parsePostInterviewAnalysis(const QJsonObject &json,
                                                                          const QList<AIInsight> &insights);
[[nodiscard]] std::optional<InterviewerAnalysis> parseInterviewerAnalysis(const QJsonObject &json);

} // namespace AnalysisReplyParser
