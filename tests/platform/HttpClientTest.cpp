// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "VirtualTime.h"
#include "platform/core/HttpClient.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::awaitTask;

namespace {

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
    EXPECT_EQ(r.header("retry-after"), QByteArray("3"));
    EXPECT_EQ(r.transportError, QNetworkReply::NoError);
    EXPECT_FALSE(r.isSuccess());
}

TEST_F(HttpClientTest, AReplyCutOffAfterItsStatusIsATransportFailure)
{
    // The status and the part of the body that came are kept; the loss is reported.
    for (const int status : {200, 503}) {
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
    auto result = std::make_shared<std::optional<HttpResponse>>();
    auto task = [](QNetworkRequest r, TestSupport::VirtualTime *t, std::shared_ptr<std::optional<HttpResponse>> out)
        -> QCoro::Task<void> { *out = co_await HttpClient::send(r, "POST", "x", 20s, t); }(
            request(QStringLiteral("/stall")), &time, result);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requestCount(QStringLiteral("/stall")) == 1; }));
    time.advance(19s);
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
    QObject::connect(&server, &FakeHttpServer::requestReceived, &server, [token] { token.cancel(); });
    EXPECT_THROW(awaitTask(post(request(QStringLiteral("/hang")), "x", nullptr, token)), CancellationError);
}

TEST(HttpClientForm, PercentEncodesEveryReservedCharacter)
{
    const QByteArray body = HttpClient::formBody({{QStringLiteral("code"), QStringLiteral("a+b c&d=e/f?g%")},
                                                  {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                  {QStringLiteral("name"), QString::fromUtf8("ü~._-")}});
    EXPECT_EQ(body, QByteArray("code=a%2Bb%20c%26d%3De%2Ff%3Fg%25&grant_type=refresh_token&name=%C3%BC~._-"));
}
