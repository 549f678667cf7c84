// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "VirtualTime.h"
#include "platform/core/HttpClient.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::awaitTask;

namespace {

// Runs HttpClient against a FakeHttpServer on this machine that listens anew for each test. A
// fixture test routes a path to a prepared reply, sends a POST to it and awaits the task. It then
// checks how the outcome shows in HttpResponse: as a status, a transport error, a passed time
// limit or a refused size, while cancelling is thrown instead. The last test needs no server and
// checks form encoding alone.
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }
    QNetworkRequest request(const QString &path) const
    {
        QUrl url = server.baseUrl();
        url.setPath(path);
        return QNetworkRequest(url);
    }
    FakeHttpServer server;
};

// Takes the request and body by value because a coroutine keeps its parameters in its own frame,
// where they outlive the caller's temporaries. The sleeper is a bare pointer and must outlive the
// task.
QCoro::Task<HttpResponse> post(QNetworkRequest r, QByteArray body, Sleeper *sleeper, CancelToken token = {})
{
    co_return co_await HttpClient::send(r, "POST", body, 20s, sleeper, token);
}

} // namespace

TEST_F(HttpClientTest, ErrorStatusIsAStatusNotATransportFailure)
{
    server.route("POST", QStringLiteral("/busy"), FakeReply::text("slow down", 429).withHeader("Retry-After", "3"));
    const HttpResponse r = awaitTask(post(request(QStringLiteral("/busy")), "x", nullptr));
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.body, QByteArray("slow down"));
    // The header was sent as Retry-After and is asked for in lower case, so the lookup must ignore
    // case.
    EXPECT_EQ(r.header("retry-after"), QByteArray("3"));
    EXPECT_EQ(r.transportError, QNetworkReply::NoError);
    // No transport error does not mean success: a 429 that arrives whole still fails here, so
    // callers have to look at both.
    EXPECT_FALSE(r.isSuccess());
}

TEST_F(HttpClientTest, AReplyCutOffAfterItsStatusIsATransportFailure)
{
    // The status and the part of the body that came are kept; the loss is reported.
    for (const int status : {200, 503}) {
        // Both kinds of status are tried, so that neither a 200 hides the loss nor a 503 takes its
        // place.
        SCOPED_TRACE(status);
        server.route("POST", QStringLiteral("/cut"), FakeReply::text("0123456789abcdef", status).cutOffAfter(4));
        const HttpResponse r = awaitTask(post(request(QStringLiteral("/cut")), "x", nullptr));
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.body, QByteArray("0123"));
        EXPECT_EQ(r.transportError, QNetworkReply::RemoteHostClosedError);
        EXPECT_EQ(r.transportErrorText(), QStringLiteral("The network connection was lost."));
        EXPECT_FALSE(r.isComplete());
    }
    server.route("POST", QStringLiteral("/whole"), FakeReply::text("0123456789abcdef"));
    EXPECT_TRUE(awaitTask(post(request(QStringLiteral("/whole")), "x", nullptr)).isComplete());
}

TEST_F(HttpClientTest, TimeLimitRunsInVirtualTime)
{
    server.route("POST", QStringLiteral("/stall"), FakeReply::hang());
    TestSupport::VirtualTime time;
    // The result is shared between the test and the coroutine, and stays empty until send()
    // returns.
    auto result = std::make_shared<std::optional<HttpResponse>>();
    // The lambda captures nothing and gets all it needs as parameters. Captures would live in the
    // temporary closure, which is gone after this statement while the coroutine is still
    // suspended.
    auto task = [](QNetworkRequest r, TestSupport::VirtualTime *t, std::shared_ptr<std::optional<HttpResponse>> out)
        -> QCoro::Task<void> { *out = co_await HttpClient::send(r, "POST", "x", 20s, t); }(
            request(QStringLiteral("/stall")), &time, result);
    // The clock moves only once the request has reached the server, so the limit runs out on a
    // request in flight.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requestCount(QStringLiteral("/stall")) == 1; }));
    time.advance(19s);
    // One second is left of the 20. Pending events are run so that a limit firing too early would
    // show in the next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result->has_value());
    time.advance(1s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result->has_value(); }));
    EXPECT_TRUE((*result)->timedOut);
    EXPECT_EQ((*result)->status, 0);
    EXPECT_EQ((*result)->transportErrorText(), QStringLiteral("The request timed out."));
}

