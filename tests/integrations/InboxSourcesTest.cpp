// SPDX-License-Identifier: MIT
// Reading a mailbox: Gmail's MIME trees and charsets, Outlook's list, the replies that end a
// call or skip one message, and the one renewal of a refused token through the keyring.
#include "AwaitTask.h"
#include "FakeMailProviders.h"
#include "VirtualTime.h"
#include "integrations/InboxMessageSource.h"
#include "integrations/InboxTokenStore.h"
#include "integrations/MailText.h"
#include "Utilities/KeychainService.h"

#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace InboxSourcesTestFile {

using TestSupport::awaitTask;

namespace {

/// @p text in @p charset, converted by iconv.
QByteArray iconvBytes(const QString &text, const char *charset)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                          QString::fromLatin1(charset)});
    iconv.write(text.toUtf8());
    iconv.closeWriteChannel();
    EXPECT_TRUE(iconv.waitForFinished(30000));
    EXPECT_EQ(iconv.exitCode(), 0);
    return iconv.readAllStandardOutput();
}

class Mailbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        qputenv("VELQ_TEST_GMAIL_BASE_URL", server.baseUrl().toEncoded());
        qputenv("VELQ_TEST_MICROSOFT_GRAPH_BASE_URL", server.baseUrl().toEncoded());
    }
    QList<InboxProviderMessage> read(InboxProvider provider, int limit = 20)
    {
        auto source = makeInboxMessageSource(provider, QStringLiteral(" good "), InboxSourceOptions{{}, nullptr, &time});
        return awaitTask(source->fetchRecentMessages(limit));
    }
    QString failure(InboxProvider provider, const QString &token = QStringLiteral("good"))
    {
        auto source = makeInboxMessageSource(provider, token, InboxSourceOptions{{}, nullptr, &time});
        try {
            awaitTask(source->fetchRecentMessages(5));
        } catch (const InboxSyncError &e) {
            return e.errorDescription();
        }
        return {};
    }

    FakeHttpServer server;
    TestSupport::VirtualTime time;
    std::function<bool(const QString &)> accepts = [](const QString &t) { return t == QLatin1String("good"); };
};

} // namespace

TEST_F(Mailbox, GmailReadsTheInboxOfTwoWeeksAndPrefersPlainTextInEachPartsCharset)
{
    FakeGmail gmail(&server, accepts);
    using G = FakeGmail;
    const QString russian = QStringLiteral("Здравствуйте! Меня зовут Анна, отправляю резюме.");
    // Nested: mixed { alternative { html, plain(windows-1251) }, attachment }.
    gmail.addMessage(G::message(QStringLiteral("m1"), QStringLiteral("Anna <anna@example.ru>"), QStringLiteral("Резюме"),
                                G::multipart(QStringLiteral("multipart/mixed"),
                                             {G::multipart(QStringLiteral("multipart/alternative"),
                                                           {G::part(QStringLiteral("text/html"), "<p>HTML first</p>"),
                                                            G::part(QStringLiteral("text/plain"), iconvBytes(russian, "WINDOWS-1251"),
                                                                    QStringLiteral("windows-1251"))}),
                                              G::part(QStringLiteral("application/pdf"), "%PDF-1.4")})));
    // HTML alone becomes text.
    gmail.addMessage(G::message(QStringLiteral("m2/x"), QStringLiteral("bo@example.com"), QStringLiteral("Hi"),
                                G::part(QStringLiteral("text/html"),
                                        "<html><head><style>p{}</style></head><body><p>Hello&nbsp;there</p>"
                                        "<p>I&#39;m Bo &amp; I code<br>Go</p><script>x()</script></body></html>")));
    // KOI8-R, read by the name in its Content-Type.
    gmail.addMessage(G::message(QStringLiteral("m3"), QStringLiteral("ivan@example.ru"), QStringLiteral("Отклик"),
                                G::part(QStringLiteral("text/plain"), iconvBytes(russian, "KOI8-R"), QStringLiteral("KOI8-R"))));
    gmail.failMessage(QStringLiteral("m4"), 404);
    gmail.addMessage(G::message(QStringLiteral("m4"), {}, {}, {}));
    gmail.addMessage(G::message(QStringLiteral("m5"), QStringLiteral("x@example.com"), QStringLiteral("Late"),
                                G::part(QStringLiteral("text/plain"), "the fifth")));

    const QList<InboxProviderMessage> messages = read(InboxProvider::gmail, 4);
    ASSERT_EQ(messages.size(), 3) << "the fourth answers 404 and is skipped; the fifth is past the limit";
    EXPECT_EQ(messages.at(0).body, russian);
    EXPECT_EQ(messages.at(0).subject, QStringLiteral("Резюме"));
    EXPECT_EQ(messages.at(0).fromHeader, QStringLiteral("Anna <anna@example.ru>"));
    EXPECT_EQ(messages.at(0).receivedAt, QDateTime(QDate(2024, 5, 1), QTime(10, 40), Qt::UTC));
    EXPECT_EQ(messages.at(1).externalID, QStringLiteral("m2/x"));
    EXPECT_EQ(messages.at(1).body, QStringLiteral("Hello there\n\nI'm Bo & I code\nGo"));
    EXPECT_EQ(messages.at(2).body, russian);

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.at(0).query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("in:inbox newer_than:14d"));
    EXPECT_EQ(requests.at(0).query.queryItemValue(QStringLiteral("maxResults")), QStringLiteral("4"));
    EXPECT_EQ(requests.at(0).header("Authorization"), QByteArray("Bearer good"));
    // The identifier is one path segment: its "/" travels encoded.
    EXPECT_TRUE(requests.at(2).target.startsWith("/gmail/v1/users/me/messages/m2%2Fx?format=full")) << requests.at(2).target.constData();
}

