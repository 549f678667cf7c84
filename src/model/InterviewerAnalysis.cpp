// SPDX-License-Identifier: MIT
#include "model/InterviewerAnalysis.h"

#include "Utilities/Json.h"

// Writes the assessment of the interviewer to JSON and reads it back under the same five keys.
// Unlike the fit in InterviewAnalysis, the rating is a plain enum, so it is written as its raw
// text and has no null form.
QJsonObject InterviewerAnalysis::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("rating"), rawValue(rating));
    o.insert(QStringLiteral("summary"), summary);
    o.insert(QStringLiteral("strengths"), Json::stringArray(strengths));
    o.insert(QStringLiteral("improvements"), Json::stringArray(improvements));
    o.insert(QStringLiteral("tips"), Json::stringArray(tips));
    return o;
}

InterviewerAnalysis InterviewerAnalysis::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("interviewer analysis"));
    InterviewerAnalysis a;
    // A missing rating is an error; it does not fall back to the default of Good.
    a.rating = readEnum<InterviewerRating>(o, QStringLiteral("rating"));
    a.summary = Json::readString(o, QStringLiteral("summary"));
    a.strengths = Json::readStringArray(o, QStringLiteral("strengths"));
    a.improvements = Json::readStringArray(o, QStringLiteral("improvements"));
    a.tips = Json::readStringArray(o, QStringLiteral("tips"));
    return a;
}
