// SPDX-License-Identifier: MIT
#pragma once

#include "FakeHttpServer.h"

/// @brief Gemini's generate-content endpoint on a FakeHttpServer.
///
/// Replies have the documented shape {"candidates":[{"content":{"role":"model",
/// "parts":[{"text":…}]}}]}.
class FakeGemini
{
public:
    static inline const QString kGeneratePath = QStringLiteral("/v1beta/models/gemini-3-flash-preview:generateContent");

    explicit FakeGemini(FakeHttpServer *server)
        : m_server(server)
    {
    }

    /// A 200 reply whose first candidate's first part is @p text.
    [[nodiscard]] static FakeReply generateReply(const QString &text);

    void replyWith(const QString &text) { m_server->route("POST", kGeneratePath, generateReply(text)); }
    void replyWith(const FakeReply &reply) { m_server->route("POST", kGeneratePath, reply); }

    [[nodiscard]] QList<RecordedRequest> generateRequests() const { return m_server->requests(kGeneratePath); }
    [[nodiscard]] qsizetype generateRequestCount() const { return m_server->requestCount(kGeneratePath); }

private:
    FakeHttpServer *m_server;
};
