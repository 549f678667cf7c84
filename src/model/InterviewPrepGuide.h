// SPDX-License-Identifier: MIT
#pragma once

#include "model/FocusArea.h"
#include "model/PrepQuestion.h"
#include "model/RedFlag.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

/// @brief The interviewer's preparation for the next conversation with a candidate.
struct InterviewPrepGuide
{
    QList<PrepQuestion> questions;
    QList<FocusArea> focusAreas;
    QList<RedFlag> redFlags;
    QStringList predictedWeakAreas;
    QString summary;

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required at every level. @throws Json::JsonError.
    [[nodiscard]] static InterviewPrepGuide fromJson(const QJsonValue &value);
};
