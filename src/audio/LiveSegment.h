// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

/// @brief One transcript segment as transcription delivers it.
///
/// Times are the speaker's own audio time in milliseconds since the connection (they count
/// the audio received for that speaker, not the wall clock).
struct LiveSegment
{
    QString id;        ///< the chunk's identifier, an upper-case UUID, unique per chunk
    QString speakerId; ///< "candidate", "interviewer", "system" or "microphone"
    QString text;      ///< the cleaned transcript, never empty
    double startTime = 0;
    std::optional<double> endTime;
    std::optional<double> confidence; ///< none when the reply had no usable log-probabilities
    bool isFinal = true;
};
