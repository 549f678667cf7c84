// SPDX-License-Identifier: MIT
// An import run over a (fake) mailbox into a real store file, and where mailbox connections
// are kept: the keyring only, per user, never the settings file or the log.
#include "../ai/ScoringFixture.h"
#include "AwaitTask.h"
#include "FakeMailProviders.h"
#include "integrations/InboxImportRun.h"
#include "integrations/InboxTokenStore.h"
#include "model/Organization.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "Utilities/KeychainService.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace InboxImportRunTestFile {

using TestSupport::awaitTask;

namespace {

bool noKeyring()
{
    return qEnvironmentVariableIsSet("VELQ_EXPECT_NO_KEYRING");
}

QString uniqueService()
{
    return QStringLiteral("com.velq.ai.test.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
}

/// Everything the log receives while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &msg) { s_lines.append(msg); });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    [[nodiscard]] QString text() const { return s_lines.join(QLatin1Char('\n')); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

class InboxRun : public ScoringFixture
{
protected:
    void SetUp() override
    {
        ScoringFixture::SetUp();
        ASSERT_TRUE(server.listen());
        qputenv("VELQ_TEST_GMAIL_BASE_URL", server.baseUrl().toEncoded());
    }
    qsizetype stored(const char *sql)
    {
        context().save();
        SqliteConnection reader(storePath());
        SqliteStatement count(reader, QString::fromUtf8(sql));
        return count.step() ? count.columnInt(0) : -1;
    }
    FakeHttpServer server;
    FakeGmail gmail{&server, [](const QString &t) { return t == QLatin1String("good"); }};
};

} // namespace

TEST_F(InboxRun, ThreeMessagesImportOneRefreshOneAndFailOne)
{
    JobPosting *role = newRole({QStringLiteral("docker")});
    using G = FakeGmail;
    gmail.addMessage(G::message(QStringLiteral("1"), QStringLiteral("Ada Park <ada@example.com>"),
                                QStringLiteral("Application for Platform Engineer"),
                                G::part(QStringLiteral("text/plain"), "I use Docker daily.")));
    gmail.addMessage(G::message(QStringLiteral("2"), QStringLiteral("Ada Park <ada@example.com>"), QStringLiteral("Update"),
                                G::part(QStringLiteral("text/plain"), "Now with Kubernetes too.")));
    QJsonObject blank{{"id", "3"}, {"payload", QJsonObject{{"headers", QJsonArray{}}}}};
    gmail.addMessage(blank);

    auto source = makeInboxMessageSource(InboxProvider::gmail, QStringLiteral("good"));
    const InboxSyncRunResult r =
        awaitTask(InboxImportRun::run(*source, InboxImportRun::kMessageLimit, role->persistentModelID(), context(), {}));
    EXPECT_EQ(r.scannedCount, 3);
    EXPECT_EQ(r.importedCount, 1);
    EXPECT_EQ(r.refreshedCount, 1);
    EXPECT_EQ(r.failedCount, 1);
    EXPECT_EQ(r.summary(), QStringLiteral("Scanned 3 \u00B7 imported 1 \u00B7 updated 1 \u00B7 failed 1"));
    EXPECT_EQ(r.failures, QStringList{QStringLiteral("(no subject): Add at least one email field before importing.")});
    EXPECT_EQ(stored("SELECT COUNT(*) FROM Candidate"), 1);
    EXPECT_EQ(server.requests().at(0).query.queryItemValue(QStringLiteral("maxResults")), QStringLiteral("20"));
}

TEST_F(InboxRun, AMailboxThatCannotBeReadIsOneFailureLine)
{
    JobPosting *role = newRole({QStringLiteral("docker")});
    server.route("GET", QStringLiteral("/gmail/v1/users/me/messages"), FakeReply::text("backend error", 500));
    auto source = makeInboxMessageSource(InboxProvider::gmail, QStringLiteral("good"));
    const InboxSyncRunResult r = awaitTask(InboxImportRun::run(*source, 0, role->persistentModelID(), context(), {}));
    EXPECT_EQ(r.scannedCount, 0);
    EXPECT_EQ(r.failedCount, 1);
    EXPECT_EQ(r.failures, QStringList{QStringLiteral("Gmail sync failed: backend error")});
    EXPECT_EQ(r.summary(), QStringLiteral("No recent messages found."));
    EXPECT_EQ(server.requests().at(0).query.queryItemValue(QStringLiteral("maxResults")), QStringLiteral("1"));

    InboxSyncRunResult two;
    two.scannedCount = 2;
    two.importedCount = 2;
    EXPECT_EQ(two.summary(), QStringLiteral("Scanned 2 \u00B7 imported 2 \u00B7 updated 0"));
}

TEST_F(InboxRun, ARoleDeletedDuringTheReadGetsNothing)
{
    JobPosting *role = newRole({QStringLiteral("docker")});
    gmail.addMessage(FakeGmail::message(QStringLiteral("1"), QStringLiteral("ada@example.com"), QStringLiteral("Hi"),
                                        FakeGmail::part(QStringLiteral("text/plain"), "Docker")));
    auto source = makeInboxMessageSource(InboxProvider::gmail, QStringLiteral("good"));
    const PersistentIdentifier id = role->persistentModelID();
    context().save();
    const QMetaObject::Connection deleteOnRequest =
        QObject::connect(&server, &FakeHttpServer::requestReceived, &server, [&] {
            if (JobPosting *p = context().model<JobPosting>(id.rowId))
                context().deleteRecord(p);
        });
    const InboxSyncRunResult r = awaitTask(InboxImportRun::run(*source, 20, id, context(), {}));
    QObject::disconnect(deleteOnRequest);
    EXPECT_EQ(r.importedCount, 0);
    EXPECT_EQ(r.failedCount, 1);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM Candidate"), 0);
}

TEST_F(InboxRun, EachMessageIsImportedBeforeTheNextIsFetched)
{
    // The run holds one message at a time: when a message is asked for, every message
    // before it is already in the store.
    JobPosting *role = newRole({QStringLiteral("docker")});
    for (int n = 1; n <= 3; ++n) {
        gmail.addMessage(FakeGmail::message(QString::number(n), QStringLiteral("applicant%1@example.com").arg(n),
                                            QStringLiteral("Application %1").arg(n),
                                            FakeGmail::part(QStringLiteral("text/plain"), "I use Docker daily.")));
    }
    QList<qsizetype> storedWhenAsked;
    const QMetaObject::Connection watch =
        QObject::connect(&server, &FakeHttpServer::requestReceived, &server, [&](const RecordedRequest &r) {
            if (r.path.startsWith(QStringLiteral("/gmail/v1/users/me/messages/")))
                storedWhenAsked.append(context().fetch<Candidate>().size());
        });
    auto source = makeInboxMessageSource(InboxProvider::gmail, QStringLiteral("good"));
    const InboxSyncRunResult r = awaitTask(InboxImportRun::run(*source, 20, role->persistentModelID(), context(), {}));
    QObject::disconnect(watch);
    EXPECT_EQ(r.importedCount, 3);
    EXPECT_EQ(storedWhenAsked, (QList<qsizetype>{0, 1, 2}));
}

TEST_F(InboxRun, TheApplicantIsFoundAsTheStoreStandsWhenItsMessageComes)
{
    // An address changed or a candidate deleted while the run goes is seen by the messages
    // that come after.
    JobPosting *role = newRole({QStringLiteral("docker")});
    Candidate *renamed = newCandidate(role);
    renamed->setEmail(QStringLiteral("old@example.com"));
    Candidate *leaving = newCandidate(role);
    leaving->setEmail(QStringLiteral("Bo@Example.com"));
    context().save();
    const qint64 leavingRow = leaving->persistentModelID().rowId;
    const auto add = [&](const char *id, const char *from) {
        gmail.addMessage(FakeGmail::message(QString::fromLatin1(id), QString::fromLatin1(from), QStringLiteral("Hi"),
                                            FakeGmail::part(QStringLiteral("text/plain"), "Docker")));
    };
    add("1", "Carol <carol@example.com>");
    add("2", "bo@example.com");
    add("3", "ada@example.com");
    const QMetaObject::Connection meanwhile =
        QObject::connect(&server, &FakeHttpServer::requestReceived, &server, [&](const RecordedRequest &r) {
            if (!r.path.endsWith(QStringLiteral("/messages/2")))
                return;
            renamed->setEmail(QStringLiteral("ADA@example.com"));
            if (Candidate *c = context().model<Candidate>(leavingRow))
                context().deleteRecord(c);
        });
    auto source = makeInboxMessageSource(InboxProvider::gmail, QStringLiteral("good"));
    const InboxSyncRunResult r = awaitTask(InboxImportRun::run(*source, 20, role->persistentModelID(), context(), {}));
    QObject::disconnect(meanwhile);
    EXPECT_EQ(r.importedCount, 2) << "Carol, and Bo anew: Bo's candidate was deleted";
    EXPECT_EQ(r.refreshedCount, 1) << "Ada's message refreshes the candidate that took her address";
    EXPECT_EQ(renamed->source(), QStringLiteral("Inbox Email (ada@example.com)"));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM Candidate WHERE email = 'bo@example.com'"), 1);
}

TEST_F(InboxRun, ATokenEndpointThatEchoesTheFormShowsNoSecret)
{
    if (noKeyring())
        GTEST_SKIP() << "run without a keyring";
    JobPosting *role = newRole({QStringLiteral("docker")});
    // The mailbox refuses the stored access token; the renewal's endpoint fails and says back everything it was sent, as sent and decoded.
    server.routeHandler("POST", QStringLiteral("/token"), [](const RecordedRequest &r) {
        return FakeReply::text("upstream failed for " + r.body + " (" + QByteArray::fromPercentEncoding(r.body) + ")", 502);
    });
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("velq.ini")), QSettings::IniFormat);
    KeychainService keychain(uniqueService());
    InboxTokenStore store(keychain, settings);
    const QString refresh = QStringLiteral("1//refresh+CANARY/token=");
    const QString secret = QStringLiteral("client-CANARY-secret");
    store.setConfigFactory([&](InboxProvider) {
        ProviderOAuthConfig c;
        c.provider = InboxProvider::gmail;
        c.clientID = QStringLiteral("client");
        c.clientSecret = secret;
        c.tokenEndpoint = server.baseUrl().resolved(QUrl(QStringLiteral("/token")));
        return c;
    });
    const QString user = QStringLiteral("user_01");
    ASSERT_TRUE(awaitTask(store.save(InboxTokens{QStringLiteral("expired-access"), refresh}, InboxProvider::gmail, user)));

    auto source = awaitTask(store.makeSource(InboxProvider::gmail, user));
    const InboxSyncRunResult r = awaitTask(InboxImportRun::run(*source, 20, role->persistentModelID(), context(), {}));
    awaitTask(store.save({}, InboxProvider::gmail, user));
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_TRUE(r.failures.first().startsWith(QStringLiteral("Gmail sync failed: Provider token exchange failed: upstream failed for ")))
        << r.failures.first().toStdString();
    EXPECT_FALSE(r.failures.first().contains(QStringLiteral("CANARY"))) << r.failures.first().toStdString();
    EXPECT_TRUE(r.failures.first().contains(QStringLiteral("<redacted>")));
}

