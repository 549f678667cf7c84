// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// @brief Where captured audio came from.
enum class AudioSource {
    System,     ///< the computer's system audio: the remote side of a call
    Microphone, ///< the local microphone
};

/// @return "system" or "microphone".
[[nodiscard]] QString audioSourceRawValue(AudioSource source);
/// @return the source named exactly by @p raw, or nullopt.
[[nodiscard]] std::optional<AudioSource> audioSourceFromRawValue(const QString &raw);

/// @brief One converted chunk of captured audio.
struct CapturedAudioFrame
{
    QByteArray data;    ///< 16-bit little-endian mono samples at 24,000 Hz
    AudioSource source = AudioSource::System;
    /// "candidate" for system audio, "interviewer" for the microphone beside it; none for
    /// a microphone that both sides speak into.
    std::optional<QString> roleHint;
};
