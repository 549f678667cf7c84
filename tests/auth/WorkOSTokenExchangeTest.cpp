// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeIdentityProvider.h"
#include "VirtualTime.h"
#include "auth/AuthError.h"
#include "auth/Pkce.h"
#include "auth/WorkOSTokenExchange.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace WorkOSTokenExchangeTestFile {

using namespace std::chrono_literals;
using TestSupport::awaitTask;

namespace {

const QString kClient = QStringLiteral("client_TEST");
const QString kRedirect = QStringLiteral("http://127.0.0.1:11437/callback");

QString jwtWithPayload(const QByteArray &payloadBase64)
{
    return QStringLiteral("eyJhbGciOiJub25lIn0.") + QString::fromLatin1(payloadBase64) + QStringLiteral(".sig");
}
QString jwt(const QJsonObject &claims)
{
    return jwtWithPayload(QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

class TokenExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        qputenv("VELQ_TEST_WORKOS_BASE_URL", server.baseUrl().toEncoded());
    }
    void TearDown() override { qunsetenv("VELQ_TEST_WORKOS_BASE_URL"); }

    QString errorText(TokenGrant grant, Sleeper *sleeper = nullptr)
    {
        try {
            awaitTask(WorkOSTokenExchange::exchange(grant, kClient, sleeper));
        } catch (const AuthError &e) {
            return e.errorDescription();
        }
        return QStringLiteral("(no error)");
    }

    FakeHttpServer server;
    FakeIdentityProvider provider{&server, kClient, {kRedirect}};
};

} // namespace

TEST_F(TokenExchangeTest, CodeGrantSendsTheFormInOrderAndReturnsTokens)
{
    const QString verifier = pkceCodeVerifier();
    const QString code = provider.issueCode(pkceCodeChallenge(verifier), kRedirect);
    ASSERT_TRUE(code.contains(QLatin1Char('+')));

    const auto reply = awaitTask(WorkOSTokenExchange::exchange(AuthorizationCodeGrant{code, verifier, kRedirect}, kClient));
    EXPECT_FALSE(reply.accessToken.isEmpty());
    ASSERT_TRUE(reply.refreshToken.has_value());
    ASSERT_TRUE(reply.user.has_value());
    EXPECT_EQ(reply.user->id, QStringLiteral("user_01FAKE"));
    EXPECT_EQ(reply.user->displayName(), QStringLiteral("Ada Lovelace"));

    const RecordedRequest sent = server.requests(QStringLiteral("/user_management/authenticate")).first();
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QByteArray expected = "grant_type=authorization_code&client_id=client_TEST&code=" + QUrl::toPercentEncoding(code)
        + "&code_verifier=" + QUrl::toPercentEncoding(verifier) + "&redirect_uri=" + QUrl::toPercentEncoding(kRedirect);
    EXPECT_EQ(sent.body, expected);
    EXPECT_TRUE(sent.body.contains("%2B")); // a "+" in the code is not sent as a space

    // Codes are single-use.
    EXPECT_EQ(errorText(AuthorizationCodeGrant{code, verifier, kRedirect}),
              QStringLiteral("Authentication failed: The code has expired or is invalid."));
}

TEST_F(TokenExchangeTest, RefreshTokensRotateAndAreSingleUse)
{
    const QString first = provider.issueRefreshToken();
    const auto reply = awaitTask(WorkOSTokenExchange::exchange(RefreshTokenGrant{first}, kClient));
    ASSERT_TRUE(reply.refreshToken.has_value());
    EXPECT_NE(*reply.refreshToken, first);
    EXPECT_EQ(server.requests().constLast().body,
              "grant_type=refresh_token&client_id=client_TEST&refresh_token=" + QUrl::toPercentEncoding(first));
    EXPECT_EQ(errorText(RefreshTokenGrant{first}),
              QStringLiteral("Authentication failed: Refresh token is invalid or already used."));
}

