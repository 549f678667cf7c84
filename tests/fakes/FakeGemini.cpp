// SPDX-License-Identifier: MIT
#include "FakeGemini.h"

// Builds replies in the shape of Gemini's generate-content endpoint and reads back the output form
// a request asked for, so that a route can answer each request in that form.
FakeReply FakeGemini::generateReply(const QString &text)
{
    const QJsonObject content{{QStringLiteral("role"), QStringLiteral("model")},
                              {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}};
    return FakeReply::json(QJsonObject{
        {QStringLiteral("candidates"),
         QJsonArray{QJsonObject{{QStringLiteral("content"), content}, {QStringLiteral("finishReason"), QStringLiteral("STOP")}}}},
    });
}

QString FakeGemini::requestedFormat(const RecordedRequest &request)
{
    // A missing or wrongly typed step gives an empty object or string, so no separate checks are
    // needed.
    return request.json()
        .value(QStringLiteral("generationConfig"))
        .toObject()
        .value(QStringLiteral("responseMimeType"))
        .toString();
}

void FakeGemini::replyHonouringFormat(const QString &text)
{
    // Captures the text by value and calls only static methods, so the route does not depend on
    // this object.
    m_server->routeHandler("POST", kGeneratePath, [text](const RecordedRequest &request) {
        if (requestedFormat(request) != QLatin1String("application/json"))
            return generateReply(text);
        // JSON is nested as a string: for hi, the part's text is itself {"text":"hi"}.
        const QJsonObject held{{QStringLiteral("text"), text}};
        return generateReply(QString::fromUtf8(QJsonDocument(held).toJson(QJsonDocument::Compact)));
    });
}
