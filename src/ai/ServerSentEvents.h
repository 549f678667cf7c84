// SPDX-License-Identifier: MIT
#pragma once

#include "ai/ModelReplyLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

/// @brief One event of a server-sent event stream: its type ("message" unless named) and its
/// data lines joined with line feeds.
struct ServerSentEvent
{
    QString event = QStringLiteral("message");
    QString data;

    friend bool operator==(const ServerSentEvent &, const ServerSentEvent &) = default;
};

/// @brief A stream that ended or broke before it was complete. Never a finished result.
class IncompleteStreamError : public std::runtime_error
{
public:
    IncompleteStreamError();
    /// The text shown to the user.
    [[nodiscard]] QString errorDescription() const;
};

/// @brief Reads a server-sent event stream from bytes as they arrive, split anywhere (also
/// inside a line break or a UTF-8 sequence). Lines end with CR LF, LF or CR; a blank line
/// ends an event; lines starting with ":" are comments; an event without data is dropped.
/// Each piece is searched for line ends a whole run at a time, never byte by byte.
class ServerSentEventDecoder
{
public:
    /// @param eventLimit the most bytes one line, or the data of one event, may hold.
    explicit ServerSentEventDecoder(qsizetype eventLimit = ModelReplyLimits::kEventBytes)
        : m_eventLimit(eventLimit)
    {
    }

    /// @return the events completed by @p bytes, in order.
    /// @throws AIModelError::replyTooLarge for a line or an event longer than the limit.
    QList<ServerSentEvent> feed(const QByteArray &bytes);
    /// @brief The stream has ended. @throws IncompleteStreamError when it ended inside an
    /// event (a line or data not yet closed by a blank line).
    void finish();

private:
    void line(const QByteArray &text, QList<ServerSentEvent> &out);
    void keep(const char *bytes, qsizetype size);

    qsizetype m_eventLimit;
    qsizetype m_dataBytes = 0;
    QByteArray m_pending;
    bool m_lastWasCR = false;
    QString m_event;
    QStringList m_data;
    bool m_hasData = false;
    bool m_inEvent = false;
};

/// @brief Collects the reply text of OpenAI's streamed chat completion: each event's
/// choices[0].delta.content, until the "[DONE]" event.
class OpenAIStreamText
{
public:
    /// @param textLimit the most characters the whole text may hold.
    explicit OpenAIStreamText(qsizetype textLimit = ModelReplyLimits::kTextCharacters)
        : m_textLimit(textLimit)
    {
    }

    /// @return the text @p event adds (empty for none). Events after "[DONE]" add nothing.
    /// @throws AIModelError::parseError for an event that is not a chunk,
    /// AIModelError::apiError with the service's own message for an error event, and
    /// AIModelError::replyTooLarge when the text grows past the limit.
    QString add(const ServerSentEvent &event);
    [[nodiscard]] bool isDone() const { return m_done; }
    /// The text so far.
    [[nodiscard]] const QString &text() const { return m_text; }
    /// @brief The whole text. @throws IncompleteStreamError unless "[DONE]" arrived.
    [[nodiscard]] QString finishedText() const;

private:
    qsizetype m_textLimit;
    QString m_text;
    bool m_done = false;
};
