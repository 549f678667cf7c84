// SPDX-License-Identifier: MIT
#include "model/InterviewAnalysis.h"

#include "Utilities/Json.h"

QJsonObject InterviewAnalysis::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("overallFit"), rawValue(overallFit));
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
    a.overallFit = readEnum<FitLevel>(o, QStringLiteral("overallFit"));
    a.summary = Json::readString(o, QStringLiteral("summary"));
    a.strengths = Json::readStringArray(o, QStringLiteral("strengths"));
    a.concerns = Json::readStringArray(o, QStringLiteral("concerns"));
    a.recommendation = Json::readString(o, QStringLiteral("recommendation"));
    return a;
}
