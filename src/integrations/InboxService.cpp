// SPDX-License-Identifier: MIT
#include "integrations/InboxService.h"

#include "auth/LoopbackCallbackServer.h"
#include "platform/core/NetworkError.h"
#include "Utilities/CancelToken.h"
#include "Utilities/Logging.h"

InboxService::InboxService(InboxTokenStore &tokens, ModelContext &context, UrlOpener *opener, Sleeper *sleeper,
                           QObject *parent)
    : QObject(parent)
    , m_tokens(tokens)
    , m_context(context)
    , m_opener(opener)
    , m_sleeper(sleeper)
    , m_configFor([](InboxProvider p) { return ProviderOAuthConfig::forProvider(p); })
{
}

InboxService::~InboxService()
{
    m_cancel.cancel();
}

void InboxService::setConfigFactory(std::function<ProviderOAuthConfig(InboxProvider)> factory)
{
    m_configFor = factory;
    m_tokens.setConfigFactory(std::move(factory));
}

void InboxService::setUserKey(const QString &userKey)
{
    if (userKey == m_userKey)
        return;
    m_userKey = userKey;
    m_gmail = m_outlook = false;
    m_lastResult.reset();
    m_connectError.reset();
    Q_EMIT stateChanged();
}

QCoro::Task<void> InboxService::reload()
{
    QPointer<InboxService> self(this);
    const QString user = m_userKey;
    const InboxTokens gmail = co_await m_tokens.load(InboxProvider::gmail, user);
    if (!self)
        co_return;
    const InboxTokens outlook = co_await m_tokens.load(InboxProvider::outlook, user);
    if (!self || self->m_userKey != user)
        co_return;
    self->m_gmail = !gmail.accessToken.trimmed().isEmpty();
    self->m_outlook = !outlook.accessToken.trimmed().isEmpty();
    Q_EMIT self->stateChanged();
}

bool InboxService::isConnected(InboxProvider provider) const
{
    if (provider == InboxProvider::gmail)
        return m_gmail;
    if (provider == InboxProvider::outlook)
        return m_outlook;
    return false;
}

bool InboxService::connectProvider(InboxProvider provider)
{
    if (m_connecting)
        return false;
    m_connecting = provider;
    m_connectError.reset();
    Q_EMIT stateChanged();
    ProviderOAuthConfig config;
    try {
        config = m_configFor(provider);
    } catch (const InboxOAuthError &) {
        config.provider = provider; // no client ID: the flow says so
    }
    auto task = runConnect(QPointer<InboxService>(this), provider, std::move(config), m_userKey);
    Q_UNUSED(task)
    return true;
}

QCoro::Task<void> InboxService::runConnect(QPointer<InboxService> self, InboxProvider provider, ProviderOAuthConfig config,
                                           QString userKey)
{
    QString error;
    InboxTokens tokens;
    try {
        tokens = co_await InboxOAuth::runFlow(config, self->m_opener, self->m_sleeper, self->m_cancel);
    } catch (const InboxOAuthError &e) {
        error = e.errorDescription();
    } catch (const LoopbackCallbackServer::ServerError &e) {
        error = e.errorDescription();
    } catch (const NetworkError &e) {
        error = e.errorDescription();
    } catch (const CancellationError &) {
        co_return; // the service is going away
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (error.isEmpty()) {
        // Stored for the user who started it, even if the sheet was closed meanwhile.
        co_await self->m_tokens.save(tokens, provider, userKey);
        if (!self)
            co_return;
        if (self->m_userKey == userKey) {
            if (provider == InboxProvider::gmail)
                self->m_gmail = true;
            else if (provider == InboxProvider::outlook)
                self->m_outlook = true;
        }
    } else {
        qCInfo(lcApp).noquote() << "Inbox connect failed:" << InboxProviders::rawValue(provider) << error;
        self->m_connectError = error;
    }
    self->m_connecting.reset();
    Q_EMIT self->stateChanged();
    Q_EMIT self->connectFinished(provider, error);
}

QCoro::Task<void> InboxService::disconnectProvider(InboxProvider provider)
{
    QPointer<InboxService> self(this);
    const QString user = m_userKey;
    co_await m_tokens.save(InboxTokens{}, provider, user);
    if (!self || self->m_userKey != user)
        co_return;
    if (provider == InboxProvider::gmail)
        self->m_gmail = false;
    else if (provider == InboxProvider::outlook)
        self->m_outlook = false;
    Q_EMIT self->stateChanged();
}

bool InboxService::importLatest(std::optional<PersistentIdentifier> postingID, const WorkspaceScope &scope)
{
    if (m_syncing)
        return false;
    std::optional<InboxProvider> provider;
    if (m_gmail)
        provider = InboxProvider::gmail;
    else if (m_outlook)
        provider = InboxProvider::outlook;
    if (!provider)
        return false;
    m_syncing = true;
    Q_EMIT stateChanged();
    auto task = runImport(QPointer<InboxService>(this), *provider, postingID, scope, m_userKey);
    Q_UNUSED(task)
    return true;
}

QCoro::Task<void> InboxService::runImport(QPointer<InboxService> self, InboxProvider provider,
                                          std::optional<PersistentIdentifier> postingID, WorkspaceScope scope,
                                          QString userKey)
{
    InboxSyncRunResult result;
    result.provider = provider;
    std::unique_ptr<InboxMessageSource> source;
    try {
        InboxSourceOptions options;
        options.sleeper = self->m_sleeper;
        source = co_await self->m_tokens.makeSource(provider, userKey, options);
    } catch (const InboxSyncError &e) {
        result.failedCount = 1;
        result.failures.append(e.errorDescription());
    }
    if (!self)
        co_return;
    if (source) {
        result = co_await InboxImportRun::run(*source, InboxImportRun::kMessageLimit, postingID, self->m_context, scope);
        if (!self)
            co_return;
    }
    self->m_lastResult = result;
    self->m_syncing = false;
    Q_EMIT self->stateChanged();
    Q_EMIT self->importFinished(result);
}
