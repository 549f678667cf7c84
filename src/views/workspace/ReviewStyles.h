// SPDX-License-Identifier: MIT
#pragma once

#include "model/MatchResult.h"
#include "model/PipelineStatus.h"

#include <QString>

/// @brief The colours and labels the candidate review screens give a pipeline status and a
/// match recommendation. Colours are named as the kit's theme names them ("teal", "orange",
/// "purple", "green", "red"), for QML to look up.
namespace ReviewStyles {

/// new teal, screening orange, interviewed purple, offered green, rejected red.
[[nodiscard]] QString statusTint(PipelineStatus status);
/// strong green, good teal, partial orange, weak red.
[[nodiscard]] QString recommendationTint(MatchResult::Recommendation recommendation);
/// "Strong Match" / "Сильное совпадение", … in the interface language.
[[nodiscard]] QString recommendationLabel(MatchResult::Recommendation recommendation);

} // namespace ReviewStyles
