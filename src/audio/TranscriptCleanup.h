// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

/// @brief The text rules applied to every transcribed chunk: removing what repeats the
/// speaker's previous segment, and suppressing duplicates, echoes of instructions and
/// low-confidence noise. Lengths count user-perceived characters.
namespace TranscriptCleanup {

/// @return the lower-case letter-and-digit words of @p text joined by single spaces.
[[nodiscard]] QString normalizeTranscript(const QString &text);
/// @return @p text without the longest start (24 to 140 characters) that repeats the end
/// of @p previous, ignoring case; empty when it only repeats @p previous.
[[nodiscard]] QString trimOverlap(const QString &text, const QString &previous);
/// @return whether @p text echoes one of the transcription instructions.
[[nodiscard]] bool isInstructionEcho(const QString &text);
/// @return whether the trimmed @p text has too few letters and digits to be speech.
[[nodiscard]] bool isLikelyNoise(const QString &text);
/// @return "duplicate_chunk", "instruction_echo", "low_conf_short" or "low_conf_noise"
/// when @p text must not be delivered, else nullopt.
[[nodiscard]] std::optional<QString> suppressionReason(const QString &text, std::optional<double> confidence,
                                                       const QString &lastNormalized);

} // namespace TranscriptCleanup
