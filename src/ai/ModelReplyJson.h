// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

/// @brief Returns the first balanced JSON object in a model reply: from the first "{" outside
/// a string to the brace that closes it. Braces inside double-quoted strings (with their
/// backslash escapes) never count; a "}" before any "{" is ignored. Code fences are not
/// handled here: strip them first with withoutCodeFences().
/// @return nullopt for an empty text or an object that is never closed.
[[nodiscard]] std::optional<QString> extractFirstJSONObject(const QString &text);

/// @brief Trims a model reply and removes every "```json" and then every remaining "```".
[[nodiscard]] QString withoutCodeFences(const QString &text);

/// @brief The reply cleaning of the candidate-intelligence features: trims the reply and,
/// only when it then begins with a code fence, removes every "```json" (lower case) and then
/// every remaining "```", and trims again. A reply that does not begin with a fence is
/// returned trimmed, fences and all: the caller then reads the whole text as JSON.
[[nodiscard]] QString withoutLeadingCodeFence(const QString &text);
