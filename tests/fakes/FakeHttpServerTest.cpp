// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "FakeServices.h"
#include "LoopbackTls.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <gtest/gtest.h>

using TestSupport::awaitTask;

namespace {

struct Result
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

QCoro::Task<Result> send(QNetworkAccessManager *nam, QByteArray method, QUrl url, QByteArray body, int timeoutMs = 0)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Test", "yes");
    if (timeoutMs > 0)
        request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(nam->sendCustomRequest(request, method, body));
    co_await qCoro(reply.get()).waitForFinished();
    co_return Result{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                     reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
}

class FakeHttpServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }
    QUrl at(const QString &pathAndQuery) const { return QUrl(server.baseUrl().toString() + pathAndQuery); }

    FakeHttpServer server;
    QNetworkAccessManager nam;
};

} // namespace

TEST_F(FakeHttpServerTest, RecordsEveryRequest)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"), FakeReply::json(QJsonObject{{"ok", true}}));
    const Result r = awaitTask(send(&nam, "POST", at(QStringLiteral("/v1/chat/completions?alt=json&x=a%20b")),
                                    R"({"model":"m"})"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray(R"({"ok":true})"));
    EXPECT_EQ(r.contentType, QByteArray("application/json"));

    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest rec = server.requests().first();
    EXPECT_EQ(rec.method, QByteArray("POST"));
    EXPECT_EQ(rec.path, QStringLiteral("/v1/chat/completions"));
    EXPECT_EQ(rec.query.queryItemValue(QStringLiteral("alt")), QStringLiteral("json"));
    EXPECT_EQ(rec.query.queryItemValue(QStringLiteral("x"), QUrl::FullyDecoded), QStringLiteral("a b"));
    EXPECT_EQ(rec.header("x-test"), QByteArray("yes")); // header names match in any case
    EXPECT_EQ(rec.body, QByteArray(R"({"model":"m"})"));
    EXPECT_EQ(rec.json().value(QStringLiteral("model")).toString(), QStringLiteral("m"));
}

TEST_F(FakeHttpServerTest, PlaysSequencesAndRepeatsTheLastReply)
{
    server.routeSequence("GET", QStringLiteral("/seq"),
                         {FakeReply::text("first", 503), FakeReply::text("second", 429), FakeReply::text("done")});
    QList<int> statuses;
    QByteArrayList bodies;
    for (int i = 0; i < 4; ++i) {
        const Result r = awaitTask(send(&nam, "GET", at(QStringLiteral("/seq")), {}));
        statuses.append(r.status);
        bodies.append(r.body);
    }
    EXPECT_EQ(statuses, (QList<int>{503, 429, 200, 200}));
    EXPECT_EQ(bodies, (QByteArrayList{"first", "second", "done", "done"}));
    EXPECT_EQ(server.requestCount(QStringLiteral("/seq")), 4);
}

TEST_F(FakeHttpServerTest, RoutesByMethodPrefixAndHandler)
{
    server.route("GET", QStringLiteral("/files/*"), FakeReply::text("file"));
    server.routeHandler("POST", QStringLiteral("/echo"), [](const RecordedRequest &r) {
        return FakeReply::text(r.body.toUpper());
    });
    EXPECT_EQ(awaitTask(send(&nam, "GET", at(QStringLiteral("/files/a/b.txt")), {})).body, QByteArray("file"));
    EXPECT_EQ(awaitTask(send(&nam, "POST", at(QStringLiteral("/echo")), "abc")).body, QByteArray("ABC"));
    // Wrong method or unknown path: 404 with the reason, still recorded.
    EXPECT_EQ(awaitTask(send(&nam, "POST", at(QStringLiteral("/files/a")), {})).status, 404);
    EXPECT_EQ(awaitTask(send(&nam, "GET", at(QStringLiteral("/nothing")), {})).status, 404);
    EXPECT_EQ(server.requests().size(), 4);
}

TEST_F(FakeHttpServerTest, DroppedConnectionIsATransportError)
{
    server.route("GET", QStringLiteral("/drop"), FakeReply::drop());
    const Result r = awaitTask(send(&nam, "GET", at(QStringLiteral("/drop")), {}));
    EXPECT_NE(r.error, QNetworkReply::NoError);
    EXPECT_EQ(r.status, 0);
    EXPECT_GE(server.requestCount(QStringLiteral("/drop")), 1);
}

TEST_F(FakeHttpServerTest, HangNeverAnswers)
{
    server.route("GET", QStringLiteral("/hang"), FakeReply::hang());
    const Result r = awaitTask(send(&nam, "GET", at(QStringLiteral("/hang")), {}, 300));
    EXPECT_EQ(r.error, QNetworkReply::OperationCanceledError); // the client's transfer timeout ended it
    EXPECT_EQ(server.requestCount(QStringLiteral("/hang")), 1);
}

TEST_F(FakeHttpServerTest, DelayHoldsTheReplyBack)
{
    server.route("GET", QStringLiteral("/slow"), FakeReply::text("late").withDelay(400));
    // A client that gives up first sees no reply at all ...
    const Result early = awaitTask(send(&nam, "GET", at(QStringLiteral("/slow")), {}, 50));
    EXPECT_EQ(early.error, QNetworkReply::OperationCanceledError);
    // ... and a patient one gets it, never before the delay.
    QElapsedTimer elapsed;
    elapsed.start();
    const Result late = awaitTask(send(&nam, "GET", at(QStringLiteral("/slow")), {}));
    EXPECT_GE(elapsed.elapsed(), 400);
    EXPECT_EQ(late.body, QByteArray("late"));
}

