// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <optional>

/// @brief One proposed interview start with its score and the reasons behind it.
struct SchedulingSuggestion
{
    QUuid id = QUuid::createUuid();
    QDateTime date;
    double confidence = 0;
    QStringList reasons;
    std::optional<QString> urgencyLabel;

    [[nodiscard]] QJsonObject toJson() const;
    /// @throws Json::JsonError.
    [[nodiscard]] static SchedulingSuggestion fromJson(const QJsonValue &value);
};
