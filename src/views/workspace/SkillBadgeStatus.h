// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

struct SkillMatch;

/// @brief How well a résumé covers one skill, as a skill badge shows it: matched (green),
/// partial (orange) or missing (red). QML reads the values as `SkillBadgeStatus.Matched`, ….
namespace SkillBadgeStatus {
Q_NAMESPACE
QML_ELEMENT

enum Status { Matched, Partial, Missing };
Q_ENUM_NS(Status)

/// The confidence from which a found skill counts as matched.
inline constexpr double kMatchedConfidence = 0.7;

/// Matched when the skill was found with a confidence of 0.7 or more, partial when found
/// with less, missing when not found.
[[nodiscard]] Status of(bool found, double confidence);
[[nodiscard]] Status of(const SkillMatch &match);

} // namespace SkillBadgeStatus
