// SPDX-License-Identifier: MIT
#include "InvitePrompt.h"

#include "auth/AuthService.h"
#include "model/ModelContext.h"
#include "model/RawEnum.h"
#include "model/StoreError.h"
#include "model/TeamMemberRole.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"

InvitePrompt::InvitePrompt(AuthService &auth, ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
{
    connect(&m_auth, &AuthService::pendingOrganizationInviteChanged, this, [this] {
        m_answeredBy.clear();
        if (m_auth.hasPendingInvite())
            qCInfo(lcApp, "InvitePrompt: an organization invite waits for the user's answer");
        Q_EMIT changed();
    });
    connect(&m_auth, &AuthService::currentUserChanged, this, &InvitePrompt::changed);
    connect(&m_auth, &AuthService::authStateChanged, this, &InvitePrompt::changed);
    connect(&m_auth, &AuthService::inviteStatusMessageChanged, this, &InvitePrompt::statusMessageChanged);
}

bool InvitePrompt::isOffered() const
{
    User *user = m_auth.currentUser();
    return m_auth.hasPendingInvite() && m_auth.authState() == AuthService::AuthState::authenticated && user
        && m_answeredBy != user;
}

QString InvitePrompt::organizationName() const
{
    const auto invite = m_auth.pendingOrganizationInvite();
    return invite ? invite->organizationName : QString();
}

QString InvitePrompt::roleName() const
{
    const auto invite = m_auth.pendingOrganizationInvite();
    return invite ? displayName(invite->role) : QString();
}

QString InvitePrompt::inviterText() const
{
    const auto invite = m_auth.pendingOrganizationInvite();
    if (!invite)
        return {};
    const QString name = invite->inviterName.value_or(QString()).trimmed();
    const QString email = invite->inviterEmail.value_or(QString()).trimmed();
    if (!name.isEmpty() && !email.isEmpty())
        return name + QStringLiteral(" (") + email + QLatin1Char(')');
    return name.isEmpty() ? email : name;
}

QString InvitePrompt::statusMessage() const
{
    return m_auth.inviteStatusMessage();
}

void InvitePrompt::accept()
{
    if (!isOffered() || !m_context)
        return;
    m_auth.acceptPendingInvite(m_context.data());
    if (m_auth.hasPendingInvite()) {
        // Not applied (it names another address): the service's message says why, and the
        // question is not asked again of this user.
        m_answeredBy = m_auth.currentUser();
        Q_EMIT changed();
        return;
    }
    try {
        m_context->save();
    } catch (const StoreError &e) {
        // The membership stays pending in the context; the automatic save takes it later.
        qCWarning(lcApp, "InvitePrompt.accept save failed: %s", qUtf8Printable(e.description()));
    }
}

void InvitePrompt::dismiss()
{
    m_auth.dismissPendingInvite();
}

void InvitePrompt::acknowledgeStatus()
{
    m_auth.clearInviteStatusMessage();
}
