// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentIdentifier.h"
#include "model/PipelineStatus.h"
#include "model/RecommendationKinds.h"
#include "model/SuggestedAction.h"

#include <QString>
#include <QUuid>

#include <optional>

/// @brief One suggestion about a pipeline candidate that needs attention. Built in memory
/// from the records each time; the candidate fields are a snapshot.
struct PipelineRecommendation
{
    QUuid id = QUuid::createUuid();
    RecommendationType type = RecommendationType::StaleCandidate;
    RecommendationUrgency urgency = RecommendationUrgency::Low;
    PersistentIdentifier candidateID;
    QString candidateName;
    QString title;
    QString reason;
    SuggestedAction suggestedAction;
    std::optional<SuggestedAction> secondaryAction;
    int daysSinceLastUpdate = 0;
    std::optional<int> matchScore;
    std::optional<QString> candidateRole;
    PipelineStatus candidateStatus = PipelineStatus::New;
    std::optional<QString> candidateSummary;
};
