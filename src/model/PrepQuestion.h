// SPDX-License-Identifier: MIT
#pragma once

#include "model/QuestionCategory.h"

#include <QJsonObject>
#include <QString>

#include <optional>

/// @brief One suggested question of a prep guide; its identity is its wording.
struct PrepQuestion
{
    QuestionCategory category = QuestionCategory::Technical;
    QString question;
    QString rationale;
    std::optional<QString> followUp;

    [[nodiscard]] QString id() const { return question; }
    [[nodiscard]] QJsonObject toJson() const;
    /// @throws Json::JsonError.
    [[nodiscard]] static PrepQuestion fromJson(const QJsonValue &value);
};
