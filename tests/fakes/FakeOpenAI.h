// SPDX-License-Identifier: MIT
#pragma once

#include "FakeHttpServer.h"

#include <functional>
#include <optional>

/// @brief OpenAI's chat-completions endpoint on a FakeHttpServer.
///
/// Replies have the documented shape {"choices":[{"message":{"role":"assistant",
/// "content":…}}]}. Besides fixed replies it can act as the translator: it reads the
/// "items" payload of a translation request and answers {"translations":[…]} with the
/// text a test function gives for each item.
class FakeOpenAI
{
public:
    static inline const QString kChatPath = QStringLiteral("/v1/chat/completions");

    explicit FakeOpenAI(FakeHttpServer *server)
        : m_server(server)
    {
    }

    /// A 200 reply whose first choice's message content is @p content (a string, or null).
    [[nodiscard]] static FakeReply chatReply(const QJsonValue &content);

    /// @brief The server-sent events of a streamed chat completion whose deltas are
    /// @p deltas, ended by "data: [DONE]" when @p done.
    [[nodiscard]] static QByteArray streamEvents(const QStringList &deltas, bool done = true);

    /// Answers every chat request with @p content.
    void replyWith(const QString &content) { m_server->route("POST", kChatPath, chatReply(content)); }
    /// Answers chat requests with @p replies in turn (the last one repeats).
    void replyWithSequence(const QList<FakeReply> &replies) { m_server->routeSequence("POST", kChatPath, replies); }
    /// Answers every chat request with @p reply.
    void replyWith(const FakeReply &reply) { m_server->route("POST", kChatPath, reply); }

    using Translate = std::function<std::optional<QString>(const QString &text)>;
    /// Acts as the translator: each item whose @p translate gives a text is answered with it;
    /// items it gives nothing for are left out of the reply.
    void translateWith(Translate translate);

    /// Answers requests whose system message starts with @p systemStart with @p reply, and
    /// every other request as a translator that puts @p prefix before each text.
    void replyToOrTranslate(const QString &systemStart, const FakeReply &reply, const QString &prefix = QStringLiteral("RU:"));

    [[nodiscard]] QList<RecordedRequest> chatRequests() const { return m_server->requests(kChatPath); }
    [[nodiscard]] qsizetype chatRequestCount() const { return m_server->requestCount(kChatPath); }
    /// The texts of a translation request's "items", in order.
    [[nodiscard]] static QStringList translationTexts(const RecordedRequest &request);

private:
    FakeHttpServer *m_server;
};
