// SPDX-License-Identifier: MIT
// Reading a mailbox: Gmail's MIME trees and charsets, Outlook's list, the replies that end a
// call or skip one message, and the one renewal of a refused token through the keyring.
#include "AwaitTask.h"
#include "FakeMailProviders.h"
#include "VirtualTime.h"
#include "integrations/InboxMessageSource.h"
#include "integrations/InboxTokenStore.h"
#include "integrations/MailText.h"
#include "Utilities/Constants.h"
#include "Utilities/KeychainService.h"
#include "Utilities/UserDefaults.h"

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

TEST_F(Mailbox, AReadThatFailsSaysWhyInAFewWordsInTheInterfaceLanguage)
{
    const QString list = QStringLiteral("/gmail/v1/users/me/messages");
    const QString token = QStringLiteral("good-token-123");
    const auto failed = [&](const FakeReply &reply) {
        server.route("GET", list, reply);
        return failure(InboxProvider::gmail, token);
    };
    // A redirect (its body a page for a browser) says it was one; a reply cut off says so.
    FakeReply redirect = FakeReply::text("<html><body>Moved</body></html>", 302);
    redirect.withHeader("Location", "https://elsewhere.example/");
    EXPECT_EQ(failed(redirect), QStringLiteral("Gmail sync failed: the service sent the request to another address "
                                               "(HTTP 302), which VELQ does not follow."));
    EXPECT_EQ(failed(FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}).cutOffAfter(4)),
              QStringLiteral("Gmail sync failed: The network connection was lost."));
    // Megabytes of error and an echo of the request: a few hundred characters, no token.
    const QString huge = failed(FakeReply::text(QByteArray(3 * 1024 * 1024, 'x'), 500));
    EXPECT_LE(huge.size(), QStringLiteral("Gmail sync failed: ").size() + 501);
    EXPECT_TRUE(huge.endsWith(QChar(0x2026)));
    EXPECT_EQ(failed(FakeReply::text("refused: Authorization: Bearer good-token-123", 503)),
              QStringLiteral("Gmail sync failed: refused: Authorization: Bearer <redacted>"));

    // A reply whose status came and whose body then stalls ran out of time.
    FakeReply stalled;
    stalled.headers = {{"Content-Type", "application/json"}};
    stalled.pieces = {"{\"messages\": [", "]}"};
    stalled.pieceGapMs = 3600 * 1000;
    server.route("GET", list, stalled);
    auto source = makeInboxMessageSource(InboxProvider::gmail, token, InboxSourceOptions{{}, &time, &time});
    const qsizetype asked = server.requestCount(list);
    auto error = std::make_shared<QString>();
    auto read = [](InboxMessageSource *s, std::shared_ptr<QString> out) -> QCoro::Task<void> {
        try {
            co_await s->listRecentMessages(5);
            *out = QStringLiteral("(listed)");
        } catch (const InboxSyncError &e) {
            *out = e.errorDescription();
        }
    }(source.get(), error);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requestCount(list) > asked; }));
    time.advance(InboxMessageSource::kRequestTimeLimit);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !error->isEmpty(); }));
    EXPECT_EQ(*error, QStringLiteral("Gmail sync failed: The request timed out."));

    // The same failures in Russian.
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("ru"));
    const struct Restore
    {
        ~Restore() { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }
    } restore;
    EXPECT_EQ(failed(redirect), QStringLiteral("Не удалось получить почту из Gmail: сервис перенаправил запрос на другой "
                                               "адрес (HTTP 302), а VELQ по нему не переходит."));
    EXPECT_EQ(failed(FakeReply::text("expired", 401)),
              QStringLiteral("Не удалось получить почту из Gmail: Gmail больше не подключён: срок входа истёк или доступ "
                             "отозван. Подключите Gmail снова, чтобы продолжить импорт."));
    EXPECT_EQ(failed(FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}).cutOffAfter(4)),
              QStringLiteral("Не удалось получить почту из Gmail: Сетевое соединение прервано."));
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

