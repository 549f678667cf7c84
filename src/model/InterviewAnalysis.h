// SPDX-License-Identifier: MIT
#pragma once

#include "model/AnalysisKinds.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

/// @brief The assessment of the candidate after an interview.
struct InterviewAnalysis
{
    /// None when there was nothing to judge: no words of the candidate were captured.
    std::optional<FitLevel> overallFit = FitLevel::PartialFit;
    QString summary;
    QStringList strengths;
    QStringList concerns;
    QString recommendation;

    /// @return the fit's display text, or "Not assessed" when none was judged.
    [[nodiscard]] QString fitDisplayName() const;

    /// An analysis without a fit writes it as null.
    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required; the fit may be null. @throws Json::JsonError.
    [[nodiscard]] static InterviewAnalysis fromJson(const QJsonValue &value);
};
