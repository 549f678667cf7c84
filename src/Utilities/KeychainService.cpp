// SPDX-License-Identifier: MIT
#include "Utilities/KeychainService.h"

#include "Utilities/Logging.h"

#include <QCoroSignal>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSettings>

#include <qt6keychain/keychain.h>

#include <algorithm>
#include <coroutine>
#include <memory>

VELQ_LOGGING_CATEGORY(lcKeychain, "keychain")

namespace {

QMutex g_memoryMutex;
// service + '\n' + account -> what this run holds in place of the keyring: a value it could
// not store, or nullopt for a deletion it could not make. This run only.
QHash<QString, std::optional<QString>> g_memory;

QString memoryKey(const QString &service, const QString &account)
{
    return service + QLatin1Char('\n') + account;
}

/// nullopt when the keyring holds the truth; else the memory copy (itself nullopt for a
/// refused deletion).
std::optional<std::optional<QString>> memoryEntry(const QString &service, const QString &account)
{
    const QMutexLocker lock(&g_memoryMutex);
    const auto it = g_memory.constFind(memoryKey(service, account));
    if (it == g_memory.constEnd())
        return std::nullopt;
    return *it;
}

/// Keeps @p value (nullopt: a refused deletion) in memory in place of the keyring's item.
void holdInMemory(const QString &service, const QString &account, const std::optional<QString> &value)
{
    {
        const QMutexLocker lock(&g_memoryMutex);
        g_memory.insert(memoryKey(service, account), value);
    }
    KeychainStatus::instance().setUsingMemoryFallback(true);
}

/// The keyring holds the account's truth again; the warning goes with the last memory copy.
void releaseMemory(const QString &service, const QString &account)
{
    bool anyLeft = false;
    {
        const QMutexLocker lock(&g_memoryMutex);
        g_memory.remove(memoryKey(service, account));
        anyLeft = !g_memory.isEmpty();
    }
    KeychainStatus::instance().setUsingMemoryFallback(anyLeft);
}

/// @brief Turns of the accounts: the reads and changes of one account run one after the
/// other, in the order they were asked for.
///
/// A sign-out deletes the session while the next sign-in may already be storing a new one.
/// A deletion checks afterwards that the keyring let the item go (a locked keyring deletes
/// nothing and says nothing); run beside a write of the same account, that check would find
/// the new item, take it for a refusal and hold a deletion in memory over the new value.
class AccountTurns : public QObject
{
    Q_OBJECT
public:
    static AccountTurns &instance()
    {
        static AccountTurns turns;
        return turns;
    }
    /// @return the ticket of the next turn of @p key.
    quint64 take(const QString &key) { return m_next[key]++; }
    [[nodiscard]] bool isTurn(const QString &key, quint64 ticket) const { return m_serving.value(key) == ticket; }
    /// Resumes @p waiter (from the event loop) once ticket @p ticket of @p key is served.
    void park(const QString &key, quint64 ticket, std::coroutine_handle<> waiter)
    {
        m_parked.insert({key, ticket}, waiter);
    }
    /// Ends the turn being served for @p key and wakes the one waiting for the next.
    void done(const QString &key)
    {
        quint64 &serving = m_serving[key];
        ++serving;
        const quint64 next = serving;
        if (serving == m_next.value(key)) {
            // Nobody waits: the account's counters go.
            m_serving.remove(key);
            m_next.remove(key);
        }
        // Each waiter is resumed exactly once, from the event loop and not from inside the
        // operation that ended, whose frame may be going away.
        if (const std::coroutine_handle<> waiter = m_parked.take({key, next}))
            QMetaObject::invokeMethod(this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

private:
    QHash<QString, quint64> m_next;
    QHash<QString, quint64> m_serving;
    QHash<std::pair<QString, quint64>, std::coroutine_handle<>> m_parked;
};

/// One account's turn, held from its start to the end of the operation that waited for it.
class AccountTurn
{
public:
    explicit AccountTurn(QString key)
        : m_key(std::move(key))
    {
    }
    ~AccountTurn() { AccountTurns::instance().done(m_key); }
    AccountTurn(const AccountTurn &) = delete;
    AccountTurn &operator=(const AccountTurn &) = delete;

private:
    QString m_key;
};

/// Waits until ticket @p ticket of @p key is served.
struct TurnAwaiter
{
    QString key;
    quint64 ticket;

    [[nodiscard]] bool await_ready() const { return AccountTurns::instance().isTurn(key, ticket); }
    void await_suspend(std::coroutine_handle<> waiter) const { AccountTurns::instance().park(key, ticket, waiter); }
    void await_resume() const {}
};

QCoro::Task<void> waitForTurn(QString key, quint64 ticket)
{
    TurnAwaiter turn{std::move(key), ticket};
    co_await turn;
}

template<typename Job>
std::unique_ptr<Job> makeJob(const QString &service, const QString &account)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

QCoro::Task<QKeychain::Error> run(QKeychain::Job *job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    co_return job->error();
}

/// Whether the Secret Service holds the item of @p service and @p account, locked or not,
/// by the attributes the keychain library gives every item it stores; nullopt when no
/// Secret Service answers.
QCoro::Task<std::optional<bool>> secretServiceHolds(QDBusConnection bus, QString service, QString account)
{
    static const bool registered = [] {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        return true;
    }();
    Q_UNUSED(registered)
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    const QMap<QString, QString> attributes{{QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")},
                                            {QStringLiteral("server"), service},
                                            {QStringLiteral("user"), account}};
    search << QVariant::fromValue(attributes);
    QDBusPendingCallWatcher watcher(bus.asyncCall(search, 20000));
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        co_return std::nullopt;
    // The unlocked items, then the locked ones.
    for (const QVariant &found : reply.arguments()) {
        if (!qdbus_cast<QList<QDBusObjectPath>>(found).isEmpty())
            co_return true;
    }
    co_return false;
}

/// Whether the Secret Service still holds the item of @p service and @p account, locked or
/// not. A locked keyring deletes nothing and reports no error, so a deletion is checked
/// here. False when no Secret Service answers (there is then nothing it could hold).
QCoro::Task<bool> isStillStored(QString service, QString account)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    co_return (co_await secretServiceHolds(bus, service, account)).value_or(false);
}

/// The names on the session bus, running (ListNames) or started on demand
/// (ListActivatableNames); empty when the bus does not answer.
QCoro::Task<QStringList> busNames(QDBusConnection bus, QString method)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, 5000));
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return QStringList();
    co_return reply.arguments().constFirst().toStringList();
}

