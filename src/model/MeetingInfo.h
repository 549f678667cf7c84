// SPDX-License-Identifier: MIT
#pragma once

#include "model/MeetingKinds.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

/// @brief One detection of the call an interview takes place in.
struct MeetingInfo
{
    MeetingPlatform platform = MeetingPlatform::Unknown;
    qint64 participantCount = 0;
    ConnectionQuality connectionQuality = ConnectionQuality::Good;
    QDateTime detectedAt;
    QStringList participants;

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required. @throws Json::JsonError.
    [[nodiscard]] static MeetingInfo fromJson(const QJsonValue &value);
};
