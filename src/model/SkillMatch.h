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
    /// The skill as it was scored, before its text was translated for display; absent when
    /// the text was never translated. Whoever compares skills across candidates (calibration)
    /// reads sourceName(), so that one skill never counts as two.
    std::optional<QString> sourceSkill;

    [[nodiscard]] QString sourceName() const { return sourceSkill.value_or(skill); }

    [[nodiscard]] QString id() const { return skill; }
    [[nodiscard]] QJsonObject toJson() const;
    /// @throws Json::JsonError.
    [[nodiscard]] static SkillMatch fromJson(const QJsonValue &value);
};
