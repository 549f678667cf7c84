// SPDX-License-Identifier: MIT
#pragma once

#include "AwaitTask.h"
#include "platform/core/HttpClient.h"
#include "platform/core/UrlOpener.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace TestSupport {

/// @brief The user's browser, for real: headless Chromium loads each URL it is asked to
/// open, follows the provider's redirect into our listener and runs its pages' scripts.
class HeadlessBrowser final : public UrlOpener
{
public:
    [[nodiscard]] static QString executable() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

    ~HeadlessBrowser() override
    {
        for (auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    /// The next @p count requests to open a URL are refused, as a desktop without a browser would.
    void refuseNext(int count) { m_refusals = count; }
    [[nodiscard]] int opened() const { return static_cast<int>(m_processes.size()); }
    /// The last page's DOM as Chromium printed it, once it has finished.
    [[nodiscard]] QByteArray lastPage() const
    {
        return m_processes.empty() ? QByteArray() : m_processes.back()->readAllStandardOutput();
    }
    /// Runs the event loop (our listeners live in it) until every browser has finished.
    bool waitAllFinished(int guardMs = 60000)
    {
        return waitUntil(
            [this] {
                for (const auto &p : m_processes) {
                    if (p->state() != QProcess::NotRunning)
                        return false;
                }
                return true;
            },
            guardMs);
    }

    bool openUrl(const QUrl &url) override
    {
        if (m_refusals > 0) {
            --m_refusals;
            return false;
        }
        auto process = std::make_unique<QProcess>();
        process->setProgram(executable());
        process->setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                               QStringLiteral("--no-first-run"), QStringLiteral("--disable-extensions"),
                               QStringLiteral("--disable-background-networking"),
                               QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("--dump-dom"),
                               url.toString(QUrl::FullyEncoded)});
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start();
        m_processes.push_back(std::move(process));
        return true;
    }

private:
    QTemporaryDir m_profile;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    int m_refusals = 0;
};

/// @brief A browser stand-in over HTTP: it requests the URL, follows http redirects, and
/// hands a redirect to the app's own scheme to @p onAppUrl, as the desktop would.
class RedirectFollower final : public UrlOpener
{
public:
    explicit RedirectFollower(std::function<void(const QUrl &)> onAppUrl)
        : m_onAppUrl(std::move(onAppUrl))
    {
    }
    bool openUrl(const QUrl &url) override
    {
        auto run = follow(url, m_onAppUrl, m_pending);
        Q_UNUSED(run)
        return true;
    }
    [[nodiscard]] bool idle() const { return *m_pending == 0; }

private:
    static QCoro::Task<void> follow(QUrl url, std::function<void(const QUrl &)> onAppUrl, std::shared_ptr<int> pending)
    {
        ++*pending;
        for (int hop = 0; hop < 5 && url.scheme() == QLatin1String("http"); ++hop) {
            QNetworkRequest request(url);
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            const HttpResponse reply = co_await HttpClient::send(request, "GET", {}, std::chrono::seconds(20));
            if (reply.status < 300 || reply.status >= 400)
                break;
            url = url.resolved(QUrl::fromEncoded(reply.header("Location")));
        }
        if (url.scheme() != QLatin1String("http"))
            onAppUrl(url);
        --*pending;
    }

    std::function<void(const QUrl &)> m_onAppUrl;
    std::shared_ptr<int> m_pending = std::make_shared<int>(0);
};

} // namespace TestSupport