TEST_F(Mailbox, GmailListWithoutMessagesAndFailures)
{
    server.route("GET", QStringLiteral("/gmail/v1/users/me/messages"), FakeReply::json(QJsonObject{{"resultSizeEstimate", 0}}));
    EXPECT_TRUE(read(InboxProvider::gmail).isEmpty());
    EXPECT_EQ(server.requests().size(), 1);

    server.route("GET", QStringLiteral("/gmail/v1/users/me/messages"), FakeReply::text("quota exceeded", 429));
    EXPECT_EQ(failure(InboxProvider::gmail), QStringLiteral("Gmail sync failed: quota exceeded"));
    // Without a way to renew it, a refused token asks for a new connection.
    server.route("GET", QStringLiteral("/gmail/v1/users/me/messages"), FakeReply::text("expired", 401));
    EXPECT_EQ(failure(InboxProvider::gmail),
              QStringLiteral("Gmail sync failed: Gmail is no longer connected: its sign-in has expired or was revoked. "
                             "Connect Gmail again to keep importing."));
    EXPECT_THROW((void)makeInboxMessageSource(InboxProvider::yahoo, QStringLiteral("t")), InboxSyncError);
    EXPECT_THROW((void)makeInboxMessageSource(InboxProvider::gmail, QStringLiteral(" \n")), InboxSyncError);
    // A token that would end the header is never sent.
    EXPECT_EQ(failure(InboxProvider::gmail, QStringLiteral("a\r\nX-Evil: 1")),
              QStringLiteral("Add an access token for Gmail before syncing."));
}

