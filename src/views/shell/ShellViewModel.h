// SPDX-License-Identifier: MIT
#pragma once

#include "GateViewModel.h"
#include "InvitePrompt.h"
#include "SignInViewModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AuthService;
class InterviewCoordinator;
class ModelContainer;
class ModelContext;
class UrlOpener;

/// @brief The main window's model: the gate that picks its page, the sign-in screen, the
/// invite prompt and the menu's commands, over the services that main() makes once.
class ShellViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("main() makes the shell")
    Q_PROPERTY(GateViewModel *gate READ gate CONSTANT)
    Q_PROPERTY(SignInViewModel *signIn READ signIn CONSTANT)
    Q_PROPERTY(InvitePrompt *invite READ invite CONSTANT)
    /// The floating overlay exists, so that its menu commands can act.
    Q_PROPERTY(bool overlayAvailable READ overlayAvailable CONSTANT)
    /// The settings window exists, so that its menu command can open it.
    Q_PROPERTY(bool settingsAvailable READ settingsAvailable CONSTANT)
    /// What the user must hear about the store (damage found after opening); empty when nothing.
    Q_PROPERTY(QString storeNotice READ storeNotice NOTIFY storeNoticeChanged)

public:
    /// @param links opens the terms and privacy pages (the desktop's browser in the app).
    ShellViewModel(AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context, UrlOpener *links,
                   QObject *parent = nullptr);
    ~ShellViewModel() override;

    [[nodiscard]] GateViewModel *gate() const { return m_gate; }
    [[nodiscard]] SignInViewModel *signIn() const { return m_signIn; }
    [[nodiscard]] InvitePrompt *invite() const { return m_invite; }
    [[nodiscard]] bool overlayAvailable() const { return false; }
    [[nodiscard]] bool settingsAvailable() const { return false; }

    /// The window's content came on screen: the coordinator gets the store context, and a
    /// saved session is restored while the sign-in state is still unknown.
    Q_INVOKABLE void contentShown();
    /// Hands a link the app was asked to open (sign-in callback, invite) to the sign-in service.
    void openUrl(const QUrl &url);

    /// Tells the user about damage that the check of @p container's pages finds (now or later).
    void watchStore(ModelContainer &container);
    [[nodiscard]] QString storeNotice() const { return m_storeNotice; }
    /// The user has read the store notice.
    Q_INVOKABLE void acknowledgeStoreNotice();

Q_SIGNALS:
    void storeNoticeChanged();

private:
    AuthService &m_auth;
    InterviewCoordinator &m_coordinator;
    QPointer<ModelContext> m_context;
    GateViewModel *m_gate;
    SignInViewModel *m_signIn;
    InvitePrompt *m_invite;
    /// A restore was started while the sign-in state was unknown; it ends with a known state.
    bool m_restoreStarted = false;
    QString m_storeNotice;
};
