// SPDX-License-Identifier: MIT
#include "ai/ServerSentEvents.h"

#include "ai/AIModelError.h"
#include "Utilities/Localization.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString incompleteText()
{
    return localizeText(QStringLiteral("The AI response stopped before it was complete. Try again?"),
                        QStringLiteral("Ответ ИИ оборвался, не завершившись. Попробовать ещё раз?"));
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
    for (const char c : bytes) {
        if (c == '\n' && m_lastWasCR) {
            // The second half of a CR LF already ended its line.
            m_lastWasCR = false;
            continue;
        }
        m_lastWasCR = c == '\r';
        if (c == '\n' || c == '\r') {
            line(m_pending, out);
            m_pending.clear();
        } else {
            m_pending.append(c);
        }
    }
    return out;
}

void ServerSentEventDecoder::line(const QByteArray &text, QList<ServerSentEvent> &out)
{
    if (text.isEmpty()) {
        if (m_hasData)
            out.append({m_event.isEmpty() ? QStringLiteral("message") : m_event, m_data.join(QLatin1Char('\n'))});
        m_event.clear();
        m_data.clear();
        m_hasData = false;
        m_inEvent = false;
        return;
    }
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
    const QJsonArray choices = doc.object().value(QStringLiteral("choices")).toArray();
    if (choices.isEmpty())
        return {};
    const QJsonValue content =
        choices.first().toObject().value(QStringLiteral("delta")).toObject().value(QStringLiteral("content"));
    if (!content.isString())
        return {};
    m_text += content.toString();
    return content.toString();
}

QString OpenAIStreamText::finishedText() const
{
    if (!m_done)
        throw IncompleteStreamError();
    return m_text;
}
