// SPDX-License-Identifier: MIT
#include "Utilities/KeychainService.h"

#include "Utilities/Logging.h"

#include <QCoroSignal>
#include <QHash>
#include <QMutex>
#include <QSettings>

#include <qt6keychain/keychain.h>

#include <memory>

VELQ_LOGGING_CATEGORY(lcKeychain, "keychain")

namespace {

QMutex g_memoryMutex;
QHash<QString, QString> g_memory; // service + '\n' + account -> value, this run only

QString memoryKey(const QString &service, const QString &account)
{
    return service + QLatin1Char('\n') + account;
}

std::optional<QString> memoryValue(const QString &service, const QString &account)
{
    const QMutexLocker lock(&g_memoryMutex);
    const auto it = g_memory.constFind(memoryKey(service, account));
    if (it == g_memory.constEnd())
        return std::nullopt;
    return *it;
}

void setMemoryValue(const QString &service, const QString &account, const std::optional<QString> &value)
{
    const QMutexLocker lock(&g_memoryMutex);
    if (value)
        g_memory.insert(memoryKey(service, account), *value);
    else
        g_memory.remove(memoryKey(service, account));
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
    // A memory copy exists only when the newest write of this run could not reach the keyring.
    if (auto value = memoryValue(m_service, account))
        co_return value;
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, account);
    const QKeychain::Error error = co_await run(job.get());
    if (error == QKeychain::NoError)
        co_return job->textData();
    if (error != QKeychain::EntryNotFound)
        qCWarning(lcKeychain, "KeychainService.get failed service=%s account=%s code=%d", qPrintable(m_service),
                  qPrintable(account), int(error));
    co_return std::nullopt;
}

QCoro::Task<void> KeychainService::set(QString value, QString account) const
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, account);
    job->setTextData(value);
    const QKeychain::Error error = co_await run(job.get());
    if (error == QKeychain::NoError) {
        setMemoryValue(m_service, account, std::nullopt);
        co_return;
    }
    qCWarning(lcKeychain, "KeychainService.set fallback=memory service=%s account=%s code=%d", qPrintable(m_service),
              qPrintable(account), int(error));
    setMemoryValue(m_service, account, value);
    KeychainStatus::instance().setUsingMemoryFallback(true);
}

QCoro::Task<void> KeychainService::remove(QString account) const
{
    setMemoryValue(m_service, account, std::nullopt);
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, account);
    const QKeychain::Error error = co_await run(job.get());
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        qCWarning(lcKeychain, "KeychainService.remove failed service=%s account=%s code=%d", qPrintable(m_service),
                  qPrintable(account), int(error));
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
