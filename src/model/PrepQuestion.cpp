// SPDX-License-Identifier: MIT
#include "model/PrepQuestion.h"

#include "Utilities/Json.h"

// Converts a prep question to a JSON object and back, with the category as its raw text.
QJsonObject PrepQuestion::toJson() const
{
    QJsonObject o{{QStringLiteral("category"), rawValue(category)},
                  {QStringLiteral("question"), question},
                  {QStringLiteral("rationale"), rationale}};
    Json::putOptional(o, QStringLiteral("followUp"), followUp);
    return o;
}

PrepQuestion PrepQuestion::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("question"));
    // The values fill the struct by position, so they must follow its declaration order; an absent
    // or unknown category throws instead of becoming Technical.
    return {readEnum<QuestionCategory>(o, QStringLiteral("category")), Json::readString(o, QStringLiteral("question")),
            Json::readString(o, QStringLiteral("rationale")), Json::readOptionalString(o, QStringLiteral("followUp"))};
}
