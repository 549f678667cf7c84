// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QString>

/// @brief A skill that needs attention in the next interview; its identity is the skill.
struct FocusArea
{
    QString skill;
    QString reason;
    QString suggestedApproach;

    [[nodiscard]] QString id() const { return skill; }
    [[nodiscard]] QJsonObject toJson() const;
    /// @throws Json::JsonError.
    [[nodiscard]] static FocusArea fromJson(const QJsonValue &value);
};
