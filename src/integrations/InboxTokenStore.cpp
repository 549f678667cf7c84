// SPDX-License-Identifier: MIT
#include "integrations/InboxTokenStore.h"

#include "Utilities/Json.h"
#include "Utilities/KeychainService.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QSettings>

namespace {

QString legacySettingsKey(InboxProvider provider)
{
    return QStringLiteral("velq.inbox.token.") + InboxProviders::rawValue(provider);
}

std::optional<QString> legacyKeychainAccount(InboxProvider provider)
{
    if (provider == InboxProvider::gmail)
        return keychainAccount(KeychainKey::gmailAccessToken);
    if (provider == InboxProvider::outlook)
        return keychainAccount(KeychainKey::outlookAccessToken);
    return std::nullopt;
}

QString encodeTokens(const InboxTokens &tokens)
{
    QJsonObject o{{QStringLiteral("accessToken"), tokens.accessToken}};
    if (tokens.refreshToken)
        o.insert(QStringLiteral("refreshToken"), *tokens.refreshToken);
    return QString::fromUtf8(Json::compact(o));
}

InboxTokens decodeTokens(const QString &stored)
{
    try {
        const QJsonObject o = Json::parseObject(stored.toUtf8());
        InboxTokens t;
        t.accessToken = Json::readOptionalString(o, QStringLiteral("accessToken")).value_or(QString()).trimmed();
        t.refreshToken = Json::readOptionalString(o, QStringLiteral("refreshToken"));
        return t;
    } catch (const Json::JsonError &) {
        return {};
    }
}

/// Renews the stored connection's access token and keeps what the provider sent back.
class StoredTokenRenewal final : public InboxTokenRenewal
{
public:
    StoredTokenRenewal(InboxTokenStore &store, ProviderOAuthConfig config, QString userKey, InboxTokens tokens,
                       Sleeper *sleeper)
        : m_store(store)
        , m_config(std::move(config))
        , m_userKey(std::move(userKey))
        , m_tokens(std::move(tokens))
        , m_sleeper(sleeper)
    {
    }

    QCoro::Task<QString> renewAccessToken() override
    {
        if (!m_tokens.refreshToken || m_tokens.refreshToken->isEmpty() || m_config.clientID.isEmpty())
            throw InboxOAuthError::reconnectRequired(m_config.provider);
        InboxTokens renewed;
        bool refused = false;
        try {
            renewed = co_await InboxOAuth::refresh(m_config, *m_tokens.refreshToken, m_sleeper);
        } catch (const InboxOAuthError &e) {
            // The provider turned the refresh token down (revoked, expired): only a new
            // connection helps. Anything else (its server failing) is reported as it is.
            if (e.kind() != InboxOAuthError::Kind::tokenExchangeFailed || e.httpStatus() < 400 || e.httpStatus() >= 500)
                throw;
            refused = true;
        }
        if (refused)
            throw InboxOAuthError::reconnectRequired(m_config.provider);
        m_tokens = renewed;
        co_await m_store.save(renewed, m_config.provider, m_userKey);
        co_return renewed.accessToken;
    }

private:
    InboxTokenStore &m_store;
    ProviderOAuthConfig m_config;
    QString m_userKey;
    InboxTokens m_tokens;
    Sleeper *m_sleeper;
};

} // namespace

InboxTokenStore::InboxTokenStore(KeychainService &keychain, QSettings &settings)
    : m_keychain(keychain)
    , m_settings(settings)
    , m_configFor([](InboxProvider p) { return ProviderOAuthConfig::forProvider(p); })
{
}

QString InboxTokenStore::account(InboxProvider provider, const QString &userKey)
{
    // The user's identifier can hold any character: the account name carries its digest.
    const QByteArray digest = QCryptographicHash::hash(userKey.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("inbox_") + InboxProviders::rawValue(provider) + QLatin1Char('_') + QString::fromLatin1(digest);
}

QCoro::Task<InboxTokens> InboxTokenStore::load(InboxProvider provider, QString userKey)
{
    if (userKey.isEmpty())
        co_return InboxTokens{};
    const std::optional<QString> stored = co_await m_keychain.get(account(provider, userKey));
    if (stored) {
        InboxTokens tokens = decodeTokens(*stored);
        if (!tokens.accessToken.isEmpty())
            co_return tokens;
    }
    InboxTokens moved = co_await migrateLegacy(provider, userKey);
    co_return moved;
}

QCoro::Task<InboxTokens> InboxTokenStore::migrateLegacy(InboxProvider provider, QString userKey)
{
    InboxTokens legacy;
    legacy.accessToken = m_settings.value(legacySettingsKey(provider)).toString().trimmed();
    const std::optional<QString> oldAccount = legacyKeychainAccount(provider);
    if (legacy.accessToken.isEmpty() && oldAccount)
        legacy.accessToken = (co_await m_keychain.get(*oldAccount)).value_or(QString()).trimmed();
    if (legacy.accessToken.isEmpty())
        co_return InboxTokens{};
    // Removed from the old places only once the keyring holds it, so a keyring that is not
    // there today loses nothing.
    if (co_await save(legacy, provider, userKey)) {
        forgetLegacy(provider);
        if (oldAccount)
            co_await m_keychain.remove(*oldAccount);
    }
    co_return legacy;
}

void InboxTokenStore::forgetLegacy(InboxProvider provider)
{
    if (!m_settings.contains(legacySettingsKey(provider)))
        return;
    m_settings.remove(legacySettingsKey(provider));
    m_settings.sync();
}

QCoro::Task<bool> InboxTokenStore::save(InboxTokens tokens, InboxProvider provider, QString userKey)
{
    if (userKey.isEmpty())
        co_return false;
    tokens.accessToken = tokens.accessToken.trimmed();
    if (tokens.refreshToken) {
        tokens.refreshToken = tokens.refreshToken->trimmed();
        if (tokens.refreshToken->isEmpty())
            tokens.refreshToken.reset();
    }
    const QString name = account(provider, userKey);
    if (tokens.accessToken.isEmpty()) {
        // A disconnect also forgets what an older version left behind: otherwise the next
        // load, finding nothing in the keyring (none running, or its deletion refused), moves
        // that old token in again and the mailbox shows connected once more.
        forgetLegacy(provider);
        if (const std::optional<QString> oldAccount = legacyKeychainAccount(provider))
            co_await m_keychain.remove(*oldAccount);
        const bool removed = co_await m_keychain.remove(name);
        co_return removed;
    }
    const bool stored = co_await m_keychain.set(encodeTokens(tokens), name);
    co_return stored;
}

QCoro::Task<std::unique_ptr<InboxMessageSource>> InboxTokenStore::makeSource(InboxProvider provider, QString userKey,
                                                                             InboxSourceOptions options)
{
    if (!InboxProviders::canConnect(provider))
        throw InboxSyncError::missingAccessToken(provider);
    const InboxTokens tokens = co_await load(provider, userKey);
    if (tokens.accessToken.isEmpty())
        throw InboxSyncError::missingAccessToken(provider);
    ProviderOAuthConfig config;
    try {
        config = m_configFor(provider);
    } catch (const InboxOAuthError &) {
        config.provider = provider; // no client configured: a refused token means reconnecting
    }
    options.renewal = std::make_shared<StoredTokenRenewal>(*this, config, userKey, tokens, options.sleeper);
    co_return makeInboxMessageSource(provider, tokens.accessToken, options);
}
