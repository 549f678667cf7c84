// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthService;
class ModelContext;
class User;

/// @brief Asks the signed-in user to accept or dismiss an organization invite that the
/// sign-in service holds, and shows the service's invite status messages.
///
/// An invite link never changes the workspace by itself: it is applied only when the user
/// accepts it here.
class InvitePrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell makes the invite prompt")
    /// An invite waits for the signed-in user's answer.
    Q_PROPERTY(bool isOffered READ isOffered NOTIFY changed)
    Q_PROPERTY(QString organizationName READ organizationName NOTIFY changed)
    /// The role the invite gives, in the interface language.
    Q_PROPERTY(QString roleName READ roleName NOTIFY changed)
    /// Who sent the invite ("Grace Hopper (grace@example.com)"); empty when the link does not say.
    Q_PROPERTY(QString inviterText READ inviterText NOTIFY changed)
    /// What became of an invite, as the sign-in service wrote it; empty for nothing to tell.
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)

public:
    InvitePrompt(AuthService &auth, ModelContext &context, QObject *parent = nullptr);

    [[nodiscard]] bool isOffered() const;
    [[nodiscard]] QString organizationName() const;
    [[nodiscard]] QString roleName() const;
    [[nodiscard]] QString inviterText() const;
    [[nodiscard]] QString statusMessage() const;

    /// Joins the invite's organization (the service says how it went in statusMessage).
    Q_INVOKABLE void accept();
    /// Drops the invite.
    Q_INVOKABLE void dismiss();
    /// The status message has been read.
    Q_INVOKABLE void acknowledgeStatus();

Q_SIGNALS:
    void changed();
    void statusMessageChanged();

private:
    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    /// The user who answered the current invite without it going away (an invite for
    /// another address stays with the service until that address signs in).
    QPointer<User> m_answeredBy;
};
