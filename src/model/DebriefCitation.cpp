// SPDX-License-Identifier: MIT
#include "model/DebriefCitation.h"

#include "Utilities/Json.h"

#include <cmath>

QString DebriefCitation::id() const
{
    // The shortest digits that read back to the same number, in plain decimal notation (never
    // an exponent), with a fractional part even for a whole number: 100000 ms is "100000.0".
    QString number = std::isfinite(startTimeMs) ? QString::number(startTimeMs, 'f', QLocale::FloatingPointShortest)
                                                : QString::number(startTimeMs);
    if (std::isfinite(startTimeMs) && !number.contains(QLatin1Char('.')))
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
