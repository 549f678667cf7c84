// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QString>

/// @brief A concern worth probing; its identity is its description.
struct RedFlag
{
    QString description;
    QString source;
    QString suggestedProbe;

    [[nodiscard]] QString id() const { return description; }
    [[nodiscard]] QJsonObject toJson() const;
    /// @throws Json::JsonError.
    [[nodiscard]] static RedFlag fromJson(const QJsonValue &value);
};
