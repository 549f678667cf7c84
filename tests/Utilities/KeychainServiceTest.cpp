// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "PrivateKeyring.h"
#include "Utilities/KeychainService.h"

#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::awaitTask;

namespace {

bool expectNoKeyring()
{
    return qEnvironmentVariableIsSet("VELQ_EXPECT_NO_KEYRING");
}

/// Every file under @p dir that contains @p needle.
QStringList filesContaining(const QString &dir, const QByteArray &needle)
{
    QStringList hits;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle))
            hits.append(f.fileName());
    }
    return hits;
}

/// Whether the Secret Service's client library is loaded into this process.
bool secretClientLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libsecret-1");
}

QString uniqueService()
{
    return QStringLiteral("com.velq.ai.test.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
}

} // namespace

// These run inside scripts/test's D-Bus session with an unlocked gnome-keyring-daemon.
TEST(KeychainWithKeyring, RoundTripOverwriteAndRemove)
{
    if (expectNoKeyring())
        GTEST_SKIP() << "run without a keyring";
    const KeychainService keychain(uniqueService());
    const KeychainService other(uniqueService());
    const QString canary = QString::fromUtf8("tok-CANARY-ключ-") + QUuid::createUuid().toString(QUuid::Id128);

    EXPECT_FALSE(awaitTask(keychain.get(QStringLiteral("access_token"))).has_value());
    awaitTask(keychain.set(canary, QStringLiteral("access_token")));
    EXPECT_EQ(awaitTask(keychain.get(QStringLiteral("access_token"))), canary);
    EXPECT_FALSE(awaitTask(other.get(QStringLiteral("access_token"))).has_value()); // services are apart
    EXPECT_FALSE(awaitTask(keychain.get(QStringLiteral("refresh_token"))).has_value()); // so are accounts

    awaitTask(keychain.set(QStringLiteral("second"), QStringLiteral("access_token")));
    EXPECT_EQ(awaitTask(keychain.get(QStringLiteral("access_token"))), QStringLiteral("second"));

    awaitTask(keychain.remove(QStringLiteral("access_token")));
    EXPECT_FALSE(awaitTask(keychain.get(QStringLiteral("access_token"))).has_value());
    awaitTask(keychain.remove(QStringLiteral("access_token"))); // removing nothing is fine
    EXPECT_FALSE(KeychainStatus::instance().usingMemoryFallback());

    // The secret never reached a settings or data file in the clear.
    EXPECT_TRUE(filesContaining(QDir::homePath() + QStringLiteral("/.config"), canary.toUtf8()).isEmpty());
}

// A start without a stored session reads the keyring before it can show the sign-in
// screen: that read must not pay for loading the Secret Service's client library, and a
// stored item must still be found. CTest runs each suite in a process of its own.
TEST(KeychainLookup, AnItemTheKeyringLacksIsAnsweredWithoutLoadingItsClientLibrary)
{
    if (expectNoKeyring())
        GTEST_SKIP() << "run without a keyring";
    ASSERT_FALSE(secretClientLoaded()) << "run this suite in a process of its own, as CTest does";
    const KeychainService keychain(uniqueService());
    EXPECT_FALSE(awaitTask(keychain.get(QStringLiteral("access_token"))).has_value());
    EXPECT_FALSE(secretClientLoaded());

    awaitTask(keychain.set(QStringLiteral("stored"), QStringLiteral("access_token")));
    KeychainService::forgetMemoryCopies();
    EXPECT_EQ(awaitTask(keychain.get(QStringLiteral("access_token"))), QStringLiteral("stored"));
    awaitTask(keychain.remove(QStringLiteral("access_token")));
}

// A sign-out deletes the session while the next sign-in may already be storing a new one:
// the changes of one account take effect in the order they were asked for, and a deletion
// asked before a write never takes the written value with it.
TEST(KeychainWithKeyring, ChangesOfOneAccountTakeEffectInTheOrderAsked)
{
    if (expectNoKeyring())
        GTEST_SKIP() << "run without a keyring";
    const KeychainService keychain(uniqueService());
    const QString account = QStringLiteral("access_token");
    for (int round = 0; round < 10; ++round) {
        const QString first = QStringLiteral("first-%1").arg(round);
        const QString next = QStringLiteral("next-%1").arg(round);
        awaitTask(keychain.set(first, account));
        // Asked one after the other, none awaited before the next is asked.
        QCoro::Task<bool> removal = keychain.remove(account);
        QCoro::Task<bool> write = keychain.set(next, account);
        QCoro::Task<std::optional<QString>> read = keychain.get(account);
        EXPECT_TRUE(awaitTask(std::move(removal))) << "round " << round;
        EXPECT_TRUE(awaitTask(std::move(write))) << "round " << round;
        EXPECT_EQ(awaitTask(std::move(read)), next) << "round " << round;
        KeychainService::forgetMemoryCopies();
        EXPECT_EQ(awaitTask(keychain.get(account)), next) << "round " << round << ": the keyring itself";
        // And the other way round: a write, then a deletion.
        QCoro::Task<bool> again = keychain.set(first, account);
        QCoro::Task<bool> gone = keychain.remove(account);
        EXPECT_TRUE(awaitTask(std::move(again)));
        EXPECT_TRUE(awaitTask(std::move(gone)));
        EXPECT_FALSE(awaitTask(keychain.get(account)).has_value()) << "round " << round;
    }
    EXPECT_FALSE(KeychainStatus::instance().usingMemoryFallback());
}

