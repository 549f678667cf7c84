// SPDX-License-Identifier: MIT
#include "model/InterviewAnalysis.h"

#include "Utilities/Json.h"
#include "Utilities/Localization.h"

// Turns an interview assessment into display text and JSON, and JSON back into an assessment. The
// fit is the one field that may be missing: it shows as "Not assessed", is written as null and
// comes back as an empty optional.
QString InterviewAnalysis::fitDisplayName() const
{
    return overallFit ? displayName(*overallFit) : catalogueText(QStringLiteral("Not assessed"));
}

QJsonObject InterviewAnalysis::toJson() const
{
    QJsonObject o;
    // The key is written even without a fit, because fromJson accepts null but not a missing key.
    o.insert(QStringLiteral("overallFit"), overallFit ? QJsonValue(rawValue(*overallFit)) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("summary"), summary);
    o.insert(QStringLiteral("strengths"), Json::stringArray(strengths));
    o.insert(QStringLiteral("concerns"), Json::stringArray(concerns));
    o.insert(QStringLiteral("recommendation"), recommendation);
    return o;
}

InterviewAnalysis InterviewAnalysis::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("analysis"));
    InterviewAnalysis a;
    // A missing key gives an undefined value, not null, so it goes on to readEnum and is refused.
    // Null is assigned explicitly because a new analysis starts at PartialFit.
    if (o.value(QStringLiteral("overallFit")).isNull())
        a.overallFit = std::nullopt;
    else
        a.overallFit = readEnum<FitLevel>(o, QStringLiteral("overallFit"));
    a.summary = Json::readString(o, QStringLiteral("summary"));
    a.strengths = Json::readStringArray(o, QStringLiteral("strengths"));
    a.concerns = Json::readStringArray(o, QStringLiteral("concerns"));
    a.recommendation = Json::readString(o, QStringLiteral("recommendation"));
    return a;
}
