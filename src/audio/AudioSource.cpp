// SPDX-License-Identifier: MIT
#include "audio/AudioSource.h"

// Converts an audio source to its text name and back; matching is exact and case-sensitive, so
// "System" gives nullopt.
QString audioSourceRawValue(AudioSource source)
{
    return source == AudioSource::System ? QStringLiteral("system") : QStringLiteral("microphone");
}

std::optional<AudioSource> audioSourceFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("system"))
        return AudioSource::System;
    if (raw == QLatin1String("microphone"))
        return AudioSource::Microphone;
    return std::nullopt;
}