TEST(InboxTokenStore, KeyringOnlyPerUserAndOldCopiesMovedOutOfTheSettings)
{
    if (noKeyring())
        GTEST_SKIP() << "run without a keyring";
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("velq.ini"));
    QSettings settings(settingsPath, QSettings::IniFormat);
    KeychainService keychain(uniqueService());
    InboxTokenStore store(keychain, settings);
    const QString ada = QStringLiteral("user_ada"), bo = QStringLiteral("user_bo");
    LogCapture log;

    // Trimmed in, trimmed out; one user's connection is not another's.
    EXPECT_TRUE(awaitTask(store.save(InboxTokens{QStringLiteral("  gm-CANARY-access \n"), QStringLiteral(" gm-CANARY-refresh ")},
                                     InboxProvider::gmail, ada)));
    EXPECT_EQ(awaitTask(store.load(InboxProvider::gmail, ada)),
              (InboxTokens{QStringLiteral("gm-CANARY-access"), QStringLiteral("gm-CANARY-refresh")}));
    EXPECT_EQ(awaitTask(store.load(InboxProvider::gmail, bo)).accessToken, QString());
    EXPECT_EQ(awaitTask(store.load(InboxProvider::outlook, ada)).accessToken, QString());
    KeychainService::forgetMemoryCopies(); // a later launch reads what the keyring holds
    EXPECT_EQ(awaitTask(store.load(InboxProvider::gmail, ada)).accessToken, QStringLiteral("gm-CANARY-access"));
    EXPECT_FALSE(awaitTask(store.save(InboxTokens{QStringLiteral("x"), {}}, InboxProvider::gmail, QString())))
        << "nothing is stored without a user";

    // A blank token disconnects.
    awaitTask(store.save(InboxTokens{QStringLiteral(" \n"), {}}, InboxProvider::gmail, ada));
    EXPECT_EQ(awaitTask(store.load(InboxProvider::gmail, ada)).accessToken, QString());
    EXPECT_FALSE(awaitTask(keychain.get(InboxTokenStore::account(InboxProvider::gmail, ada))).has_value());

    // What an older version left in the clear moves into the keyring, then goes.
    settings.setValue(QStringLiteral("velq.inbox.token.outlook"), QStringLiteral(" ol-CANARY-old "));
    settings.setValue(QStringLiteral("AppLanguage"), QStringLiteral("ru"));
    settings.sync();
    EXPECT_EQ(awaitTask(store.load(InboxProvider::outlook, bo)).accessToken, QStringLiteral("ol-CANARY-old"));
    EXPECT_FALSE(settings.contains(QStringLiteral("velq.inbox.token.outlook")));
    EXPECT_EQ(awaitTask(store.load(InboxProvider::outlook, bo)).accessToken, QStringLiteral("ol-CANARY-old"));
    // ... and from the keyring account every user shared.
    awaitTask(keychain.set(QStringLiteral("gm-CANARY-shared"), keychainAccount(KeychainKey::gmailAccessToken)));
    EXPECT_EQ(awaitTask(store.load(InboxProvider::gmail, bo)).accessToken, QStringLiteral("gm-CANARY-shared"));
    EXPECT_FALSE(awaitTask(keychain.get(keychainAccount(KeychainKey::gmailAccessToken))).has_value());

    settings.sync();
    QFile file(settingsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("CANARY"));
    EXPECT_FALSE(log.text().contains(QStringLiteral("CANARY"))) << log.text().toStdString();
    awaitTask(store.save({}, InboxProvider::gmail, bo));
    awaitTask(store.save({}, InboxProvider::outlook, bo));
}

