// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthService;
class ModelContext;
class UrlOpener;

/// @brief The sign-in screen: starts a browser sign-in with a provider, cancels it, opens
/// the sign-in page again, and shows the sign-in service's last failure.
///
/// It keeps no state of its own: everything comes from the sign-in service, which owns the
/// attempt and outlives the screen.
class SignInViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell makes the sign-in screen's model")
    /// A sign-in attempt runs: the waiting block shows instead of the provider buttons.
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY isSigningInChanged)
    /// The last failure, exactly as the service worded it; empty for none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    /// The identity provider's settings page can be offered under a failure.
    Q_PROPERTY(bool canOpenAuthSettings READ canOpenAuthSettings NOTIFY errorTextChanged)

public:
    /// The sign-in buttons, left to right.
    enum class Provider { Google, GitHub, Apple, Other };
    Q_ENUM(Provider)

    SignInViewModel(AuthService &auth, ModelContext &context, UrlOpener *links, QObject *parent = nullptr);

    /// The provider name the sign-in service is given ("GoogleOAuth", …; empty for Other).
    [[nodiscard]] static QString providerName(Provider provider);

    [[nodiscard]] bool isSigningIn() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] bool canOpenAuthSettings() const;

    /// Starts a browser sign-in with @p provider (Other: the configured order).
    Q_INVOKABLE void signIn(SignInViewModel::Provider provider);
    /// Ends the running attempt; the provider buttons come back without a message.
    Q_INVOKABLE void cancel();
    /// Opens the running attempt's sign-in page in the browser again.
    Q_INVOKABLE void reopenSignInPage();
    Q_INVOKABLE void openAuthSettings();
    Q_INVOKABLE void openTerms();
    Q_INVOKABLE void openPrivacyPolicy();

Q_SIGNALS:
    void isSigningInChanged();
    void errorTextChanged();

private:
    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    UrlOpener *m_links;
};
