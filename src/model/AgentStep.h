// SPDX-License-Identifier: MIT
#pragma once

#include "model/InsightKinds.h"
#include "model/StepCitation.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <optional>

/// @brief One step of an insight's visible reasoning chain.
struct AgentStep
{
    QUuid id = QUuid::createUuid();
    AgentStepKind kind = AgentStepKind::Listening;
    QString label;
    std::optional<QString> detail;
    QStringList keywords;
    std::optional<QString> reasoning;
    QList<StepCitation> citations;

    [[nodiscard]] QJsonObject toJson() const;
    /// A missing or null "id" gets a fresh one; missing "citations" read as none.
    /// @throws Json::JsonError.
    [[nodiscard]] static AgentStep fromJson(const QJsonValue &value);
};

/// @brief The steps of one reasoning chain as one value: a view hands it through its script
/// properties untouched, so that the chain showing the steps reads them as they are.
struct AgentStepChain
{
    QList<AgentStep> steps;
};
