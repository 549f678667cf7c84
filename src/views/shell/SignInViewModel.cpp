// SPDX-License-Identifier: MIT
#include "SignInViewModel.h"

#include "TaskFailure.h"
#include "auth/AuthService.h"
#include "model/ModelContext.h"
#include "platform/core/UrlOpener.h"
#include "Utilities/Constants.h"

// Sits between the sign-in screen and the auth service: commands go down as plain calls, and their
// outcome comes back only through the two relayed signals, after which the getters read the
// service afresh. The error signal also announces whether the settings page can be offered.
SignInViewModel::SignInViewModel(AuthService &auth, ModelContext &context, UrlOpener *links, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
    , m_links(links)
{
    connect(&m_auth, &AuthService::isLoggingInChanged, this, &SignInViewModel::isSigningInChanged);
    connect(&m_auth, &AuthService::errorChanged, this, &SignInViewModel::errorTextChanged);
}

QString SignInViewModel::providerName(Provider provider)
{
    // There is no default case, so a compiler's switch warning can point out a new enumerator; the
    // return below serves values outside the enumeration.
    switch (provider) {
    case Provider::Google: return QStringLiteral("GoogleOAuth");
    case Provider::GitHub: return QStringLiteral("GitHubOAuth");
    case Provider::Apple: return QStringLiteral("AppleOAuth");
    case Provider::Other: return {};
    }
    return {};
}

bool SignInViewModel::isSigningIn() const
{
    return m_auth.isLoggingIn();
}

QString SignInViewModel::errorText() const
{
    return m_auth.error();
}

bool SignInViewModel::canOpenAuthSettings() const
{
    return m_auth.canOpenAuthSettings();
}

void SignInViewModel::signIn(Provider provider)
{
    // The QPointer turns null once the context is destroyed, and signing in then does nothing.
    if (m_context)
        m_auth.login(m_context.data(), providerName(provider));
}

void SignInViewModel::cancel()
{
    // Cancelling goes through the service's sign-out; there is no separate cancel call.
    TaskFailure::runDetached(m_auth.signOut());
}

void SignInViewModel::reopenSignInPage()
{
    m_auth.openPendingAuthorizationURL();
}

void SignInViewModel::openAuthSettings()
{
    m_auth.openAuthSettings();
}

void SignInViewModel::openTerms()
{
    if (m_links)
        m_links->openUrl(Constants::termsURL());
}

void SignInViewModel::openPrivacyPolicy()
{
    if (m_links)
        m_links->openUrl(Constants::privacyURL());
}