TEST_F(FakeHttpServerTest, HeldRepliesWaitForTheTestAndLeaveInOrder)
{
    server.route("GET", QStringLiteral("/first"), FakeReply::text("one"));
    server.route("GET", QStringLiteral("/second"), FakeReply::text("two").withDelay(20));
    server.holdReplies();
    QNetworkAccessManager other;
    std::unique_ptr<QNetworkReply> first(nam.get(QNetworkRequest(at(QStringLiteral("/first")))));
    std::unique_ptr<QNetworkReply> second(other.get(QNetworkRequest(at(QStringLiteral("/second")))));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.heldReplyCount() == 2; }));
    // Both asked, neither answered, however long the test looks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(first->isFinished());
    EXPECT_FALSE(second->isFinished());
    server.releaseHeldReplies();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first->isFinished() && second->isFinished(); }));
    EXPECT_EQ(first->readAll(), QByteArray("one"));
    EXPECT_EQ(second->readAll(), QByteArray("two"));
    // Released for good: the next one is answered at once.
    EXPECT_EQ(awaitTask(send(&nam, "GET", at(QStringLiteral("/first")), {})).body, QByteArray("one"));
    EXPECT_EQ(server.heldReplyCount(), 0);
}

TEST_F(FakeHttpServerTest, ReadsChunkedBodiesAndKeepsConnectionsAlive)
{
    server.routeHandler("POST", QStringLiteral("/up"), [](const RecordedRequest &r) { return FakeReply::text(r.body); });
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("POST /up HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "4\r\nWiki\r\n5;ext=1\r\npedia\r\n0\r\n\r\n"
                 "POST /up HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc");
    QByteArray received;
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        received += socket.readAll();
        return received.count("HTTP/1.1 200") == 2;
    }));
    EXPECT_TRUE(received.contains("\r\n\r\nWikipedia"));
    EXPECT_TRUE(received.endsWith("\r\n\r\nabc"));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(0).body, QByteArray("Wikipedia"));
}

TEST_F(FakeHttpServerTest, MalformedRequestGets400)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("NONSENSE\r\n\r\n");
    QByteArray received;
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        received += socket.readAll();
        return received.startsWith("HTTP/1.1 400");
    }));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(FakeServices, EnvironmentPointsEveryServiceAtLoopback)
{
    FakeServices services;
    ASSERT_TRUE(services.start());
    const auto env = services.environment();
    EXPECT_EQ(env.size(), 8);
    for (const QString &name : {QStringLiteral("OPENAI"), QStringLiteral("GEMINI"), QStringLiteral("WORKOS"),
                                QStringLiteral("GOOGLE_OAUTH"), QStringLiteral("GMAIL"),
                                QStringLiteral("MICROSOFT_IDENTITY"), QStringLiteral("MICROSOFT_GRAPH")}) {
        const QUrl url(env.value(QStringLiteral("VELQ_TEST_%1_BASE_URL").arg(name)));
        EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1")) << qPrintable(name);
        EXPECT_EQ(url.port(), services.server(name)->port());
    }
    EXPECT_EQ(QUrl(env.value(QStringLiteral("CONVEX_URL"))).port(), services.server(QStringLiteral("CONVEX"))->port());
}

TEST(FakeHttpServerTls, ServesOverTlsToAClientThatTrustsTheLoopbackCertificate)
{
    FakeHttpServer tls;
    ASSERT_TRUE(tls.listenTls());
    EXPECT_EQ(tls.baseUrl().scheme(), QStringLiteral("https"));
    tls.route("POST", QStringLiteral("/secure"), FakeReply::text("over tls"));
    QNetworkAccessManager nam;
    const QUrl url(tls.baseUrl().toString() + QStringLiteral("/secure"));

    // Not trusted yet: the handshake fails and nothing is served.
    const Result refused = awaitTask(send(&nam, "POST", url, "x"));
    EXPECT_EQ(refused.error, QNetworkReply::SslHandshakeFailedError);

    LoopbackTls::trustInThisProcess();
    QNetworkAccessManager trusting;
    const Result r = awaitTask(send(&trusting, "POST", url, QByteArray(200000, 'a')));
    EXPECT_EQ(r.error, QNetworkReply::NoError);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray("over tls"));
    ASSERT_EQ(tls.requestCount(QStringLiteral("/secure")), 1);
    EXPECT_EQ(tls.requests().first().body.size(), 200000);
}

TEST_F(FakeHttpServerTest, CutOffRepliesAnnounceMoreThanTheySend)
{
    server.route("GET", QStringLiteral("/cut"), FakeReply::text("0123456789").cutOffAfter(3));
    const Result r = awaitTask(send(&nam, "GET", at(QStringLiteral("/cut")), {}));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.error, QNetworkReply::RemoteHostClosedError);
    EXPECT_EQ(r.body, QByteArray("012"));
}
