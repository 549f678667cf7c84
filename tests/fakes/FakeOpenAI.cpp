// SPDX-License-Identifier: MIT
#include "FakeOpenAI.h"

FakeReply FakeOpenAI::chatReply(const QJsonValue &content)
{
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("content"), content}};
    return FakeReply::json(QJsonObject{
        {QStringLiteral("id"), QStringLiteral("chatcmpl-fake")},
        {QStringLiteral("object"), QStringLiteral("chat.completion")},
        {QStringLiteral("choices"),
         QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                {QStringLiteral("message"), message},
                                {QStringLiteral("finish_reason"), QStringLiteral("stop")}}}},
    });
}

QByteArray FakeOpenAI::streamEvents(const QStringList &deltas, bool done)
{
    // A role-only first chunk and a finish chunk without content, as the service sends them.
    QByteArray out = R"(data: {"id":"chatcmpl-fake","choices":[{"index":0,"delta":{"role":"assistant","content":""}}]})"
                     "\n\n";
    for (const QString &delta : deltas) {
        const QJsonObject chunk{
            {QStringLiteral("id"), QStringLiteral("chatcmpl-fake")},
            {QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
            {QStringLiteral("choices"),
             QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                    {QStringLiteral("delta"), QJsonObject{{QStringLiteral("content"), delta}}}}}},
        };
        out += "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\r\n\r\n";
    }
    if (done)
        out += R"(data: {"id":"chatcmpl-fake","choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})"
               "\n\n"
               "data: [DONE]\n\n";
    return out;
}

QStringList FakeOpenAI::translationTexts(const RecordedRequest &request)
{
    const QJsonArray messages = request.json().value(QStringLiteral("messages")).toArray();
    const QString payload = messages.size() > 1 ? messages.at(1).toObject().value(QStringLiteral("content")).toString() : QString();
    QStringList texts;
    for (const QJsonValue &item : QJsonDocument::fromJson(payload.toUtf8()).object().value(QStringLiteral("items")).toArray())
        texts.append(item.toObject().value(QStringLiteral("text")).toString());
    return texts;
}

void FakeOpenAI::translateWith(Translate translate)
{
    m_server->routeHandler("POST", kChatPath, [translate](const RecordedRequest &request) {
        const QStringList texts = translationTexts(request);
        QJsonArray translations;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (const std::optional<QString> t = translate(texts.at(i)))
                translations.append(QJsonObject{{QStringLiteral("index"), i}, {QStringLiteral("text"), *t}});
        }
        const QJsonObject content{{QStringLiteral("translations"), translations}};
        return chatReply(QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)));
    });
}

void FakeOpenAI::replyToOrTranslate(const QString &systemStart, const FakeReply &reply, const QString &prefix)
{
    m_server->routeHandler("POST", kChatPath, [systemStart, reply, prefix](const RecordedRequest &request) {
        const QString system =
            request.json()[QStringLiteral("messages")].toArray().first()[QStringLiteral("content")].toString();
        if (system.startsWith(systemStart))
            return reply;
        QJsonArray translations;
        const QStringList texts = translationTexts(request);
        for (qsizetype i = 0; i < texts.size(); ++i)
            translations.append(QJsonObject{{QStringLiteral("index"), i}, {QStringLiteral("text"), QString(prefix + texts[i])}});
        return chatReply(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("translations"), translations}}).toJson(QJsonDocument::Compact)));
    });
}
