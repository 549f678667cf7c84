// SPDX-License-Identifier: MIT
#pragma once

#include "model/AnalysisKinds.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

/// @brief The assessment of the candidate after an interview.
struct InterviewAnalysis
{
    FitLevel overallFit = FitLevel::PartialFit;
    QString summary;
    QStringList strengths;
    QStringList concerns;
    QString recommendation;

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required. @throws Json::JsonError.
    [[nodiscard]] static InterviewAnalysis fromJson(const QJsonValue &value);
};
