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
    /// @brief Answers with @p text in the form each request asks for, as the real service
    /// does: as it stands when plain text is asked for (or nothing is said), held inside a
    /// JSON object ({"text": …}) when the request asks for JSON.
    void replyHonouringFormat(const QString &text);
    /// @return the output form @p request asked for ("responseMimeType"), empty when none.
    [[nodiscard]] static QString requestedFormat(const RecordedRequest &request);
    void replyWith(const FakeReply &reply) { m_server->route("POST", kGeneratePath, reply); }

    [[nodiscard]] QList<RecordedRequest> generateRequests() const { return m_server->requests(kGeneratePath); }
    [[nodiscard]] qsizetype generateRequestCount() const { return m_server->requestCount(kGeneratePath); }

private:
    FakeHttpServer *m_server;
};
