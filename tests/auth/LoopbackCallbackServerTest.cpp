// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "RawHttpClient.h"
#include "VirtualTime.h"
#include "auth/LoopbackCallbackServer.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;
using TestSupport::awaitTask;
using TestSupport::RawHttpClient;
using Kind = LoopbackCallbackServer::ServerError::Kind;

namespace {

// Drives the callback server over real loopback sockets, with client and server sharing one thread
// and its event loop. Time limits run on a virtual clock that the tests advance themselves, so no
// test sits through a real timeout. A Waiter begins waiting before the request is sent; tests
// without one send the request first and rely on the server buffering the payload. A delivered
// callback ends the serving, while a request without usable values gets a page and leaves the
// server listening. Checks that need ::1 first try to bind it and are left out where that fails.
bool ipv6LoopbackAvailable()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

/// Collects the payload of a wait started before the request arrives.
struct Waiter
{
    // The three results sit behind shared pointers because run() works on a copy of the Waiter:
    // both copies see the same values, which also stay alive for as long as the coroutine does.
    std::shared_ptr<std::optional<LoopbackCallbackPayload>> payload = std::make_shared<std::optional<LoopbackCallbackPayload>>();
    // Stays empty when the wait succeeds, so comparing it with a Kind also proves that the wait
    // failed.
    std::shared_ptr<std::optional<Kind>> error = std::make_shared<std::optional<Kind>>();
    // Set last, after either outcome, so a test that sees it true can read payload or error.
    std::shared_ptr<bool> done = std::make_shared<bool>(false);

    // Takes its arguments by value so that the coroutine frame owns them. Nothing here touches the
    // server once the wait has ended, which lets a test destroy the server while this coroutine is
    // suspended.
    static QCoro::Task<void> run(LoopbackCallbackServer *server, Waiter w)
    {
        try {
            *w.payload = co_await server->waitForCallback();
        } catch (const LoopbackCallbackServer::ServerError &e) {
            *w.error = e.kind();
        }
        *w.done = true;
    }
    // A QCoro task starts running at once, so waitForCallback() has been called by the time this
    // returns. Dropping the task object does not stop the coroutine; its outcome arrives through
    // the shared pointers.
    void start(LoopbackCallbackServer &server) { auto t = run(&server, *this); }
};

class LoopbackCallbackServerTest : public ::testing::Test
{
protected:
    // Declared before the server, which is constructed from it; members are destroyed in reverse
    // order, so the clock also outlives the server.
    TestSupport::VirtualTime time;
    LoopbackCallbackServer server{time};
};

} // namespace

TEST_F(LoopbackCallbackServerTest, CallbackIsAnsweredAndHandedToTheWaitingCaller)
{
    // Port 0 lets the system pick a free port, so tests do not collide; the return value is the
    // port really bound.
    const quint16 port = server.start(QStringLiteral("127.0.0.1"), 0);
    ASSERT_NE(port, 0);
    EXPECT_EQ(server.port(), port);
    Waiter waiter;
    waiter.start(server);

    const QByteArray reply = RawHttpClient::get(port, "/callback?code=abc&state=xyz");
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(reply.contains("Content-Type: text/html; charset=utf-8\r\n"));
    EXPECT_TRUE(reply.contains("Cache-Control: no-store\r\n"));
    EXPECT_TRUE(reply.contains("<h2>Sign-in successful!</h2>"));

    // The client can have its whole reply before the waiting coroutine has resumed, so the result
    // is polled for and not read straight away.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *waiter.done; }));
    ASSERT_TRUE(waiter.payload->has_value());
    EXPECT_EQ((*waiter.payload)->code, QStringLiteral("abc"));
    EXPECT_EQ((*waiter.payload)->state, QStringLiteral("xyz"));
    EXPECT_FALSE(server.isRunning());
    // Once a callback is delivered nothing else is served.
    EXPECT_TRUE(RawHttpClient::get(port, "/callback?code=again&state=xyz").isEmpty());
}

