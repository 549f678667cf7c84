// SPDX-License-Identifier: MIT
#pragma once

#include "model/DebriefCitation.h"

#include <QJsonObject>
#include <QList>
#include <QString>

/// @brief One answer of the post-interview debrief, grounded in transcript quotes.
/// `confidence` is "high", "medium", "low" or "not_found", kept as given.
struct DebriefResponse
{
    QString answer;
    QList<DebriefCitation> citations;
    QString confidence;

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required; one bad citation fails the answer. @throws Json::JsonError.
    [[nodiscard]] static DebriefResponse fromJson(const QJsonValue &value);
};
