// SPDX-License-Identifier: MIT
#include "FakeGemini.h"

FakeReply FakeGemini::generateReply(const QString &text)
{
    const QJsonObject content{{QStringLiteral("role"), QStringLiteral("model")},
                              {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}};
    return FakeReply::json(QJsonObject{
        {QStringLiteral("candidates"),
         QJsonArray{QJsonObject{{QStringLiteral("content"), content}, {QStringLiteral("finishReason"), QStringLiteral("STOP")}}}},
    });
}
