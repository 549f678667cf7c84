// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

/// @brief One finding of a résumé match: whether a skill shows, how surely, and why.
/// Its identity is the skill's name.
struct SkillMatch
{
    QString skill;
    bool found = false;
    double confidence = 0;
    std::optional<QString> evidence;

    [[nodiscard]] QString id() const { return skill; }
    [[nodiscard]] QJsonObject toJson() const;
    /// @throws Json::JsonError.
    [[nodiscard]] static SkillMatch fromJson(const QJsonValue &value);
};