TEST_F(Mailbox, OutlookReadsTheInboxFolder)
{
    FakeGraphMail graph(&server, accepts);
    auto entry = [](const char *id, QJsonValue name, QJsonValue address, const char *date) {
        QJsonObject email;
        if (!name.isUndefined())
            email.insert(QStringLiteral("name"), name);
        if (!address.isUndefined())
            email.insert(QStringLiteral("address"), address);
        return QJsonObject{{"id", id}, {"subject", " Application "}, {"bodyPreview", " I am applying. "},
                           {"receivedDateTime", date}, {"from", QJsonObject{{"emailAddress", email}}}};
    };
    graph.addMessage(entry("1", " Ann Lee ", "ann@example.com", "2024-05-01T10:20:30Z"));
    graph.addMessage(entry("2", " Ann Lee ", QJsonValue::Undefined, "2024-05-01T10:20:30.5Z"));
    graph.addMessage(entry("3", " ", " ann@example.com ", "2024-05-01T12:20:30+02:00"));
    graph.addMessage(entry("4", QJsonValue::Undefined, QJsonValue::Undefined, ""));

    const QList<InboxProviderMessage> m = read(InboxProvider::outlook);
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m.at(0).fromHeader, QStringLiteral("Ann Lee <ann@example.com>"));
    EXPECT_EQ(m.at(1).fromHeader, QStringLiteral("Ann Lee"));
    EXPECT_EQ(m.at(2).fromHeader, QStringLiteral("ann@example.com"));
    EXPECT_EQ(m.at(3).fromHeader, QString());
    EXPECT_EQ(m.at(0).subject, QStringLiteral("Application"));
    EXPECT_EQ(m.at(0).body, QStringLiteral("I am applying."));
    EXPECT_EQ(m.at(0).receivedAt, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(m.at(1).receivedAt, time.now()) << "fractional seconds are not the documented form";
    EXPECT_EQ(m.at(2).receivedAt, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(server.requests().at(0).query.queryItemValue(QStringLiteral("$top")), QStringLiteral("20"));

    EXPECT_TRUE(read(InboxProvider::outlook, 0).isEmpty());
    EXPECT_EQ(server.requests().constLast().query.queryItemValue(QStringLiteral("$top")), QStringLiteral("1"));

    server.route("GET", QStringLiteral("/v1.0/me/mailFolders/inbox/messages"), FakeReply::json(QJsonObject{{"items", 1}}));
    EXPECT_TRUE(failure(InboxProvider::outlook).startsWith(QStringLiteral("Outlook sync failed: ")));
}

TEST(InboxMessages, DecodingRules)
{
    using namespace InboxMessages;
    const struct
    {
        const char *name;
        std::optional<QString> data;
        QString charset;
        std::optional<QString> expected;
    } cases[] = {
        {"Absent", std::nullopt, {}, std::nullopt},
        {"Empty", QString(), {}, std::nullopt},
        {"TwoShortOfAQuartet", QStringLiteral("SGk"), {}, QStringLiteral("Hi")},
        {"UrlAlphabet", QStringLiteral("Pz8_"), {}, QStringLiteral("???")},
        {"ASpaceInside", QStringLiteral("SG k"), {}, std::nullopt},
        {"NotUtf8NotAscii", QStringLiteral("_w"), {}, std::nullopt},
        {"Latin1Charset", QStringLiteral("6Q"), QStringLiteral("ISO-8859-1"), QStringLiteral("é")},
        {"UnknownCharsetFallsBackToUtf8", QStringLiteral("SGk"), QStringLiteral("x-nobody"), QStringLiteral("Hi")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeBase64URLText(c.data, c.charset), c.expected);
    }

    const QDateTime now(QDate(2026, 12, 15), QTime(8, 0), Qt::UTC);
    EXPECT_EQ(parseGmailInternalDate(QStringLiteral("1714560000000"), now), QDateTime(QDate(2024, 5, 1), QTime(10, 40), Qt::UTC));
    EXPECT_EQ(parseGmailInternalDate(QStringLiteral(" 1714560000000"), now), now);
    EXPECT_EQ(parseGmailInternalDate(QStringLiteral("soon"), now), now);
    EXPECT_EQ(MailText::charsetOf(QStringLiteral("text/plain; format=flowed; CHARSET=\"KOI8-R\"")), QStringLiteral("KOI8-R"));

    // Header names in any letter case; the snippet stands in for a missing subject and body.
    const QJsonObject reply{{"id", "a"}, {"snippet", "Short note"},
                            {"payload", QJsonObject{{"headers", QJsonArray{QJsonObject{{"name", "fROM"}, {"value", "x@y.z"}}}}}}};
    const InboxProviderMessage m = makeGmailMessage(reply, now);
    EXPECT_EQ(m.fromHeader, QStringLiteral("x@y.z"));
    EXPECT_EQ(m.subject, QStringLiteral("Short note"));
    EXPECT_EQ(m.body, QStringLiteral("Short note"));
    EXPECT_EQ(m.receivedAt, now);
}

TEST_F(Mailbox, ARefusedTokenIsRenewedOnceThroughTheKeyringAndTheCallRetried)
{
    if (qEnvironmentVariableIsSet("VELQ_EXPECT_NO_KEYRING"))
        GTEST_SKIP() << "run without a keyring";
    FakeMailOAuth oauth(&server, QStringLiteral("/o/oauth2/v2/auth"), QStringLiteral("/token"), QStringLiteral("client"),
                        QStringLiteral("secret"));
    FakeGmail gmail(&server, [&](const QString &t) { return oauth.acceptsAccessToken(t); });
    gmail.addMessage(FakeGmail::message(QStringLiteral("m1"), QStringLiteral("a@example.com"), QStringLiteral("Hi"),
                                        FakeGmail::part(QStringLiteral("text/plain"), "hello")));

    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("velq.ini")), QSettings::IniFormat);
    KeychainService keychain(QStringLiteral("com.velq.ai.test.%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
    InboxTokenStore store(keychain, settings);
    store.setConfigFactory([&](InboxProvider) {
        ProviderOAuthConfig c;
        c.provider = InboxProvider::gmail;
        c.clientID = QStringLiteral("client");
        c.clientSecret = QStringLiteral("secret");
        c.tokenEndpoint = server.baseUrl().resolved(QUrl(QStringLiteral("/token")));
        return c;
    });
    const QString user = QStringLiteral("user_01");
    const auto [access, refresh] = oauth.issueTokens();
    ASSERT_TRUE(awaitTask(store.save(InboxTokens{access, refresh}, InboxProvider::gmail, user)));
    oauth.expireAccessTokens();

    auto source = awaitTask(store.makeSource(InboxProvider::gmail, user));
    const QList<InboxProviderMessage> messages = awaitTask(source->fetchRecentMessages(5));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).body, QStringLiteral("hello"));
    EXPECT_EQ(server.requestCount(QStringLiteral("/token")), 1);
    const InboxTokens stored = awaitTask(store.load(InboxProvider::gmail, user));
    EXPECT_NE(stored.accessToken, access);
    EXPECT_TRUE(oauth.acceptsAccessToken(stored.accessToken)) << "the renewed token is kept for the next run";
    EXPECT_EQ(stored.refreshToken, refresh);

    // Revoked: one renewal is tried, and the failure says to connect again.
    oauth.expireAccessTokens();
    oauth.revokeRefreshTokens();
    auto again = awaitTask(store.makeSource(InboxProvider::gmail, user));
    try {
        awaitTask(again->fetchRecentMessages(5));
        ADD_FAILURE() << "read with a revoked connection";
    } catch (const InboxSyncError &e) {
        EXPECT_TRUE(e.errorDescription().contains(QStringLiteral("Connect Gmail again"))) << e.what();
    }
    EXPECT_EQ(server.requestCount(QStringLiteral("/token")), 2);
    awaitTask(store.save({}, InboxProvider::gmail, user));
}

} // namespace InboxSourcesTestFile