TEST_F(TokenExchangeTest, EveryFailureShapeMapsToItsText)
{
    struct Case
    {
        FakeReply reply;
        QString text;
    };
    const Case cases[] = {
        {FakeReply::json(QJsonObject{{"error", "invalid_grant"}}, 400), QStringLiteral("Authentication failed: invalid_grant")},
        {FakeReply::json(QJsonObject{{"error", "invalid_grant"}, {"error_description", ""}}, 400),
         QStringLiteral("Authentication failed: ")},
        {FakeReply::text("<html>Bad gateway</html>", 502, "text/html"),
         QStringLiteral("Authentication failed: HTTP 502: <html>Bad gateway</html>")},
        {FakeReply::text("\xff\xfe", 500), QStringLiteral("Authentication failed: HTTP 500: Unknown error")},
        {FakeReply::text("nope", 404), QStringLiteral("Authentication failed: HTTP 404: nope")},
        {FakeReply::json(QJsonObject{{"refresh_token", "x"}}, 200),
         QStringLiteral("Received an invalid authentication response: \"access_token\": required value is missing")},
        {FakeReply::json(QJsonObject{{"access_token", 7}}, 200),
         QStringLiteral("Received an invalid authentication response: \"access_token\": expected a string, found a number")},
        {FakeReply::text("not json", 200),
         QStringLiteral("Received an invalid authentication response: invalid JSON at offset 1: illegal value")},
    };
    for (const Case &c : cases) {
        server.route("POST", QStringLiteral("/user_management/authenticate"), c.reply);
        EXPECT_EQ(errorText(RefreshTokenGrant{QStringLiteral("r")}), c.text);
    }

    // A bare access token is a complete reply.
    server.route("POST", QStringLiteral("/user_management/authenticate"),
                 FakeReply::json(QJsonObject{{"access_token", "a.b.c"}}));
    const auto bare = awaitTask(WorkOSTokenExchange::exchange(RefreshTokenGrant{QStringLiteral("r")}, kClient));
    EXPECT_EQ(bare.accessToken, QStringLiteral("a.b.c"));
    EXPECT_FALSE(bare.refreshToken || bare.user);
}

TEST_F(TokenExchangeTest, StalledReplyTimesOutInVirtualTime)
{
    server.route("POST", QStringLiteral("/user_management/authenticate"), FakeReply::hang());
    TestSupport::VirtualTime time;
    auto text = std::make_shared<QString>();
    auto run = [](TestSupport::VirtualTime *t, std::shared_ptr<QString> out) -> QCoro::Task<void> {
        try {
            TokenGrant grant = RefreshTokenGrant{QStringLiteral("r")};
            co_await WorkOSTokenExchange::exchange(std::move(grant), QStringLiteral("c"), t);
        } catch (const AuthError &e) {
            *out = e.errorDescription();
        }
    }(&time, text);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 1; }));
    time.advance(25s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !text->isEmpty(); }));
    EXPECT_EQ(*text, QStringLiteral("Authentication failed: Token exchange timed out. Check your network and try again."));
}

TEST_F(TokenExchangeTest, UnreachableProviderIsAnExchangeFailure)
{
    server.route("POST", QStringLiteral("/user_management/authenticate"), FakeReply::drop());
    const QString text = errorText(RefreshTokenGrant{QStringLiteral("r")});
    EXPECT_TRUE(text.startsWith(QStringLiteral("Authentication failed: "))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("127.0.0.1")));
}

TEST(AccessTokenClaims, DecodesOrGivesNothing)
{
    const auto claims = WorkOSTokenExchange::decodeClaims(
        jwt({{"sub", "user_1"}, {"email", "a@b.c"}, {"given_name", " Ada "}, {"last_name", "L"}, {"exp", 1.5e9}}));
    ASSERT_TRUE(claims.has_value());
    EXPECT_EQ(claims->sub, QStringLiteral("user_1"));
    EXPECT_EQ(claims->displayName(), QStringLiteral("Ada L"));
    EXPECT_EQ(claims->exp, 1.5e9);

    // "name" wins untrimmed, even when it is only spaces.
    EXPECT_EQ(WorkOSTokenExchange::decodeClaims(jwt({{"name", "  "}, {"given_name", "X"}}))->displayName(),
              QStringLiteral("  "));

    // Padding: 4n+2 and 4n+3 payload lengths decode; 4n+1 never does.
    EXPECT_TRUE(WorkOSTokenExchange::decodeClaims(jwtWithPayload("e30")).has_value());     // "{}" (4n+3)
    EXPECT_TRUE(WorkOSTokenExchange::decodeClaims(jwtWithPayload("eyJ9fQ")).has_value() == false); // not JSON
    for (const char *bad : {"", "abc", "a..", "x.e30a.y", "x.!!!!.y", "x.bm90IGpzb24.y"})
        EXPECT_FALSE(WorkOSTokenExchange::decodeClaims(QString::fromLatin1(bad)).has_value()) << bad;
    // A claim of the wrong type makes the whole payload unreadable.
    EXPECT_FALSE(WorkOSTokenExchange::decodeClaims(jwt({{"exp", "soon"}})).has_value());
}

TEST(AccessTokenClaims, ExpiringAtSixtySecondsNotSixtyOne)
{
    TestSupport::VirtualTime time;
    const double now = double(time.now().toSecsSinceEpoch());
    EXPECT_TRUE(WorkOSTokenExchange::isExpiring(jwt({{"exp", now + 60}}), time));
    EXPECT_FALSE(WorkOSTokenExchange::isExpiring(jwt({{"exp", now + 61}}), time));
    EXPECT_TRUE(WorkOSTokenExchange::isExpiring(jwt({{"exp", now - 5}}), time));
    EXPECT_FALSE(WorkOSTokenExchange::isExpiring(jwt({{"sub", "x"}}), time));
    EXPECT_FALSE(WorkOSTokenExchange::isExpiring(QStringLiteral("opaque"), time));
}

} // namespace WorkOSTokenExchangeTestFile
