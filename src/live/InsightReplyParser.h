// SPDX-License-Identifier: MIT
#pragma once

#include "live/AnalysisTrigger.h"
#include "model/AIInsight.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

/// @brief Lenient reading of the live pipeline's model replies.
///
/// A reply is free text that should hold one JSON object. Optional fields that are
/// absent or of another JSON type fall back to defaults; only a missing title or body
/// (an insight) or nothing to normalise (a classification) makes a reply unusable.
/// Nothing here throws or writes to the log.
namespace InsightReplyParser {

/// @return the reply text trimmed, with "```json" and then every "```" removed, trimmed again.
[[nodiscard]] QString cleanReplyText(const QString &text);
/// @return the text as a JSON object, else its first balanced object, else nothing.
[[nodiscard]] std::optional<QJsonObject> parseModelJSONObject(const QString &text);

/// @return the insight of a verification or follow-up reply, or nothing without a title
/// or a body. @p triggerTimeMs gives the citation "at M:SS".
[[nodiscard]] std::optional<AIInsight> parseInsightJSON(const QJsonObject &json, InsightType defaultType,
                                                        double triggerTimeMs, const QDateTime &now);
[[nodiscard]] QList<AgentStep> parseAgentSteps(const QJsonValue &value);
[[nodiscard]] std::optional<AgentStep> parseAgentStep(const QJsonObject &json);
[[nodiscard]] std::optional<StepCitation> parseCitation(const QJsonObject &json);

/// @return the classification of @p statement from the reply @p json, or nothing when
/// there was no reply or nothing to normalise.
[[nodiscard]] std::optional<ClaimClassification> parseClaimClassification(const std::optional<QJsonObject> &json,
                                                                          const QString &statement);

/// @return the citation text of a transcript time ("at 2:05").
[[nodiscard]] QString citationText(double timeMs);

/// @return a JSON string, trimmed; nothing for another type or an empty result.
[[nodiscard]] std::optional<QString> readTrimmedString(const QJsonValue &value);
/// @return a JSON boolean; "true"/"yes"/"1" or "false"/"no"/"0" (trimmed, any case); a
/// whole number (non-zero is true); else nothing.
[[nodiscard]] std::optional<bool> readLenientBool(const QJsonValue &value);
/// @return the keys of @p json sorted, as ["a", "b"].
[[nodiscard]] QString sortedKeysText(const QJsonObject &json);

} // namespace InsightReplyParser