TEST_F(LoopbackCallbackServerTest, ErrorPageEscapesWhatTheRequestCarried)
{
    const quint16 port = server.start(QStringLiteral("127.0.0.1"), 0);
    // The description decodes to <script>alert(1)</script> & "bye": "+" gives the spaces and "%26"
    // the ampersand.
    const QByteArray reply = RawHttpClient::get(
        port, "/callback?error=access_denied&error_description=%3Cscript%3Ealert(1)%3C%2Fscript%3E+%26+%22bye%22");
    EXPECT_TRUE(reply.contains("<h2>Sign-in failed</h2>"));
    EXPECT_TRUE(reply.contains("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;bye&quot;"));
    EXPECT_FALSE(reply.contains("<script>alert"));
    // The page gets the escaped text but the payload keeps the decoded original, so whoever
    // displays it later has to escape it for that place. No wait was running when the request
    // came, so this one takes the buffered payload.
    const LoopbackCallbackPayload p = awaitTask(server.waitForCallback());
    EXPECT_EQ(p.error, QStringLiteral("access_denied"));
    EXPECT_EQ(p.errorDescription, QStringLiteral("<script>alert(1)</script> & \"bye\""));
}

TEST_F(LoopbackCallbackServerTest, RequestsWithoutValuesGetAPageAndTheServerKeepsListening)
{
    const quint16 port = server.start(QStringLiteral("localhost"), 0);
    Waiter waiter;
    waiter.start(server);

    const QByteArray probe = RawHttpClient::get(port, "/favicon.ico");
    EXPECT_TRUE(probe.contains("VELQ callback listener is active"));
    EXPECT_TRUE(RawHttpClient::get(port, "/callback?foo=bar").contains("VELQ callback listener is active"));
    // Neither the favicon request nor the unrelated query may set this flag; only the backend path
    // requested below does, and it matches in any case.
    EXPECT_FALSE(server.didObserveBackendCallbackWithoutOAuth());

    const QByteArray backend = RawHttpClient::get(port, "/API/V1/AUTH/CALLBACK");
    EXPECT_TRUE(backend.contains("This callback URL was reached without OAuth code/state."));
    EXPECT_TRUE(server.didObserveBackendCallbackWithoutOAuth());

    // Not UTF-8: closed without a reply.
    EXPECT_TRUE(RawHttpClient::exchange(port, "GET /callback?code=\xff\xfe HTTP/1.1\r\n\r\n").isEmpty());

    // Four requests without a usable value have come in by now, and the wait begun at the top must
    // still be pending so that the POST below can complete it.
    EXPECT_TRUE(server.isRunning());
    EXPECT_FALSE(*waiter.done);

    const QByteArray post = RawHttpClient::exchange(
        port, "POST /callback HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 18\r\n\r\n"
              "code=abc&state=xyz");
    EXPECT_TRUE(post.contains("Sign-in successful!"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *waiter.done; }));
    EXPECT_EQ((*waiter.payload)->code, QStringLiteral("abc"));
}

TEST_F(LoopbackCallbackServerTest, BodyArrivingInPiecesIsReadInFull)
{
    const quint16 port = server.start(QStringLiteral("127.0.0.1"), 0);
    RawHttpClient client(QHostAddress(QHostAddress::LocalHost), port);
    ASSERT_TRUE(client.waitConnected());
    // The head promises 18 bytes but only the 6 of "code=a" follow; the later "bc&state=xyz"
    // supplies the other 12.
    client.send("POST /callback HTTP/1.1\r\nContent-Length: 18\r\n\r\ncode=a");
    QCoreApplication::processEvents();
    // Shows that the server has accepted the connection, so the check that it is still open really
    // tests a server holding a half-read body.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.openConnections() == 1; }));
    EXPECT_FALSE(client.isClosed());
    client.send("bc&state=xyz");
    EXPECT_TRUE(client.waitClosed().contains("Sign-in successful!"));
    const LoopbackCallbackPayload p = awaitTask(server.waitForCallback());
    EXPECT_EQ(p.code, QStringLiteral("abc"));
    EXPECT_EQ(p.state, QStringLiteral("xyz"));
}

