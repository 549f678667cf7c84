// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

/// @brief One source cited by a reasoning step: the transcript, the résumé or the job
/// description, with an optional excerpt and place.
struct StepCitation
{
    QUuid id = QUuid::createUuid();
    QString source;
    std::optional<QString> quote;
    std::optional<QString> detail;

    [[nodiscard]] QJsonObject toJson() const;
    /// A missing or null "id" gets a fresh one. @throws Json::JsonError.
    [[nodiscard]] static StepCitation fromJson(const QJsonValue &value);
};
