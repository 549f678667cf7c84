// SPDX-License-Identifier: MIT
#pragma once

#include "model/AnalysisKinds.h"

#include <QJsonObject>
#include <QStringList>

/// @brief The assessment of the interviewer's own performance after an interview.
struct InterviewerAnalysis
{
    InterviewerRating rating = InterviewerRating::Good;
    QString summary;
    QStringList strengths;
    QStringList improvements;
    QStringList tips;

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required. @throws Json::JsonError.
    [[nodiscard]] static InterviewerAnalysis fromJson(const QJsonValue &value);
};