TEST_F(LoopbackCallbackServerTest, IdleConnectionDoesNotBlockTheCallbackAndIsClosedAfterItsTimeLimit)
{
    using Limit = LoopbackCallbackServer;
    const quint16 port = server.start(QStringLiteral("127.0.0.1"), 0);
    // Nothing at all, half a request line, and a request line with no end of the headers.
    RawHttpClient idle(QHostAddress(QHostAddress::LocalHost), port);
    ASSERT_TRUE(idle.waitConnected());
    RawHttpClient partialLine(QHostAddress(QHostAddress::LocalHost), port);
    ASSERT_TRUE(partialLine.waitConnected());
    partialLine.send("GET /callback?code=");
    RawHttpClient headersPending(QHostAddress(QHostAddress::LocalHost), port);
    ASSERT_TRUE(headersPending.waitConnected());
    headersPending.send("GET /callback?code=slow&state=s HTTP/1.1\r\nHost: localhost\r\n");
    // All three must be accepted before the real callback is sent, because delivering a callback
    // ends the serving of new connections.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.openConnections() == 3; }));

    // Three older unfinished connections are pending here, so the server must not handle
    // connections strictly one after another.
    EXPECT_TRUE(RawHttpClient::get(port, "/callback?code=real&state=s").contains("Sign-in successful!"));
    EXPECT_EQ(awaitTask(server.waitForCallback()).code, QStringLiteral("real"));

    // Without a request line a connection has the shorter limit.
    time.advance(Limit::kRequestLineTimeLimit - 1s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(idle.isClosed());
    // This second brings the clock to exactly kRequestLineTimeLimit. The silent connection and the
    // one with half a request line are closed without a reply, while headersPending has sent its
    // full request line and falls under the longer limit.
    time.advance(1s);
    EXPECT_TRUE(idle.waitClosed().isEmpty());
    EXPECT_TRUE(idle.isClosed());
    EXPECT_TRUE(partialLine.waitClosed().isEmpty());
    EXPECT_TRUE(partialLine.isClosed());
    EXPECT_FALSE(headersPending.isClosed());

    // The clock already stands at kRequestLineTimeLimit, so this step takes the total to one
    // second short of kReadTimeLimit, and the final advance reaches it.
    time.advance(Limit::kReadTimeLimit - Limit::kRequestLineTimeLimit - 1s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(headersPending.isClosed());
    time.advance(1s);
    EXPECT_TRUE(headersPending.waitClosed().isEmpty());
    EXPECT_TRUE(headersPending.isClosed());
    // Connections that were cut off must also leave the count, or they would go on using up places
    // under the connection limit.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.openConnections() == 0; }));
}

TEST_F(LoopbackCallbackServerTest, IdleConnectionsUpToTheLimitCannotShutOutTheBrowser)
{
    const quint16 port = server.start(QStringLiteral("127.0.0.1"), 0);
    Waiter waiter;
    waiter.start(server);
    std::vector<std::unique_ptr<RawHttpClient>> idle;
    for (int i = 0; i < LoopbackCallbackServer::kMaxOpenConnections; ++i) {
        idle.push_back(std::make_unique<RawHttpClient>(QHostAddress(QHostAddress::LocalHost), port));
        ASSERT_TRUE(idle.back()->waitConnected());
        // Waiting for each connection to be counted before opening the next fixes the order of
        // acceptance, which is what makes idle.at(0) the oldest.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return server.openConnections() == i + 1; }));
    }

    // The browser is served; the connection waiting longest made room for it.
    EXPECT_TRUE(RawHttpClient::get(port, "/callback?code=real&state=s").contains("Sign-in successful!"));
    // The evicted connection is closed with no bytes sent, not even a page.
    EXPECT_TRUE(idle.at(0)->waitClosed().isEmpty());
    EXPECT_TRUE(idle.at(0)->isClosed());
    QCoreApplication::processEvents();
    // Exactly one connection makes room; closing more than that would drop clients that could
    // still complete their request.
    for (std::size_t i = 1; i < idle.size(); ++i)
        EXPECT_FALSE(idle.at(i)->isClosed()) << i;
    EXPECT_LE(server.openConnections(), LoopbackCallbackServer::kMaxOpenConnections);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *waiter.done; }));
    EXPECT_EQ((*waiter.payload)->code, QStringLiteral("real"));
}

