// SPDX-License-Identifier: MIT
#pragma once

#include "auth/AuthService.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ConsentLog;
class ModelContext;
class User;

/// @brief What the main window shows, from the sign-in state down to the first screen a
/// signed-in user still has to pass.
///
/// The page follows observed values only: the sign-in state, the current user, the account
/// error, the user's set-up and onboarding flags and consent logs. A flag or a consent log
/// changed in memory moves the page at once, before any save: page() always reads the
/// values as they are, and pageChanged() is announced once per turn of the event loop, so
/// that the steps of one change (signing out drops the user, then the state) never show a
/// page in between. When the sign-in state becomes
/// authenticated the gate loads the account once more (the service has loaded it already; the
/// second load finds the same records).
class GateViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell makes the gate")
    Q_PROPERTY(Page page READ page NOTIFY pageChanged)
    /// Why the account could not be set up (the AccountFailed page); empty otherwise.
    Q_PROPERTY(QString accountErrorText READ accountErrorText NOTIFY accountErrorTextChanged)
    /// The signed-in user's name, else the e-mail address; empty without a user.
    Q_PROPERTY(QString userDisplayName READ userDisplayName NOTIFY userDetailsChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userDetailsChanged)

public:
    enum class Page {
        Splash,         ///< the sign-in state is not known yet (a saved session is being restored)
        SignIn,         ///< nobody is signed in
        AccountLoading, ///< signed in; the account's records are being loaded or created
        AccountFailed,  ///< signed in, but the account could not be loaded or stored
        SetupWizard,    ///< the user has not finished the set-up
        Consent,        ///< no acknowledged recording consent
        FeatureTour,    ///< the tour has not been finished
        Dashboard,      ///< the workspace
    };
    Q_ENUM(Page)

    GateViewModel(AuthService &auth, ModelContext &context, QObject *parent = nullptr);

    /// The page for a sign-in state, a user (nullptr: none) and the account error.
    [[nodiscard]] static Page pageFor(AuthService::AuthState state, const User *user, const QString &accountError);
    /// The page's name for the log ("splash", "signIn", …).
    [[nodiscard]] static QString pageName(Page page);

    [[nodiscard]] Page page() const;
    [[nodiscard]] QString accountErrorText() const;
    [[nodiscard]] QString userDisplayName() const;
    [[nodiscard]] QString userEmail() const;

    /// Loads the account again after a failure.
    Q_INVOKABLE void retry();
    /// Ends the session; the sign-in screen follows.
    Q_INVOKABLE void signOut();

Q_SIGNALS:
    void pageChanged();
    void accountErrorTextChanged();
    void userDetailsChanged();

private:
    void onAuthStateChanged();
    void watchUser();
    /// Something the page depends on changed: announce the page at the next turn.
    void evaluate();
    void announce();
    void loadAccount();
    void setLoadFailure(const QString &text);

    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    AuthService::AuthState m_lastState;
    /// The page last announced.
    Page m_announced = Page::Splash;
    bool m_announcementQueued = false;
    QList<QMetaObject::Connection> m_userConnections;
    QString m_loadFailure; ///< what an account load threw, when the service itself said nothing
};
