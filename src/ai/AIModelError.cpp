// SPDX-License-Identifier: MIT
#include "ai/AIModelError.h"

namespace {

QString describe(AIModelError::Kind kind, const QString &message)
{
    switch (kind) {
    case AIModelError::Kind::apiError: return message;
    case AIModelError::Kind::noAPIKeyConfigured: return QStringLiteral("No AI API key configured.");
    case AIModelError::Kind::invalidURL: return QStringLiteral("Invalid API URL.");
    case AIModelError::Kind::parseError: return QStringLiteral("Failed to parse AI response.");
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
