// SPDX-License-Identifier: MIT
#include "ai/AIModelError.h"

#include "Utilities/Localization.h"

namespace {

// Gives each kind of model failure its text. An apiError brings its own wording and is shown as it
// stands when no Russian version came with it; the other kinds use fixed pairs. The constructor
// and errorDescription() both come here, the latter on each call, so the shown text follows the
// current language.
QString describe(AIModelError::Kind kind, const QString &message, const QString &russian)
{
    switch (kind) {
    case AIModelError::Kind::apiError: return russian.isEmpty() ? message : localizeText(message, russian);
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

// The base class is initialised before the members, so message and russian are still whole when
// read here; the moves come afterwards.
AIModelError::AIModelError(Kind kind, QString message, QString russian)
    : std::runtime_error((kind == Kind::apiError ? message : describe(kind, message, russian)).toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
    , m_russian(std::move(russian))
{
}

QString AIModelError::errorDescription() const
{
    return describe(m_kind, m_message, m_russian);
}