TEST(KeychainWithKeyring, SetOrDeleteOnTheSharedStore)
{
    if (expectNoKeyring())
        GTEST_SKIP() << "run without a keyring";
    awaitTask(KeychainService::setOrDelete(QStringLiteral("gmail-token"), KeychainKey::gmailAccessToken));
    EXPECT_EQ(awaitTask(KeychainService::shared().get(QStringLiteral("gmail_access_token"))), QStringLiteral("gmail-token"));
    awaitTask(KeychainService::setOrDelete(QString(), KeychainKey::gmailAccessToken));
    EXPECT_FALSE(awaitTask(KeychainService::shared().get(QStringLiteral("gmail_access_token"))).has_value());
}

// Run by CTest a second time with the session bus pointing nowhere (see tests/CMakeLists.txt).
TEST(KeychainWithoutKeyring, KeepsSecretsInMemoryAndSaysSo)
{
    if (!expectNoKeyring())
        GTEST_SKIP() << "needs a process without a keyring";
    const KeychainService keychain(uniqueService());
    const QByteArray canary = "CANARY-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    EXPECT_FALSE(KeychainStatus::instance().usingMemoryFallback());
    // Without a session bus no keyring can hold anything: the read says so without the
    // Secret Service's client library.
    EXPECT_FALSE(awaitTask(keychain.get(QStringLiteral("access_token"))).has_value());
    EXPECT_FALSE(secretClientLoaded());

    awaitTask(keychain.set(QString::fromLatin1(canary), QStringLiteral("access_token")));
    EXPECT_TRUE(KeychainStatus::instance().usingMemoryFallback());
    EXPECT_EQ(awaitTask(keychain.get(QStringLiteral("access_token"))), QString::fromLatin1(canary));

    QSettings().sync();
    EXPECT_TRUE(filesContaining(QDir::homePath(), canary).isEmpty()) << "a secret was written to disk";

    awaitTask(keychain.remove(QStringLiteral("access_token")));
    EXPECT_FALSE(awaitTask(keychain.get(QStringLiteral("access_token"))).has_value());
}

// Run by CTest once more in a D-Bus session of its own, whose keyring the test locks.
TEST(KeychainRefusingKeyring, TheMemoryWarningLastsExactlyWhileAChangeIsHeldInMemory)
{
    namespace Keyring = TestSupport::PrivateKeyring;
    if (!Keyring::isAvailable())
        GTEST_SKIP() << "needs a keyring of its own (private_keyring.sh)";
    const KeychainStatus &status = KeychainStatus::instance();
    const KeychainService keychain(uniqueService());
    const auto get = [&](const char *account) { return awaitTask(keychain.get(QString::fromLatin1(account))); };
    const auto set = [&](const char *value, const char *account) {
        return awaitTask(keychain.set(QString::fromLatin1(value), QString::fromLatin1(account)));
    };
    const auto remove = [&](const char *account) { return awaitTask(keychain.remove(QString::fromLatin1(account))); };

    EXPECT_TRUE(set("old", "access_token"));
    EXPECT_FALSE(status.usingMemoryFallback());
    {
        const Keyring::Unlocker unlocker;
        ASSERT_TRUE(Keyring::lock());
        EXPECT_FALSE(set("newer", "access_token")) << "a locked keyring takes nothing";
        EXPECT_FALSE(set("held", "refresh_token"));
        EXPECT_TRUE(status.usingMemoryFallback());
        EXPECT_EQ(get("access_token"), QStringLiteral("newer"));
        EXPECT_FALSE(remove("access_token")) << "nor deletes anything";
        EXPECT_FALSE(get("access_token").has_value());
        ASSERT_TRUE(Keyring::unlock());
    }
    // The keyring works again and still holds "old"; this run keeps reading what it was told.
    EXPECT_FALSE(get("access_token").has_value()) << "a refused deletion is not undone by the keyring";
    EXPECT_TRUE(set("stored", "refresh_token"));
    EXPECT_TRUE(status.usingMemoryFallback()) << "the deletion of access_token is still held in memory";
    EXPECT_TRUE(remove("access_token"));
    EXPECT_FALSE(status.usingMemoryFallback()) << "every change reached the keyring";

    // What a later launch reads is what the keyring holds.
    KeychainService::forgetMemoryCopies();
    EXPECT_EQ(get("refresh_token"), QStringLiteral("stored"));
    EXPECT_FALSE(get("access_token").has_value());
    remove("refresh_token");
}

TEST(KeychainService, PurgesPlainTextCopiesLeftInSettings)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("velq.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("velq.keychain-fallback.com.velq.ai.app.auth.v2.access_token"), QStringLiteral("t"));
    settings.setValue(QStringLiteral("velq.keychain-fallback.com.velq.ai.apikeys.gmail_access_token"), QStringLiteral("g"));
    settings.setValue(QStringLiteral("AppLanguage"), QStringLiteral("ru"));
    EXPECT_EQ(KeychainService::purgeInsecureCopies(settings), 2);
    EXPECT_EQ(settings.allKeys(), QStringList{QStringLiteral("AppLanguage")});
    QFile file(settings.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("keychain-fallback"));
}
