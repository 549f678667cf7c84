// SPDX-License-Identifier: MIT
// The cloud sync of the signed-in workspace: the pull and push the data settings offer, and
// the bootstrap that runs once per sign-in.
#include "auth/AuthService.h"

#include "Utilities/Constants.h"
#include "Utilities/Logging.h"
#include "model/ModelContext.h"
#include "sync/CloudSyncLedger.h"
#include "sync/CloudWorkspaceSync.h"

Q_DECLARE_LOGGING_CATEGORY(lcAuth)

bool AuthService::isRunningUnderTests()
{
    static const bool underTests = qEnvironmentVariableIsSet("VELQ_UNDER_TEST_RUNNER");
    return underTests;
}

bool AuthService::isCloudSyncConfigured() const
{
    return !isRunningUnderTests() && !m_isUsingBypassSession && !Constants::convexURL().isEmpty();
}

std::optional<QString> AuthService::cloudSyncRefusal(const QString &signInText) const
{
    if (isRunningUnderTests() || m_isUsingBypassSession)
        return QStringLiteral("Cloud sync is disabled for local demo and test sessions.");
    if (Constants::convexURL().isEmpty())
        return QStringLiteral("Cloud sync is disabled (missing CONVEX_URL).");
    if (!m_currentUser)
        return signInText;
    return std::nullopt;
}

QCoro::Task<CloudSyncOutcome> AuthService::cloudPull(QPointer<ModelContext> context)
{
    if (const auto refused = cloudSyncRefusal(QStringLiteral("Sign in before pulling cloud data.")))
        co_return CloudSyncOutcome{*refused, false};
    QPointer<AuthService> self(this);
    const auto token = co_await validAccessToken();
    if (!self || !context)
        co_return CloudSyncOutcome{QStringLiteral("Sign in before pulling cloud data."), false};
    if (!token || token->isEmpty())
        co_return CloudSyncOutcome{QStringLiteral("Missing access token for cloud pull."), false};
    CloudSyncLedger *ledger = CloudSyncLedger::of(*context);
    if (!ledger)
        co_return CloudSyncOutcome{QStringLiteral("Cloud sync is unavailable: the local store is not open."), false};

    CloudWorkspaceSync sync(*context, *ledger, m_clock, &m_sleeper);
    const CloudSyncOutcome outcome = co_await sync.pull(QPointer<User>(m_currentUser.data()), *token);
    // The snapshot may have added, changed or removed organizations.
    if (self && outcome.applied && m_currentUser)
        restoreActiveOrganization(m_currentUser);
    co_return outcome;
}

QCoro::Task<CloudSyncOutcome> AuthService::cloudPush(QPointer<ModelContext> context)
{
    if (const auto refused = cloudSyncRefusal(QStringLiteral("Sign in before pushing cloud data.")))
        co_return CloudSyncOutcome{*refused, false};
    QPointer<AuthService> self(this);
    const auto token = co_await validAccessToken();
    if (!self || !context)
        co_return CloudSyncOutcome{QStringLiteral("Sign in before pushing cloud data."), false};
    if (!token || token->isEmpty())
        co_return CloudSyncOutcome{QStringLiteral("Missing access token for cloud push."), false};
    CloudSyncLedger *ledger = CloudSyncLedger::of(*context);
    if (!ledger)
        co_return CloudSyncOutcome{QStringLiteral("Cloud sync is unavailable: the local store is not open."), false};

    CloudWorkspaceSync sync(*context, *ledger, m_clock, &m_sleeper);
    co_return co_await sync.push(QPointer<User>(m_currentUser.data()), *token);
}

QCoro::Task<QString> AuthService::pullCloudSnapshot(ModelContext *context)
{
    const CloudSyncOutcome outcome = co_await cloudPull(QPointer<ModelContext>(context));
    co_return outcome.text;
}

QCoro::Task<QString> AuthService::pushCloudSnapshot(ModelContext *context)
{
    const CloudSyncOutcome outcome = co_await cloudPush(QPointer<ModelContext>(context));
    co_return outcome.text;
}

void AuthService::startCloudBootstrapIfNeeded(ModelContext *context)
{
    if (Constants::convexURL().isEmpty() || isRunningUnderTests() || m_isUsingBypassSession
        || m_authState != AuthState::authenticated || m_hasBootstrappedCloudSync || !context)
        return;
    // A session kept offline waits: the next account load, once online, bootstraps.
    if (m_isOffline)
        return;
    // Taken at once, so that a second account load meanwhile starts no second bootstrap.
    m_hasBootstrappedCloudSync = true;
    runCloudBootstrap(QPointer<ModelContext>(context));
}

QCoro::Task<void> AuthService::runCloudBootstrap(QPointer<ModelContext> context)
{
    QPointer<AuthService> self(this);
    const auto stored = co_await m_keychain.get(QStringLiteral("access_token"));
    if (!self)
        co_return;
    if (!stored || stored->isEmpty() || !context) {
        qCDebug(lcAuth, "Cloud bootstrap skipped: missing access token.");
        m_hasBootstrappedCloudSync = false; // the next account load tries again
        co_return;
    }

    const CloudSyncOutcome pulled = co_await cloudPull(context);
    if (!self)
        co_return;
    qCInfo(lcAuth, "Cloud bootstrap pull: %s", qUtf8Printable(pulled.text));
    QString pushText;
    if (pulled.succeeded) {
        const CloudSyncOutcome pushed = co_await cloudPush(context);
        if (!self)
            co_return;
        pushText = pushed.text;
        qCInfo(lcAuth, "Cloud bootstrap push: %s", qUtf8Printable(pushText));
    } else {
        // Pushing after a failed pull could replace a cloud workspace this device never saw.
        qCInfo(lcAuth, "Cloud bootstrap push skipped: the pull failed.");
    }
    Q_EMIT cloudBootstrapFinished(pulled.text, pushText);
}