// Run by CTest a second time with the session bus pointing nowhere (see tests/CMakeLists.txt).
TEST(InboxTokensWithoutKeyring, AConfirmedDisconnectOfAnOldTokenStaysDisconnected)
{
    if (!noKeyring())
        GTEST_SKIP() << "needs a process without a keyring";
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("velq.ini"));
    const QString oldKey = QStringLiteral("velq.inbox.token.gmail");
    KeychainService keychain(uniqueService());
    const QString ada = QStringLiteral("user_ada");
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(oldKey, QStringLiteral("gm-CANARY-old"));
        settings.setValue(QStringLiteral("AppLanguage"), QStringLiteral("ru"));
        settings.sync();
        InboxTokenStore store(keychain, settings);
        // No keyring can take the old token: it still connects, and stays where it was.
        EXPECT_EQ(awaitTask(store.load(InboxProvider::gmail, ada)).accessToken, QStringLiteral("gm-CANARY-old"));
        EXPECT_TRUE(settings.contains(oldKey)) << "nothing is lost while no keyring holds it";

        awaitTask(store.save({}, InboxProvider::gmail, ada));
        EXPECT_EQ(awaitTask(store.load(InboxProvider::gmail, ada)).accessToken, QString()) << "the sheet's next load";
        EXPECT_FALSE(settings.contains(oldKey));
        EXPECT_EQ(settings.value(QStringLiteral("AppLanguage")).toString(), QStringLiteral("ru"));
    }
    // The next launch finds no connection either.
    KeychainService::forgetMemoryCopies();
    QSettings settings(settingsPath, QSettings::IniFormat);
    InboxTokenStore store(keychain, settings);
    EXPECT_EQ(awaitTask(store.load(InboxProvider::gmail, ada)).accessToken, QString());
    QFile file(settingsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("CANARY"));
}

} // namespace InboxImportRunTestFile
