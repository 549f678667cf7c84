// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>

/// @brief One learned skill weight of a role's calibration.
struct SkillWeight
{
    double value = 0;
    qint64 offeredWith = 0;
    qint64 rejectedWith = 0;

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required. @throws Json::JsonError.
    [[nodiscard]] static SkillWeight fromJson(const QJsonValue &value);
};
