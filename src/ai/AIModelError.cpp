// SPDX-License-Identifier: MIT
#include "ai/AIModelError.h"

#include "Utilities/Localization.h"

namespace {

QString describe(AIModelError::Kind kind, const QString &message)
{
    switch (kind) {
    case AIModelError::Kind::apiError: return message;
    case AIModelError::Kind::noAPIKeyConfigured:
        return localizeText(QStringLiteral("No AI API key configured."), QStringLiteral("Ключ API для ИИ не настроен."));
    case AIModelError::Kind::invalidURL:
        return localizeText(QStringLiteral("Invalid API URL."), QStringLiteral("Неверный адрес API."));
    case AIModelError::Kind::parseError:
        return localizeText(QStringLiteral("Failed to parse AI response."),
                            QStringLiteral("Не удалось разобрать ответ ИИ."));
    case AIModelError::Kind::replyTooLarge:
        return localizeText(QStringLiteral("The AI response was longer than VELQ accepts, so it was not used."),
                            QStringLiteral("Ответ ИИ оказался длиннее, чем VELQ может принять, поэтому он не использован."));
    }
    return message;
}

} // namespace

AIModelError::AIModelError(Kind kind, QString message)
    : std::runtime_error(describe(kind, message).toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
{
}

QString AIModelError::errorDescription() const
{
    return describe(m_kind, m_message);
}