TEST(MailText, HtmlReadsAsTheTextAReaderSees)
{
    const struct
    {
        const char *name;
        QString html;
        QString text;
    } cases[] = {
        {"blocks, breaks and blanks", QStringLiteral("<p>Hello&nbsp;there</p>\n<p>I&#39;m  Bo &amp;\tI code<br>Go</p>"),
         QStringLiteral("Hello there\n\nI'm Bo & I code\nGo")},
        {"references of HTML 4", QStringLiteral("R&eacute;sum&eacute; &ndash; it&rsquo;s &euro;5 &copy;"),
         QStringLiteral("Résumé – it’s €5 ©")},
        {"references only the HTML standard names", QStringLiteral("&check; &NotEqualTilde; &bne; &Uarrocir;"),
         QStringLiteral("✓ \u2242\u0338 =\u20E5 \u2949")},
        {"legacy names without their ;", QStringLiteral("&copy 2024, &notit; &amp"), QStringLiteral("© 2024, ¬it; &")},
        {"what a reference makes is text, read once", QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp;check; &#38;eacute;"),
         QStringLiteral("<b>not bold</b> &check; &eacute;")},
        {"not references", QStringLiteral("AT&T &foo; &#; &#x; a&b"), QStringLiteral("AT&T &foo; &#; &#x; a&b")},
        {"numbers as the standard reads them", QStringLiteral("&#128;&#x1F600;&#0;&#xD800;&#99999999999;&#65"),
         QStringLiteral("€😀\uFFFD\uFFFD\uFFFDA")},
        {"attributes never leak", QStringLiteral(R"(<a title="a>b" href="x?a=1&b=2">link</a><img alt="y>z">)"),
         QStringLiteral("link")},
        {"hidden parts", QStringLiteral("<head><title>T</title><style>p{}</style></head><body>Hi<script>if (a<b) x()</script>"
                                        "<!-- a > b -->!</body>"),
         QStringLiteral("Hi!")},
        {"pre keeps its line breaks", QStringLiteral("<p>Code:</p><pre>\nint a;\n\n\n  int b;</pre>after"),
         QStringLiteral("Code:\n\nint a;\n\nint b;\n\nafter")},
        {"table cells", QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table>"), QStringLiteral("a b")},
        {"control characters", QStringLiteral("a\u0001b") + QChar(0) + QStringLiteral("c\fd"), QStringLiteral("abc d")},
        {"a declared charset changes nothing", QStringLiteral("<meta charset=\"koi8-r\">Привет"), QStringLiteral("Привет")},
        {"nothing", QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MailText::htmlToText(c.html), c.text);
    }
}

TEST(MailText, HostileMarkupOfMegabytesStillReads)
{
    // Each of these made the reader's work grow with the square of the body: an unclosed
    // script or style rescanned to the end by a pattern, and endless nesting with stray end
    // tags walked by the parser for every tag. At 8 MB either would run for hours.
    const qsizetype size = 8 * 1024 * 1024;
    const auto repeated = [](const QString &piece) { return piece.repeated(size / piece.size()); };
    const struct
    {
        const char *name;
        QString html;
        QString text;
    } cases[] = {
        {"unclosed script", QStringLiteral("<p>Hello</p><script>var a = '<b>';") + repeated(QStringLiteral("x = 1; ")),
         QStringLiteral("Hello")},
        {"unclosed style", QStringLiteral("<p>Hello</p><style>") + repeated(QStringLiteral("p { } ")), QStringLiteral("Hello")},
        {"unclosed comment", QStringLiteral("<p>Hello</p><!--") + repeated(QStringLiteral("<b> ")), QStringLiteral("Hello")},
        {"nesting without end and stray end tags",
         repeated(QStringLiteral("<div>")).left(size / 2) + repeated(QStringLiteral("</p>")).left(size / 2)
             + QStringLiteral("END"),
         QStringLiteral("END")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MailText::htmlToText(c.html), c.text);
    }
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

    // A plain part of nothing but blanks gives way to the HTML one.
    using G = FakeGmail;
    EXPECT_EQ(extractGmailBodyText(G::multipart(QStringLiteral("multipart/alternative"),
                                                {G::part(QStringLiteral("text/plain"), " \r\n\t \n"),
                                                 G::part(QStringLiteral("text/html"), "<p>Real&nbsp;words</p>")})),
              QStringLiteral("Real words"));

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