TEST_F(LoopbackCallbackServerTest, CallbackOfAnotherAttemptIsIgnored)
{
    // Set before start(), so no request can arrive while the expected state is still unknown.
    server.setExpectedState(QStringLiteral("mine"));
    const quint16 port = server.start(QStringLiteral("127.0.0.1"), 0);
    Waiter waiter;
    waiter.start(server);

    // Three ways to fail the match: a different state, an error with no state, and a code with no
    // state. An error gets no exemption, otherwise a stray refusal could end the sign-in in
    // progress.
    for (const QByteArray &target : {QByteArray("/callback?code=stolen&state=other"),
                                    QByteArray("/callback?error=access_denied&error_description=stray"),
                                    QByteArray("/callback?code=nostate")}) {
        SCOPED_TRACE(target.constData());
        const QByteArray reply = RawHttpClient::get(port, target);
        EXPECT_TRUE(reply.contains("This callback does not belong to the sign-in in progress."));
        EXPECT_FALSE(reply.contains("Sign-in successful!"));
    }
    // Gives a waiter that was woken by mistake the chance to run, so that the check below would
    // catch it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(*waiter.done);
    EXPECT_TRUE(server.isRunning());

    EXPECT_TRUE(RawHttpClient::get(port, "/callback?code=good&state=mine").contains("Sign-in successful!"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *waiter.done; }));
    EXPECT_EQ((*waiter.payload)->code, QStringLiteral("good"));
}

TEST_F(LoopbackCallbackServerTest, PayloadBeforeTheWaitIsBufferedAndStopCancelsAWait)
{
    const quint16 port = server.start(QStringLiteral("127.0.0.1"), 0);
    // A state alone already counts as a payload: it is buffered and handed to the wait that
    // follows, which ends this server's work. The cancellation part therefore uses a second
    // server.
    EXPECT_FALSE(RawHttpClient::get(port, "/callback?state=only").isEmpty());
    // Neither a success nor a message: the probe page, yet the payload is handed over.
    EXPECT_EQ(awaitTask(server.waitForCallback()).state, QStringLiteral("only"));

    LoopbackCallbackServer second(time);
    second.start(QStringLiteral("127.0.0.1"), 0);
    Waiter waiter;
    waiter.start(second);
    QCoreApplication::processEvents();
    // The event loop has run and the wait is still open, so the ending seen below comes from
    // stop().
    EXPECT_FALSE(*waiter.done);
    second.stop();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *waiter.done; }));
    EXPECT_EQ(*waiter.error, Kind::cancelled);
    EXPECT_TRUE(second.listeningAddresses().isEmpty());
    second.stop(); // a second stop only logs
    // A wait begun after stop() must fail instead of hanging, as no callback can arrive any more.
    EXPECT_THROW(awaitTask(second.waitForCallback()), LoopbackCallbackServer::ServerError);
}

TEST_F(LoopbackCallbackServerTest, DestroyingTheServerEndsAWait)
{
    auto doomed = std::make_unique<LoopbackCallbackServer>(time);
    doomed->start(QStringLiteral("127.0.0.1"), 0);
    Waiter waiter;
    waiter.start(*doomed);
    // Destroys the server while the coroutine is suspended in its wait. The wait has to end with
    // the same cancelled error as after stop(), or the caller would stay suspended for good.
    doomed.reset();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *waiter.done; }));
    EXPECT_EQ(*waiter.error, Kind::cancelled);
}

