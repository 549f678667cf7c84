// SPDX-License-Identifier: MIT
#include "audio/AudioSource.h"

QString audioSourceRawValue(AudioSource source)
{
    return source == AudioSource::system ? QStringLiteral("system") : QStringLiteral("microphone");
}

std::optional<AudioSource> audioSourceFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("system"))
        return AudioSource::system;
    if (raw == QLatin1String("microphone"))
        return AudioSource::microphone;
    return std::nullopt;
}
