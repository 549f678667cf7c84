// SPDX-License-Identifier: MIT
#include "model/DebriefCitation.h"

#include "Utilities/Json.h"

#include <cmath>

QString DebriefCitation::id() const
{
    QString number = QString::number(startTimeMs, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(startTimeMs) && !number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e')))
        number += QStringLiteral(".0");
    return speakerId + QLatin1Char('-') + number;
}

QJsonObject DebriefCitation::toJson() const
{
    QJsonObject o{{QStringLiteral("speakerId"), speakerId},
                  {QStringLiteral("quote"), quote},
                  {QStringLiteral("startTimeMs"), startTimeMs},
                  {QStringLiteral("relevance"), relevance}};
    Json::putOptional(o, QStringLiteral("endTimeMs"), endTimeMs);
    return o;
}

DebriefCitation DebriefCitation::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("citation"));
    return {Json::readString(o, QStringLiteral("speakerId")), Json::readString(o, QStringLiteral("quote")),
            Json::readDouble(o, QStringLiteral("startTimeMs")), Json::readOptionalDouble(o, QStringLiteral("endTimeMs")),
            Json::readString(o, QStringLiteral("relevance"))};
}
