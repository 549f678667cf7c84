// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class QSettings;

/// Fixed accounts of the shared key store.
enum class KeychainKey {
    openAIAPIKey,       ///< "openai_api_key"
    geminiAPIKey,       ///< "gemini_api_key"
    gmailAccessToken,   ///< "gmail_access_token"
    outlookAccessToken, ///< "outlook_access_token"
};
[[nodiscard]] QString keychainAccount(KeychainKey key);

/// @brief Announces when secrets can only be kept in memory for this run: true while a
/// write or a deletion the keyring refused is held in memory, false again once later ones
/// reached the keyring.
class KeychainStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool usingMemoryFallback READ usingMemoryFallback NOTIFY usingMemoryFallbackChanged)
public:
    [[nodiscard]] static KeychainStatus &instance();
    [[nodiscard]] bool usingMemoryFallback() const { return m_memory; }
    void setUsingMemoryFallback(bool on);

Q_SIGNALS:
    void usingMemoryFallbackChanged();

private:
    bool m_memory = false;
};

/// @brief Short secrets (tokens, keys) in the user's keyring through the Secret Service.
///
/// One instance per service name, one item per account, the value as UTF-8 text. When the
/// keyring cannot be written (none running, locked, refused) the value is kept in this
/// process's memory only, until a later write of the account reaches the keyring or the run
/// ends, and KeychainStatus says so: a secret is never written to a file in the clear. A
/// deletion the keyring refuses is remembered the same way, so that this run never reads
/// the old value back. Operations never throw.
class KeychainService
{
public:
    explicit KeychainService(QString service);

    /// The instance for the service "com.velq.ai.apikeys".
    [[nodiscard]] static KeychainService &shared();
    [[nodiscard]] QString service() const { return m_service; }

    /// @return the stored text, or nullopt when there is none (or it cannot be read).
    QCoro::Task<std::optional<QString>> get(QString account) const;
    /// Stores @p value; falls back to memory when the keyring refuses it.
    /// @return whether the value reached the keyring (false: memory only, lost at exit).
    QCoro::Task<bool> set(QString value, QString account) const;
    /// Deletes the account's item and any memory copy; a missing item is no error.
    /// @return whether the keyring holds no item for the account any more (false: it refused
    /// the deletion and may still hold the old value at the next launch).
    QCoro::Task<bool> remove(QString account) const;

    /// Stores a non-empty @p value for @p key in the shared instance, or deletes the item.
    static QCoro::Task<void> setOrDelete(QString value, KeychainKey key);

    /// Removes plain-text copies of secrets that older versions kept in the settings
    /// ("velq.keychain-fallback.*"). @return how many were removed.
    static int purgeInsecureCopies(QSettings &settings);

    /// Forgets every value and deletion held in memory, as a new process starts (tests of a
    /// later launch).
    static void forgetMemoryCopies();

private:
    QString m_service;
};
