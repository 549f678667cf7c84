// SPDX-License-Identifier: MIT
#pragma once

#include "model/SkillWeight.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

/// @brief A role's skill weights, learned from its offer and reject decisions.
struct CalibrationProfile
{
    QMap<QString, SkillWeight> skillWeights;
    qint64 decisionCount = 0;
    qint64 offeredCount = 0;
    qint64 rejectedCount = 0;
    QDateTime computedAt;

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required. @throws Json::JsonError.
    [[nodiscard]] static CalibrationProfile fromJson(const QJsonValue &value);
};
