// SPDX-License-Identifier: MIT
#include "ai/ServerSentEvents.h"

#include "ai/AIModelError.h"
#include "Utilities/Localization.h"
#include "Utilities/ServiceMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>

namespace {

// Turns raw response bytes into events and events into reply text, with one error type for a
// stream that breaks off. ServerSentEventDecoder::feed cuts the bytes into lines, holding an
// unfinished tail in m_pending, and line() gathers fields until a blank line releases an event.
// OpenAIStreamText::add takes such events one at a time and grows its text. Both keep state
// between calls, so input must come in arrival order. At the end, finish() checks that no line or
// event is still open, and finishedText() that the end marker was seen.
QString incompleteText()
{
    return localizeText(QStringLiteral("The AI response stopped before it was complete. Try again?"),
                        QStringLiteral("Ответ ИИ оборвался, не завершившись. Попробовать ещё раз?"));
}

/// The text of an error event in the middle of a stream: the service's own message when it
/// gives one, without any known secret.
QString streamErrorText(const QJsonValue &error)
{
    // Two shapes are read: an object with a "message" string, and a bare string. Anything else, or
    // a message that comes back empty from shown(), gets the general sentence below.
    const QJsonValue message = error.isObject() ? error.toObject().value(QStringLiteral("message")) : error;
    const QString text = message.isString() ? ServiceMessage::shown(message.toString()) : QString();
    if (text.isEmpty())
        return localizeText(QStringLiteral("The AI service reported an error while answering."),
                            QStringLiteral("Сервис ИИ сообщил об ошибке во время ответа."));
    return text;
}

} // namespace

IncompleteStreamError::IncompleteStreamError()
    : std::runtime_error(incompleteText().toStdString())
{
}

QString IncompleteStreamError::errorDescription() const
{
    return incompleteText();
}

QList<ServerSentEvent> ServerSentEventDecoder::feed(const QByteArray &bytes)
{
    QList<ServerSentEvent> out;
    const char *const data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    if (m_lastWasCR && size > 0) {
        // The second half of a CR LF split between two pieces already ended its line.
        m_lastWasCR = false;
        if (data[0] == '\n')
            pos = 1;
    }
    // The next CR and LF at or after pos, each searched again only once passed.
    qsizetype nextCR = -1;
    qsizetype nextLF = -1;
    // A cached position holds until pos passes it, and a miss is stored as size, so the same bytes
    // are not searched twice for one character. In a piece with LF breaks only, the CR search runs
    // once.
    const auto find = [&](char c, qsizetype &at) {
        if (at >= pos)
            return;
        const void *hit = std::memchr(data + pos, c, size_t(size - pos));
        at = hit ? static_cast<const char *>(hit) - data : size;
    };
    while (pos < size) {
        find('\r', nextCR);
        find('\n', nextLF);
        const qsizetype end = std::min(nextCR, nextLF);
        if (end == size) {
            keep(data + pos, size - pos);
            break;
        }
        // With nothing held over, the line is read in place: fromRawData copies no bytes, which
        // works because line() stores only converted strings.
        if (m_pending.isEmpty()) {
            if (end - pos > m_eventLimit)
                throw AIModelError::replyTooLarge();
            line(QByteArray::fromRawData(data + pos, end - pos), out);
        } else {
            keep(data + pos, end - pos);
            line(m_pending, out);
            m_pending.clear();
        }
        pos = end + 1;
        // A CR on the last byte may be half of a CR LF. The flag lets the next call skip a leading
        // LF, which would otherwise read as a blank line and end the event early.
        if (data[end] == '\r') {
            if (pos == size)
                m_lastWasCR = true;
            else if (data[pos] == '\n')
                ++pos;
        }
    }
    return out;
}

void ServerSentEventDecoder::keep(const char *bytes, qsizetype size)
{
    if (m_pending.size() + size > m_eventLimit)
        throw AIModelError::replyTooLarge();
    m_pending.append(bytes, size);
}

void ServerSentEventDecoder::line(const QByteArray &text, QList<ServerSentEvent> &out)
{
    if (text.isEmpty()) {
        if (m_hasData)
            out.append({m_event.isEmpty() ? QStringLiteral("message") : m_event, m_data.join(QLatin1Char('\n'))});
        // The reset also runs for an event without data, so its type cannot leak into the next
        // event.
        m_event.clear();
        m_data.clear();
        m_dataBytes = 0;
        m_hasData = false;
        m_inEvent = false;
        return;
    }
    // Set before the comment test, so even a comment line leaves the event open until a blank
    // line, and finish() throws if none follows.
    m_inEvent = true;
    if (text.startsWith(':'))
        return;
    const qsizetype colon = text.indexOf(':');
    const QByteArray field = colon < 0 ? text : text.left(colon);
    QByteArray value = colon < 0 ? QByteArray() : text.mid(colon + 1);
    if (value.startsWith(' '))
        value.remove(0, 1);
    // Lines are whole here, so a UTF-8 sequence is never cut.
    if (field == "data") {
        // The extra one stands for the joining line feed. With a limit of 10, two data lines of
        // four bytes count 5 + 5 and pass; a third throws.
        m_dataBytes += value.size() + 1;
        if (m_dataBytes > m_eventLimit)
            throw AIModelError::replyTooLarge();
        m_data.append(QString::fromUtf8(value));
        m_hasData = true;
    } else if (field == "event") {
        m_event = QString::fromUtf8(value);
    }
}

void ServerSentEventDecoder::finish()
{
    if (!m_pending.isEmpty() || m_inEvent)
        throw IncompleteStreamError();
}

QString OpenAIStreamText::add(const ServerSentEvent &event)
{
    if (m_done)
        return {};
    if (event.data.trimmed() == QLatin1String("[DONE]")) {
        m_done = true;
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(event.data.toUtf8());
    if (!doc.isObject())
        throw AIModelError::parseError();
    // A service that fails after the reply began says so in an event of its own.
    const QJsonValue error = doc.object().value(QStringLiteral("error"));
    if (!error.isUndefined() && !error.isNull())
        throw AIModelError::apiError(streamErrorText(error));
    const QJsonArray choices = doc.object().value(QStringLiteral("choices")).toArray();
    if (choices.isEmpty())
        return {};
    const QJsonValue content =
        choices.first().toObject().value(QStringLiteral("delta")).toObject().value(QStringLiteral("content"));
    if (!content.isString())
        return {};
    // Tested before appending, so the collected text never exceeds the limit.
    if (m_text.size() + content.toString().size() > m_textLimit)
        throw AIModelError::replyTooLarge();
    m_text += content.toString();
    return content.toString();
}

QString OpenAIStreamText::finishedText() const
{
    if (!m_done)
        throw IncompleteStreamError();
    return m_text;
}
