// SPDX-License-Identifier: MIT
#pragma once

// A signed-in user's mailboxes on the providers' loopback fakes, a keyring of the test's own
// and a real store: what the inbox service and the import sheet run against.
#include "../ai/ScoringFixture.h"
#include "../auth/HeadlessBrowser.h"
#include "AwaitTask.h"
#include "FakeMailProviders.h"
#include "integrations/InboxService.h"
#include "platform/core/UrlOpener.h"
#include "Utilities/KeychainService.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QUuid>

#include <gtest/gtest.h>

namespace InboxTesting {

using TestSupport::awaitTask;

/// A browser that opens nothing: the sign-in waits until the test answers it.
class HeldBrowser final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

class InboxFixture : public ScoringFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("VELQ_EXPECT_NO_KEYRING"))
            GTEST_SKIP() << "run without a keyring";
        ScoringFixture::SetUp();
        ASSERT_TRUE(server.listen());
        qputenv("VELQ_TEST_GMAIL_BASE_URL", server.baseUrl().toEncoded());
        qputenv("VELQ_TEST_MICROSOFT_GRAPH_BASE_URL", server.baseUrl().toEncoded());
        service = makeService(&follower);
    }
    void TearDown() override
    {
        service.reset();
        if (settings) {
            awaitTask(tokens.save({}, InboxProvider::gmail, user));
            awaitTask(tokens.save({}, InboxProvider::outlook, user));
        }
        ScoringFixture::TearDown();
    }
    std::unique_ptr<InboxService> makeService(UrlOpener *opener)
    {
        auto s = std::make_unique<InboxService>(tokens, context(), opener);
        s->setConfigFactory([this](InboxProvider p) {
            ProviderOAuthConfig c;
            c.provider = p;
            c.clientID = QStringLiteral("client");
            const bool gmail = p == InboxProvider::gmail;
            c.authorizationEndpoint = server.baseUrl().resolved(QUrl(gmail ? QStringLiteral("/g/auth") : QStringLiteral("/m/auth")));
            c.tokenEndpoint = server.baseUrl().resolved(QUrl(gmail ? QStringLiteral("/g/token") : QStringLiteral("/m/token")));
            c.callbackHost = QStringLiteral("127.0.0.1");
            c.redirectURI = QStringLiteral("http://127.0.0.1:0/inbox/callback");
            c.scope = QStringLiteral("mail");
            return c;
        });
        s->setUserKey(user);
        return s;
    }
    bool connectAndWait(InboxProvider p)
    {
        if (!service->connectProvider(p))
            return false;
        return TestSupport::waitUntil([&] { return !service->connectingProvider(); }, 30000);
    }
    InboxSyncRunResult importAndWait(JobPosting *role)
    {
        EXPECT_TRUE(service->importLatest(role->persistentModelID(), {}));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !service->isSyncing(); }, 30000));
        return service->lastResult().value_or(InboxSyncRunResult{});
    }

    FakeHttpServer server;
    FakeMailOAuth google{&server, QStringLiteral("/g/auth"), QStringLiteral("/g/token"), QStringLiteral("client"), {}};
    FakeMailOAuth microsoft{&server, QStringLiteral("/m/auth"), QStringLiteral("/m/token"), QStringLiteral("client"), {}};
    FakeGmail gmail{&server, [this](const QString &t) { return google.acceptsAccessToken(t); }};
    FakeGraphMail graph{&server, [this](const QString &t) { return microsoft.acceptsAccessToken(t); }};
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings =
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("velq.ini")), QSettings::IniFormat);
    KeychainService keychain{QStringLiteral("com.velq.ai.test.%1").arg(QUuid::createUuid().toString(QUuid::Id128))};
    InboxTokenStore tokens{keychain, *settings};
    const QString user = QStringLiteral("user_ada");
    TestSupport::RedirectFollower follower{[](const QUrl &) {}};
    std::unique_ptr<InboxService> service;
};

} // namespace InboxTesting