TEST_F(HttpClientTest, TransportFailureTextNeverCarriesTheUrl)
{
    server.route("POST", QStringLiteral("/drop"), FakeReply::drop());
    QNetworkRequest r = request(QStringLiteral("/drop"));
    QUrl url = r.url();
    // A marker that is easy to search for: if the error text quoted the URL, it would turn up
    // there.
    url.setQuery(QStringLiteral("key=CANARY-SECRET"));
    r.setUrl(url);
    const HttpResponse response = awaitTask(post(r, "x", nullptr));
    EXPECT_EQ(response.status, 0);
    EXPECT_NE(response.transportError, QNetworkReply::NoError);
    EXPECT_FALSE(response.transportErrorText().isEmpty());
    EXPECT_FALSE(response.transportErrorText().contains(QStringLiteral("CANARY")));
    EXPECT_FALSE(response.transportErrorText().contains(QStringLiteral("127.0.0.1")));
}

TEST_F(HttpClientTest, CancelAbortsAndThrows)
{
    server.route("POST", QStringLiteral("/hang"), FakeReply::hang());
    CancelToken token;
    // Cancelling when the server has the request makes sure it strikes during the wait for a
    // reply. The lambda holds a copy of the token, which works because copies share one state.
    QObject::connect(&server, &FakeHttpServer::requestReceived, &server, [token] { token.cancel(); });
    EXPECT_THROW(awaitTask(post(request(QStringLiteral("/hang")), "x", nullptr, token)), CancellationError);
}

TEST_F(HttpClientTest, AReplyLimitRefusesWhatIsAnnouncedOrBroughtPastIt)
{
    // A reply may hold at most 1 MiB here; the server offers far more, announced or not,
    // whole or to a streaming reader. Anything within the limit arrives untouched.
    constexpr qint64 limit = 1024 * 1024;
    const struct
    {
        const char *what;
        FakeReply reply;
        bool streamed;
        bool refused;
    } cases[] = {
        {"300 MB announced", FakeReply::flood("0123456789", 300'000'000, true, "application/json"), false, true},
        {"endless plain body", FakeReply::flood("0123456789", 64 * limit, false, "application/json"), false, true},
        {"endless stream", FakeReply::flood(": keep-alive\n\n", 64 * limit, false), true, true},
        {"error status with a huge body", FakeReply::flood("x", 64 * limit, false), false, true},
        {"within the limit", FakeReply::flood("0123456789", limit - 10, false), false, false},
        {"streamed within the limit", FakeReply::flood("0123456789", limit - 10, true), true, false},
    };
    // Copied, not referenced, because the table is const and one row's reply is changed below.
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        // The row is picked by the start of its name, so renaming it would lose the 500.
        if (QByteArray(c.what).startsWith("error status"))
            c.reply.status = 500;
        server.route("POST", QStringLiteral("/big"), c.reply);
        QNetworkRequest r = request(QStringLiteral("/big"));
        r.setAttribute(HttpClient::kReplyLimitAttribute, limit);
        auto read = std::make_shared<qint64>(0);
        HttpClient::BodyReader reader = [read](const QByteArray &piece) {
            *read += piece.size();
            return true;
        };
        const HttpResponse response =
            awaitTask(c.streamed ? HttpClient::sendStreaming(r, "POST", "x", 60s, reader)
                                 : HttpClient::send(r, "POST", "x", 60s));
        EXPECT_EQ(response.tooLarge, c.refused);
        EXPECT_EQ(response.isComplete(), !c.refused);
        // A plain reply fills the body and a streamed one the reader's count, so the sum covers
        // both. A refused stream may have handed over pieces before it passed the limit.
        EXPECT_LE(response.body.size() + *read, limit);
        if (c.refused) {
            EXPECT_TRUE(response.body.isEmpty());
            EXPECT_FALSE(response.transportErrorText().isEmpty());
        } else {
            // Exactly 1,048,576 - 10 = 1,048,566 bytes, so no piece is lost or counted in both
            // places.
            EXPECT_EQ(response.body.size() + *read, limit - 10);
            if (!c.streamed) {
                EXPECT_TRUE(response.body.startsWith("0123456789012"));
            }
        }
    }
}

TEST(HttpClientForm, PercentEncodesEveryReservedCharacter)
{
    // A plus sign must become %2B, since form decoders read a bare one as a space. The space
    // itself becomes %20, and ü its two UTF-8 bytes, %C3%BC.
    const QByteArray body = HttpClient::formBody({{QStringLiteral("code"), QStringLiteral("a+b c&d=e/f?g%")},
                                                  {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                  {QStringLiteral("name"), QString::fromUtf8("ü~._-")}});
    EXPECT_EQ(body, QByteArray("code=a%2Bb%20c%26d%3De%2Ff%3Fg%25&grant_type=refresh_token&name=%C3%BC~._-"));
}