/// Whether a read of the item can find anything, asked without the keychain library.
///
/// The library's first read loads the Secret Service's client library and its GLib
/// dependencies, some 15 ms of processor time, and a start without a stored session reads
/// before it can show the sign-in screen. False only when the answer is certain: there is
/// no session bus (no keyring can be reached at all), or the Secret Service answers that it
/// holds no such item, locked or not, and no KWallet (which the library prefers on KDE
/// desktops and which keeps its items elsewhere) runs or can be started. Any other answer
/// leaves the read to the library.
QCoro::Task<bool> mayHoldItem(QString service, QString account)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCWarning(lcKeychain, "KeychainService.get service=%s account=%s: no session bus, no keyring to read",
                  qPrintable(service), qPrintable(account));
        co_return false;
    }
    const std::optional<bool> held = co_await secretServiceHolds(bus, service, account);
    if (held != false)
        co_return true;
    const auto isWallet = [](const QString &name) { return name.startsWith(QLatin1String("org.kde.kwalletd")); };
    for (const char *method : {"ListNames", "ListActivatableNames"}) {
        const QStringList names = co_await busNames(bus, QString::fromLatin1(method));
        if (std::any_of(names.cbegin(), names.cend(), isWallet))
            co_return true;
    }
    co_return false;
}

} // namespace

QString keychainAccount(KeychainKey key)
{
    switch (key) {
    case KeychainKey::openAIAPIKey: return QStringLiteral("openai_api_key");
    case KeychainKey::geminiAPIKey: return QStringLiteral("gemini_api_key");
    case KeychainKey::gmailAccessToken: return QStringLiteral("gmail_access_token");
    case KeychainKey::outlookAccessToken: return QStringLiteral("outlook_access_token");
    }
    return {};
}

