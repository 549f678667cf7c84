// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

/// What a transcript row shows besides its words: search matches, the time of an
/// utterance, the side of a speaker and the low-confidence badge.
namespace TranscriptText {

/// One occurrence of the search text: UTF-16 offset and length in the shown text.
struct Match
{
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Match &, const Match &) = default;
};

/// @return the occurrences of @p needle in @p text, from the start, case-insensitive and
/// without overlaps. An occurrence begins and ends between user-perceived characters: "e"
/// is not found inside "é" written as "e" and a combining accent. None for an empty needle.
[[nodiscard]] QList<Match> matches(const QString &text, const QString &needle);
/// @return whether matches() would find anything; true for an empty needle.
[[nodiscard]] bool contains(const QString &text, const QString &needle);

/// "m:ss" of a start time in milliseconds: whole seconds toward zero, negative and
/// non-finite times as 0:00, minutes not limited to 59 ("62:05").
[[nodiscard]] QString formattedTime(double milliseconds);

/// The side a speaker id belongs to, by exact comparison.
enum class Side { Interviewer, Candidate, Other };
[[nodiscard]] Side sideOf(const QString &speakerId);
[[nodiscard]] QString sideName(Side side); ///< "interviewer", "candidate", "other"

/// Confidence below this (strictly) shows the low-confidence badge.
inline constexpr double kLowConfidence = 0.7;
/// "Low confidence: 45%" in the interface language.
[[nodiscard]] QString lowConfidenceTooltip(double confidence);

} // namespace TranscriptText
