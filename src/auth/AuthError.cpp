// SPDX-License-Identifier: MIT
#include "auth/AuthError.h"

#include "Utilities/Localization.h"
#include "Utilities/LoggingSecrets.h"

AuthError::AuthError(Kind kind, QString message, quint16 port)
    : std::runtime_error("AuthError")
    , m_kind(kind)
    , m_message(Logging::withoutKnownSecrets(message)) // often the provider's own words, which can echo a secret
    , m_port(port)
{
}

AuthError AuthError::callbackPortInUse(quint16 port, const QString &redirectURI)
{
    return AuthError(Kind::callbackPortInUse, redirectURI, port);
}

AuthError AuthError::providerDeniedAuthorization(const QString &message)
{
    return AuthError(Kind::providerDeniedAuthorization, message);
}

AuthError AuthError::tokenExchangeFailed(const QString &message, int httpStatus)
{
    AuthError e(Kind::tokenExchangeFailed, message);
    e.m_httpStatus = httpStatus;
    return e;
}

AuthError AuthError::invalidTokenResponse(const QString &message)
{
    return AuthError(Kind::invalidTokenResponse, message);
}

QString AuthError::errorDescription() const
{
    switch (m_kind) {
    case Kind::callbackPortInUse:
        return localizeText(QString::fromUtf8("Couldn\u2019t start local callback server on port %1. Close any app using that "
                                               "port or update WORKOS_NATIVE_REDIRECT_URI/WORKOS_REDIRECT_URI (current: %2)."),
                            QStringLiteral("Не удалось запустить локальный сервер ответа на порту %1. Закройте приложение, "
                                           "занявшее этот порт, или измените WORKOS_NATIVE_REDIRECT_URI/WORKOS_REDIRECT_URI "
                                           "(сейчас: %2)."))
            .arg(QString::number(m_port), m_message);
    case Kind::providerDeniedAuthorization: return localizeText(QStringLiteral("Sign in failed: "), QStringLiteral("Не удалось войти: ")) + m_message;
    case Kind::tokenExchangeFailed: return localizeText(QStringLiteral("Authentication failed: "), QStringLiteral("Ошибка аутентификации: ")) + m_message;
    case Kind::invalidTokenResponse: return localizeText(QStringLiteral("Received an invalid authentication response: "),
                            QStringLiteral("Получен неверный ответ аутентификации: "))
            + m_message;
    case Kind::missingClientID: return localizeText(QStringLiteral("Missing WorkOS client ID. Check WORKOS_CLIENT_ID in your environment."),
                            QStringLiteral("Не задан идентификатор клиента WorkOS. Проверьте WORKOS_CLIENT_ID в окружении."));
    case Kind::invalidAuthorizationURL: return localizeText(QStringLiteral("Could not construct WorkOS authorization URL."),
                            QStringLiteral("Не удалось составить адрес авторизации WorkOS."));
    case Kind::unableToOpenBrowser: return localizeText(QStringLiteral("Could not open browser for sign in."),
                            QStringLiteral("Не удалось открыть браузер для входа."));
    case Kind::loginTimedOut: return localizeText(QStringLiteral("Sign in timed out. Please try again."),
                            QStringLiteral("Время входа истекло. Попробуйте ещё раз."));
    case Kind::missingAuthorizationCode: return localizeText(QStringLiteral("Sign in callback did not include an authorization code."),
                            QStringLiteral("Ответ на вход не содержит кода авторизации."));
    case Kind::missingAuthorizationState: return localizeText(QStringLiteral("Sign in callback did not include a state value."),
                            QStringLiteral("Ответ на вход не содержит значения state."));
    case Kind::invalidAuthorizationState: return localizeText(QStringLiteral("Sign in state validation failed. Please try again."),
                            QStringLiteral("Проверка состояния входа не прошла. Попробуйте ещё раз."));
    case Kind::invalidTokenEndpoint: return localizeText(QStringLiteral("WorkOS token endpoint is invalid."),
                            QStringLiteral("Неверный адрес получения токенов WorkOS."));
    case Kind::missingIdentity: return localizeText(QStringLiteral("Authentication response did not include a user identity."),
                            QStringLiteral("Ответ аутентификации не содержит данных пользователя."));
    }
    return {};
}