KeychainStatus &KeychainStatus::instance()
{
    static KeychainStatus status;
    return status;
}

void KeychainStatus::setUsingMemoryFallback(bool on)
{
    if (m_memory == on)
        return;
    m_memory = on;
    Q_EMIT usingMemoryFallbackChanged();
}

KeychainService::KeychainService(QString service)
    : m_service(std::move(service))
{
}

KeychainService &KeychainService::shared()
{
    static KeychainService instance(QStringLiteral("com.velq.ai.apikeys"));
    return instance;
}

QCoro::Task<std::optional<QString>> KeychainService::get(QString account) const
{
    const QString key = memoryKey(m_service, account);
    const quint64 ticket = AccountTurns::instance().take(key);
    co_await waitForTurn(key, ticket);
    const AccountTurn turn(key);
    // A memory copy exists only when the newest change of this run could not reach the keyring.
    if (auto held = memoryEntry(m_service, account))
        co_return *held;
    if (!co_await mayHoldItem(m_service, account))
        co_return std::nullopt;
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, account);
    const QKeychain::Error error = co_await run(job.get());
    if (error == QKeychain::NoError)
        co_return job->textData();
    if (error != QKeychain::EntryNotFound)
        qCWarning(lcKeychain, "KeychainService.get failed service=%s account=%s code=%d", qPrintable(m_service),
                  qPrintable(account), int(error));
    co_return std::nullopt;
}

QCoro::Task<bool> KeychainService::set(QString value, QString account) const
{
    const QString key = memoryKey(m_service, account);
    const quint64 ticket = AccountTurns::instance().take(key);
    co_await waitForTurn(key, ticket);
    const AccountTurn turn(key);
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, account);
    job->setTextData(value);
    const QKeychain::Error error = co_await run(job.get());
    if (error == QKeychain::NoError) {
        releaseMemory(m_service, account);
        co_return true;
    }
    qCWarning(lcKeychain, "KeychainService.set fallback=memory service=%s account=%s code=%d", qPrintable(m_service),
              qPrintable(account), int(error));
    holdInMemory(m_service, account, value);
    co_return false;
}

QCoro::Task<bool> KeychainService::remove(QString account) const
{
    const QString key = memoryKey(m_service, account);
    const quint64 ticket = AccountTurns::instance().take(key);
    co_await waitForTurn(key, ticket);
    const AccountTurn turn(key);
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, account);
    const QKeychain::Error error = co_await run(job.get());
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) {
        qCWarning(lcKeychain, "KeychainService.remove failed service=%s account=%s code=%d", qPrintable(m_service),
                  qPrintable(account), int(error));
        holdInMemory(m_service, account, std::nullopt);
        co_return false;
    }
    const bool kept = co_await isStillStored(m_service, account);
    if (kept) {
        qCWarning(lcKeychain, "KeychainService.remove refused (keyring locked?) service=%s account=%s",
                  qPrintable(m_service), qPrintable(account));
        holdInMemory(m_service, account, std::nullopt);
        co_return false;
    }
    releaseMemory(m_service, account);
    co_return true;
}

QCoro::Task<void> KeychainService::setOrDelete(QString value, KeychainKey key)
{
    if (value.isEmpty())
        co_await shared().remove(keychainAccount(key));
    else
        co_await shared().set(value, keychainAccount(key));
}

int KeychainService::purgeInsecureCopies(QSettings &settings)
{
    int removed = 0;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (key.startsWith(QLatin1String("velq.keychain-fallback."))) {
            settings.remove(key);
            ++removed;
        }
    }
    if (removed > 0) {
        settings.sync();
        qCInfo(lcKeychain, "KeychainService.purgeInsecureCopies removed=%d", removed);
    }
    return removed;
}

void KeychainService::forgetMemoryCopies()
{
    {
        const QMutexLocker lock(&g_memoryMutex);
        g_memory.clear();
    }
    KeychainStatus::instance().setUsingMemoryFallback(false);
}

#include "KeychainService.moc"
