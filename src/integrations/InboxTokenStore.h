// SPDX-License-Identifier: MIT
#pragma once

#include "integrations/InboxMessageSource.h"
#include "integrations/InboxOAuth.h"
#include "integrations/InboxProvider.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class KeychainService;
class QSettings;

/// @brief The mailbox connections of each signed-in user, kept in the user's keyring only.
///
/// One keyring item per user and provider holds the access token and the refresh token.
/// Nothing goes into the settings file: a token an older version left there (or in the
/// keyring under the old account shared by every user) is moved to the signed-in user's
/// item the first time it is read, and removed once the keyring holds it.
class InboxTokenStore
{
public:
    /// @param keychain the key store (the shared "com.velq.ai.apikeys" one in the app)
    /// @param settings where older versions kept tokens in the clear (only read and cleaned)
    InboxTokenStore(KeychainService &keychain, QSettings &settings);

    /// The keyring account of @p provider for the user @p userKey.
    [[nodiscard]] static QString account(InboxProvider provider, const QString &userKey);

    /// The stored connection; an empty access token when there is none or nobody is signed in.
    QCoro::Task<InboxTokens> load(InboxProvider provider, QString userKey);
    /// Stores @p tokens (trimmed), or removes the connection when the access token is blank,
    /// together with any token an older version kept for the provider. Nothing is stored or
    /// removed without a user. @return whether the keyring took it (false: kept in
    /// memory for this run only, or no user).
    QCoro::Task<bool> save(InboxTokens tokens, InboxProvider provider, QString userKey);

    /// A source over the stored connection, which renews its access token once per call when
    /// the provider refuses it and stores the renewed tokens.
    /// @throws InboxSyncError::missingAccessToken (no connection, or a provider that cannot be read)
    QCoro::Task<std::unique_ptr<InboxMessageSource>> makeSource(InboxProvider provider, QString userKey,
                                                                InboxSourceOptions options = {});

    /// The configuration renewals use (the process's own by default; tests point it at fakes).
    void setConfigFactory(std::function<ProviderOAuthConfig(InboxProvider)> factory) { m_configFor = std::move(factory); }

private:
    QCoro::Task<InboxTokens> migrateLegacy(InboxProvider provider, QString userKey);
    /// Removes the token an older version kept in the settings file for @p provider.
    void forgetLegacy(InboxProvider provider);

    KeychainService &m_keychain;
    QSettings &m_settings;
    std::function<ProviderOAuthConfig(InboxProvider)> m_configFor;
};
