// SPDX-License-Identifier: MIT
#pragma once

#include "model/MatchResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// @brief Scores a résumé against a role on the device, without any model: one finding per
/// target skill (with a quoted résumé sentence as evidence), the gaps, up to four standout
/// factors, a one-line summary, a score from 0 to 100 and its recommendation band.
///
/// Deterministic and stateless; works on plain strings and may run on any thread. Every
/// containment test is a plain substring test on lower-cased text, without word boundaries,
/// and every length counts user-perceived characters.
namespace LocalMatchScorer {

inline constexpr double kMustHaveFoundConfidence = 0.86;
inline constexpr double kMustHaveMissingConfidence = 0.18;
inline constexpr double kNiceToHaveFoundConfidence = 0.74;
inline constexpr double kNiceToHaveMissingConfidence = 0.24;
inline constexpr qsizetype kEvidenceLength = 160;
inline constexpr qsizetype kRoleContextLength = 80;

/// @brief The assessment of @p resumeText (as given, not trimmed) against the role's skill
/// lists and description. Never fails: empty inputs give an empty, low result.
[[nodiscard]] MatchResult score(const QString &resumeText, const QStringList &mustHaveSkills,
                                const QStringList &niceToHaveSkills, const QString &roleDescription);

/// @return the skills trimmed, without empty ones and without repeats that differ only in
/// letter case (the first spelling stays), in list order.
[[nodiscard]] QStringList normalizedSkills(const QStringList &skills);
/// @return whether @p lowerResume contains the lower-cased skill, or else every word of
/// it longer than one character (anywhere, in any order).
[[nodiscard]] bool skillFound(const QString &skill, const QString &lowerResume);
/// @return the first sentence of @p resume (lines first, then pieces between ".", "!" and
/// "?") that contains the skill in any case, trimmed and cut to 160 characters.
[[nodiscard]] std::optional<QString> evidenceSnippet(const QString &skill, const QString &resume);
/// @return the share of found matches in percent, rounded (halves away from zero); 0 for none.
[[nodiscard]] int foundPercentage(const QList<SkillMatch> &matches);
/// @return the description's distinct lower-case words of at least 3 characters that are
/// not stop words, in order of first occurrence.
[[nodiscard]] QStringList roleKeywords(const QString &roleDescription);
/// @return the share of role keywords that @p lowerResume contains, in percent, rounded.
[[nodiscard]] int roleKeywordCoverage(const QString &roleDescription, const QString &lowerResume);
/// @return the number of the first "<1-2 digits> [+] years|yrs" phrase of @p lowerResume.
[[nodiscard]] std::optional<int> yearsOfExperience(const QString &lowerResume);
/// @return the first line of the trimmed description, cut to 80 characters; empty for a
/// blank description.
[[nodiscard]] QString roleContext(const QString &roleDescription);

} // namespace LocalMatchScorer