TEST_F(LoopbackCallbackServerTest, HostsAndPorts)
{
    // A port another listener holds.
    QTcpServer blocker;
    // Holds a port the system chose, so the start() below is certain to meet one that is taken.
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
    try {
        server.start(QStringLiteral("127.0.0.1"), blocker.serverPort());
        FAIL() << "bound a taken port";
    } catch (const LoopbackCallbackServer::ServerError &e) {
        EXPECT_EQ(e.kind(), Kind::failedToStart);
        EXPECT_EQ(e.errorDescription(), QStringLiteral("Failed to start callback server"));
    }
    // A failed start must leave no listener behind and not count as running, because the same
    // server object is started again further down.
    EXPECT_TRUE(server.listeningAddresses().isEmpty());
    EXPECT_FALSE(server.isRunning());

    // Only loopback addresses; never a name or an outward interface.
    for (const char *host : {"0.0.0.0", "192.0.2.7", "::", "example.com", "callback", ""}) {
        // Covers the wildcard addresses, an outward address, two names and the empty string; each
        // must throw before anything is bound.
        SCOPED_TRACE(host);
        EXPECT_THROW(server.start(QString::fromLatin1(host), 0), LoopbackCallbackServer::ServerError);
        EXPECT_TRUE(server.listeningAddresses().isEmpty());
    }

    // A failed server may start again; "localhost" listens on both loopbacks at one port.
    const quint16 port = server.start(QStringLiteral("  LocalHost "), 0);
    // The host is trimmed and matched in any case, so "  LocalHost " counts as localhost. The IPv4
    // loopback comes first in the list, and ::1 is added where the machine has it.
    const auto addresses = server.listeningAddresses();
    ASSERT_FALSE(addresses.isEmpty());
    EXPECT_EQ(addresses.first(), QHostAddress(QHostAddress::LocalHost));
    if (ipv6LoopbackAvailable()) {
        ASSERT_EQ(addresses.size(), 2);
        EXPECT_EQ(addresses.at(1), QHostAddress(QHostAddress::LocalHostIPv6));
        // Uses the one port start() returned, which proves that both address families share it. A
        // redirect to localhost can therefore arrive over either.
        EXPECT_TRUE(RawHttpClient::get(port, "/x", QHostAddress(QHostAddress::LocalHostIPv6)).contains("listener is active"));
    }
    server.stop();
}

TEST_F(LoopbackCallbackServerTest, Ipv6LoopbackHostListensOnIpv6Alone)
{
    if (!ipv6LoopbackAvailable())
        GTEST_SKIP() << "no ::1 on this machine";
    // The bracketed form is how a URL writes an IPv6 host; both spellings must bind the same
    // address.
    for (const char *host : {"::1", "[::1]"}) {
        SCOPED_TRACE(host);
        // A fresh server for each spelling, because the callback delivered in one round ends that
        // server's listening.
        LoopbackCallbackServer v6(time);
        const quint16 port = v6.start(QString::fromLatin1(host), 0);
        EXPECT_EQ(v6.listeningAddresses(), QList<QHostAddress>{QHostAddress(QHostAddress::LocalHostIPv6)});
        EXPECT_TRUE(RawHttpClient::get(port, "/callback?code=6&state=s", QHostAddress(QHostAddress::LocalHostIPv6))
                        .contains("Sign-in successful!"));
        EXPECT_EQ(awaitTask(v6.waitForCallback()).code, QStringLiteral("6"));
    }
}

TEST_F(LoopbackCallbackServerTest, OversizedRequestIsCutAtTheLimit)
{
    const quint16 port = server.start(QStringLiteral("127.0.0.1"), 0);
    RawHttpClient client(QHostAddress(QHostAddress::LocalHost), port);
    ASSERT_TRUE(client.waitConnected());
    // Twice the limit and no line end, so the request never completes. The server stops reading at
    // the limit and answers what it has, and as that holds no usable value it sends the probe page
    // and keeps running.
    client.send("GET /callback?pad=" + QByteArray(LoopbackCallbackServer::kMaxRequestBytes * 2, 'a'));
    EXPECT_TRUE(client.waitClosed().contains("listener is active"));
    EXPECT_TRUE(server.isRunning());
}
