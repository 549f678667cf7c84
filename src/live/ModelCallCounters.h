// SPDX-License-Identifier: MIT
#pragma once

#include <QMap>
#include <QString>

/// @brief Process-wide counts of how the live pipeline's model calls ended ("attempt",
/// "gemini_success", "openai_non200", …), for the session summary. Safe from any thread.
namespace ModelCallCounters {

void record(const QString &event);
void reset();
[[nodiscard]] QMap<QString, int> snapshot();

/// @return "none" for an empty map, else "name:count" entries in ascending name order
/// joined by "|".
[[nodiscard]] QString formatCounters(const QMap<QString, int> &counters);

} // namespace ModelCallCounters
