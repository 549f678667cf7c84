// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

/// @brief One transcript quote backing a debrief answer.
struct DebriefCitation
{
    QString speakerId;
    QString quote;
    double startTimeMs = 0;
    std::optional<double> endTimeMs;
    QString relevance;

    /// @return "<speaker>-<start>", the start written as the shortest text that reads
    /// back to it, with ".0" for a whole number ("microphone-14000.0").
    [[nodiscard]] QString id() const;
    [[nodiscard]] QJsonObject toJson() const;
    /// @throws Json::JsonError.
    [[nodiscard]] static DebriefCitation fromJson(const QJsonValue &value);
};
