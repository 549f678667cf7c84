// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

/// @brief How an interview is captured.
enum class AudioMode {
    system,     ///< the remote call's system audio plus the interviewer's microphone
    microphone, ///< the microphone alone (an in-person interview)
};

/// @return "system" or "microphone".
[[nodiscard]] inline QString audioModeRawValue(AudioMode mode)
{
    return mode == AudioMode::system ? QStringLiteral("system") : QStringLiteral("microphone");
}

/// @return the mode named exactly by @p raw, or nullopt.
[[nodiscard]] inline std::optional<AudioMode> audioModeFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("system"))
        return AudioMode::system;
    if (raw == QLatin1String("microphone"))
        return AudioMode::microphone;
    return std::nullopt;
}
