// SPDX-License-Identifier: MIT
#pragma once

#include "model/CalibrationProfile.h"
#include "model/PipelineStatus.h"

#include <QString>

#include <optional>

class Candidate;
class JobPosting;

/// @brief Learns, per role, which skills decide between an offer and a rejection, and turns
/// the learned weights into a section of the scoring prompt.
///
/// Weights are keyed by the role's own skills, lower-cased. A candidate shows a skill when
/// its stored match has a found finding for it under the skill's untranslated name
/// (SkillMatch::sourceName()), so a match translated for display counts like any other.
/// Recalibration reads and writes records and runs on the main thread; the prompt helpers
/// work on values and may run anywhere.
namespace Calibration {

/// Decisions a role needs before it gets weights and a prompt section.
inline constexpr qint64 kMinimumDecisions = 5;
inline constexpr double kWeightFloor = 0.5;
inline constexpr double kWeightCap = 2.0;

/// @brief After @p candidate was given @p status: an offer or a rejection of a candidate
/// with a role recomputes that role's profile and stores it (clearing it when the role has
/// no skills). Any other status, or a candidate without a role, changes nothing. Saving is
/// left to the caller (or the store's own automatic saving).
void onStatusChange(Candidate *candidate, PipelineStatus status);

/// @return the role's profile from its offered and rejected candidates now: counts only
/// below kMinimumDecisions, weights from then on; nothing when the role has no skills.
[[nodiscard]] std::optional<CalibrationProfile> recalibrate(const JobPosting *jobPosting);

/// @return the weight of a skill shown by @p offeredWith of @p offered and @p rejectedWith
/// of @p rejected candidates: the smoothed ratio of the two shares, bounded to 0.5…2.0 and
/// rounded to two decimals.
[[nodiscard]] double weightValue(qint64 offeredWith, qint64 offered, qint64 rejectedWith, qint64 rejected);

/// @return the scoring prompt's calibration section, or nothing below kMinimumDecisions.
[[nodiscard]] std::optional<QString> promptSection(const CalibrationProfile &profile);
/// @return the label of a weight ("Highly valued", "Valued", "Neutral", "Less decisive") in
/// the interface language.
[[nodiscard]] QString weightLabel(double value);
/// @return the weight with one decimal and a full stop, as C's "%.1f" writes it, whatever
/// the locale ("1.3").
[[nodiscard]] QString multiplierText(double value);

} // namespace Calibration
