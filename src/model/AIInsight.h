// SPDX-License-Identifier: MIT
#pragma once

#include "model/AgentStep.h"
#include "model/InsightKinds.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <optional>

/// @brief One card of what the system noticed during an interview: a claim check, a
/// suggested follow-up or a marked moment, with its reasoning chain.
///
/// `id`, `type`, `citation`, `citationSegmentId`, `timestamp`, `urgency` and `verdict`
/// never change once made; translation replaces the other texts on a copy.
struct AIInsight
{
    QUuid id = QUuid::createUuid();
    InsightType type = InsightType::Flag;
    QString title;
    QString body;
    std::optional<QString> citation;
    std::optional<QString> citationSegmentId;
    QDateTime timestamp;
    InsightUrgency urgency = InsightUrgency::Low;
    std::optional<InsightVerdict> verdict;
    std::optional<QString> highlightedQuote;
    std::optional<QString> reasoning;
    QStringList references;
    QStringList keywords;
    QList<AgentStep> agentSteps;
    std::optional<QString> originalTitle;
    std::optional<QString> originalBody;
    std::optional<QString> originalReasoning;
    std::optional<QString> sourceLanguageCode;
    std::optional<QString> displayLanguageCode;
    std::optional<QString> translationStatus;

    [[nodiscard]] QJsonObject toJson() const;
    /// A missing or null "id" gets a fresh one. @throws Json::JsonError.
    [[nodiscard]] static AIInsight fromJson(const QJsonValue &value);

    /// @return the compact JSON array of @p insights.
    [[nodiscard]] static QByteArray encodeList(const QList<AIInsight> &insights);
    /// Reads a JSON array; one element that fails fails the whole list. @throws Json::JsonError.
    [[nodiscard]] static QList<AIInsight> decodeList(const QByteArray &bytes);
};
