// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeConvexBackend.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "sync/CloudSyncService.h"
#include "sync/ConvexCall.h"

#include <QTcpServer>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace ConvexCallTestFile {

using namespace std::chrono_literals;
using TestSupport::awaitTask;

namespace {

// SetUp() registers this token with the fake backend, and the header test spells it out again as
// "Bearer token-ada", so the two change together.
const QString kToken = QStringLiteral("token-ada");

// The HTTP status is fixed at 200, so a case built with this tests how the body is read and not
// how a failed request is reported.
FakeReply envelopeReply(const QJsonObject &envelope)
{
    return FakeReply::text(QJsonDocument(envelope).toJson(QJsonDocument::Compact), 200, "application/json");
}

// Has the shape a pull reads; outcome() prints its deviceId, which gives "envelope DEVICE-A". The
// push and the account deletion expect other shapes and end in a reader error on it.
const QJsonObject kEnvelope{{QStringLiteral("payloadJson"), QStringLiteral("{}")},
                            {QStringLiteral("schemaVersion"), 2},
                            {QStringLiteral("clientUpdatedAtMs"), 1700000000123LL},
                            {QStringLiteral("serverUpdatedAtMs"), 1700000000999LL},
                            {QStringLiteral("deviceId"), QStringLiteral("DEVICE-A")}};
// Has the shape only the push reads: outcome() turns it into "applied 1", while the pull and the
// deletion fail on it.
const QJsonObject kPushResult{{QStringLiteral("applied"), true},
                              {QStringLiteral("serverUpdatedAtMs"), 5},
                              {QStringLiteral("clientUpdatedAtMs"), 4}};

/// Outcome of a call as one comparable text.
template<typename T>
QString outcome(QCoro::Task<T> task)
{
    // Failures arrive as exceptions once the task is awaited. The two expected kinds become text,
    // so one string comparison covers success and failure; any other exception escapes and fails
    // the test.
    try {
        const auto value = awaitTask(std::move(task));
        // The three result types share no member that could be printed, so the branch is chosen at
        // compile time: an optional envelope for the pull, an optional bool for the deletion, and
        // a struct with an applied flag for the push.
        if constexpr (std::is_same_v<T, std::optional<CloudSyncPullEnvelope>>)
            return value ? QStringLiteral("envelope ") + value->deviceId : QStringLiteral("none");
        else if constexpr (std::is_same_v<T, std::optional<bool>>)
            return value ? QStringLiteral("bool %1").arg(*value) : QStringLiteral("none");
        else
            return QStringLiteral("applied %1").arg(value.applied);
    } catch (const CloudSyncError &e) {
        return e.errorDescription();
    } catch (const Json::JsonError &) {
        // The reader's own wording is left out, so the expected texts don't depend on which member
        // it stumbled over.
        return QStringLiteral("(JSON reader error)");
    }
}

// Runs the real CloudSyncService calls against a local fake server, with configuration and time
// under the test's control. The helpers return the texts of outcome(), so a test can compare a
// whole call with one string.
class ConvexCallTest : public ::testing::Test
{
protected:
    // The server has to listen before its base URL goes into the configuration. If listen() fails,
    // the fatal assertion keeps the test body from running at all.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        config.set("CONVEX_URL", server.baseUrl().toString());
        backend.addAccount(kToken, QStringLiteral("ada"));
    }

    QString pull() { return outcome(CloudSyncService::pullLatestSnapshot(kToken, &time)); }
    // One push makes two calls: it first asks for the stored envelope and then sends the snapshot.
    // A test that scripts replies has to supply both, in that order.
    QString push()
    {
        return outcome(CloudSyncService::pushSnapshot(WorkspaceSyncSnapshot{}, kToken, 42, &time));
    }
    // The second argument names the kind of function and shows up in the request path: "mutation"
    // leads to /api/mutation.
    QString deleteAccount()
    {
        return outcome(CloudSyncService::callConvexForAccountDeletion(QStringLiteral("users:deleteAccount"),
                                                                      QStringLiteral("mutation"), kToken, &time));
    }

    TestSupport::ScopedConfiguration config;
    // Each call gets this clock by pointer, so the time limit can be reached by advancing it
    // instead of really waiting.
    TestSupport::VirtualTime time;
    FakeHttpServer server;
    // Holds the address of server, so it must stay declared after it: members are built in order
    // and destroyed in reverse.
    FakeConvexBackend backend{&server};
};

// One scripted reply with the text each of the three calls must make of it. The expectations
// differ where the calls want different value types: a null value is "none" for the pull and the
// deletion but invalid for the push.
struct ReplyCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    FakeReply reply;
    const char *pull;          ///< outcome of the pull
    const char *push;          ///< outcome of the push
    const char *deleteAccount; ///< outcome of the account deletion
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ConvexReplyTest : public ConvexCallTest, public ::testing::WithParamInterface<ReplyCase>
{
};

// The expected texts repeat this body in full after the prefix: the JSON of a failed HTTP request
// is quoted, not searched for its message.
const char *const kUnauthorizedBody = R"({"code":"Unauthenticated","message":"Could not verify OIDC token"})";

// A failed HTTP status quotes the body, even an empty one, and falls back to "HTTP 500" when the
// body isn't UTF-8. With status 200 only "error" counts as a backend error, so "SUCCESS?" with a
// value is read as a success. The shape of the value is checked before the status is acted on: an
// error reply with the message "boom" and a string as value gives the reader error, not "boom".
const ReplyCase kReplyCases[] = {
    {"Http401WithJson", FakeReply::text(kUnauthorizedBody, 401, "application/json"),
     "Cloud sync request failed: {\"code\":\"Unauthenticated\",\"message\":\"Could not verify OIDC token\"}",
     "Cloud sync request failed: {\"code\":\"Unauthenticated\",\"message\":\"Could not verify OIDC token\"}",
     "Cloud sync request failed: {\"code\":\"Unauthenticated\",\"message\":\"Could not verify OIDC token\"}"},
    {"Http500NotUtf8", FakeReply::text(QByteArray("\xff\xfe oops \xc3", 8), 500),
     "Cloud sync request failed: HTTP 500", "Cloud sync request failed: HTTP 500",
     "Cloud sync request failed: HTTP 500"},
    {"Http502Empty", FakeReply::text(QByteArray(), 502), "Cloud sync request failed: ",
     "Cloud sync request failed: ", "Cloud sync request failed: "},
    {"ErrorWithoutMessage", envelopeReply({{"status", "error"}}), "Cloud sync backend error: Unknown backend error",
     "Cloud sync backend error: Unknown backend error", "Cloud sync backend error: Unknown backend error"},
    {"ErrorWithEmptyMessage", envelopeReply({{"status", "error"}, {"errorMessage", ""}}),
     "Cloud sync backend error: ", "Cloud sync backend error: ", "Cloud sync backend error: "},
    {"ErrorWithMessage", envelopeReply({{"status", "error"}, {"errorMessage", "Server overloaded"}}),
     "Cloud sync backend error: Server overloaded", "Cloud sync backend error: Server overloaded",
     "Cloud sync backend error: Server overloaded"},
    {"ValueMissing", envelopeReply({{"status", "success"}}), "Cloud sync response was invalid.",
     "Cloud sync response was invalid.", "Cloud sync response was invalid."},
    {"ValueNull", envelopeReply({{"status", "success"}, {"value", QJsonValue::Null}}), "none",
     "Cloud sync response was invalid.", "none"},
    {"AnyOtherStatusWithValue", envelopeReply({{"status", "SUCCESS?"}, {"value", kEnvelope}}), "envelope DEVICE-A",
     "(JSON reader error)", "(JSON reader error)"},
    {"ExtraMembersIgnored",
     envelopeReply({{"status", "success"}, {"value", kPushResult}, {"logLines", QJsonArray{"a"}}, {"x", 1}}),
     "(JSON reader error)", "applied 1", "(JSON reader error)"},
    {"NotJson", FakeReply::text("<html>gateway</html>", 200), "(JSON reader error)", "(JSON reader error)",
     "(JSON reader error)"},
    {"StatusMissing", envelopeReply({{"value", true}}), "(JSON reader error)", "(JSON reader error)",
     "(JSON reader error)"},
    {"StatusErrorButValueOfWrongShape",
     envelopeReply({{"status", "error"}, {"errorMessage", "boom"}, {"value", "not an object"}}),
     "(JSON reader error)", "(JSON reader error)", "(JSON reader error)"},
    {"ErrorMessageOfWrongType", envelopeReply({{"status", "error"}, {"errorMessage", 7}}), "(JSON reader error)",
     "(JSON reader error)", "(JSON reader error)"},
};

} // namespace

TEST_P(ConvexReplyTest, PullPushAndDeletionReadTheReplyAlike)
{
    const ReplyCase &c = GetParam();
    // The push asks for the stored envelope first: that one finds nothing.
    backend.scriptReply(c.reply);
    EXPECT_EQ(pull(), QString::fromUtf8(c.pull));
    // Replies are used up in the order they are scripted, so this null value answers the push's
    // first question and the case's reply meets the push proper. Swapped, the case would be read
    // as a stored envelope.
    backend.scriptReply(envelopeReply({{"status", "success"}, {"value", QJsonValue::Null}}));
    backend.scriptReply(c.reply);
    EXPECT_EQ(push(), QString::fromUtf8(c.push));
    backend.scriptReply(c.reply);
    EXPECT_EQ(deleteAccount(), QString::fromUtf8(c.deleteAccount));
}

INSTANTIATE_TEST_SUITE_P(Replies, ConvexReplyTest, ::testing::ValuesIn(kReplyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConvexCallTest, SendsOnePostWithHeadersAndOneArgumentObject)
{
    // Nothing is scripted here: the fake backend answers by itself, and an account without a
    // stored snapshot gives "none".
    EXPECT_EQ(pull(), QStringLiteral("none"));
    ASSERT_EQ(server.requests().size(), 1);
    // A copy, so the request stays available while the deletion below adds another to the server's
    // list.
    const RecordedRequest r = server.requests().first();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/api/query"));
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(r.header("Authorization"), QByteArray("Bearer token-ada"));
    EXPECT_EQ(r.header("Convex-Client"), QByteArray("linux-velq-cloud-sync"));
    // The arguments are an array holding one object, and that object is sent even when it is
    // empty.
    EXPECT_EQ(r.json(), (QJsonObject{{"path", "workspaceSync:getLatestSnapshot"},
                                     {"format", "convex_encoded_json"},
                                     {"args", QJsonArray{QJsonObject{}}}}));

    EXPECT_EQ(deleteAccount(), QStringLiteral("bool 1"));
    EXPECT_EQ(server.requests().last().path, QStringLiteral("/api/mutation"));
}

TEST_F(ConvexCallTest, TransportFailuresAndTheTimeLimitBecomeTransportErrors)
{
    quint16 closedPort = 0;
    {
        // Listening on a port chosen by the system and then closing the socket yields a port where
        // a connection is refused. The inner scope matters: probe must be destroyed before the
        // pull runs.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    config.set("CONVEX_URL", QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    TestSupport::ScopedConfiguration::sources({});
    const QString refused = pull();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Cloud sync request failed: "))) << refused.toStdString();
    // Something must follow the prefix, since an empty reason would tell the user nothing.
    EXPECT_GT(refused.size(), QStringLiteral("Cloud sync request failed: ").size());
    EXPECT_FALSE(refused.contains(QStringLiteral("127.0.0.1"))) << "no URL in error texts";

    config.set("CONVEX_URL", server.baseUrl().toString());
    TestSupport::ScopedConfiguration::sources({});
    backend.scriptReply(FakeReply::hang());
    // Started directly instead of through pull(), which would wait for the result: the task has to
    // stay pending while the test moves the clock.
    auto task = CloudSyncService::pullLatestSnapshot(kToken, &time);
    QString timedOut;
    // Both conditions are needed. Until the call sleeps on the clock, advancing it wouldn't count
    // towards the limit. The count is 1 because the refused pull never reached this server.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 1 && time.pendingSleeps() > 0; }));
    time.advance(29s);
    EXPECT_EQ(time.pendingSleeps(), 1) << "still waiting before 30 s";
    // 29 s plus 1 s reaches the 30 s limit exactly, which ends the hanging call.
    time.advance(1s);
    timedOut = outcome(std::move(task));
    EXPECT_TRUE(timedOut.startsWith(QStringLiteral("Cloud sync request failed: "))) << timedOut.toStdString();
}

TEST_F(ConvexCallTest, TheBaseAddressIsUsedAsWrittenOrRefused)
{
    config.set("CONVEX_URL", server.baseUrl().toString() + QLatin1Char('/'));
    TestSupport::ScopedConfiguration::sources({});
    // No slash is added or removed; the network layer may still normalise the path it sends.
    EXPECT_EQ(CloudSyncService::convexEndpoint(server.baseUrl().toString() + QLatin1Char('/'), QStringLiteral("query"))
                  .toString(),
              server.baseUrl().toString() + QStringLiteral("//api/query"));
    // The doubled slash still has to reach the backend's query handler.
    EXPECT_EQ(pull(), QStringLiteral("none"));

    // The count before the refused addresses; an equal count afterwards proves that each was
    // turned down before anything was sent.
    const qsizetype sent = server.requests().size();
    for (const QString &base : {QStringLiteral("https://exa mple.convex.cloud"), QStringLiteral("not a url"),
                                // The access token is never sent in the clear to another machine.
                                QStringLiteral("http://example.convex.cloud")}) {
        config.set("CONVEX_URL", base);
        TestSupport::ScopedConfiguration::sources({});
        EXPECT_EQ(pull(), QStringLiteral("Cloud sync URL is invalid.")) << base.toStdString();
    }
    EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(ConvexCallTest, GuardsCheckTheAddressBeforeTheToken)
{
    // Both names are cleared, so that neither can supply an address.
    config.unset("CONVEX_URL");
    config.unset("VITE_CONVEX_URL");
    TestSupport::ScopedConfiguration::sources({});
    // Address and token are both missing here, so the error text shows which guard runs first.
    EXPECT_EQ(outcome(CloudSyncService::pullLatestSnapshot(QString(), &time)),
              QStringLiteral("Convex URL is not configured."));
    EXPECT_EQ(outcome(CloudSyncService::pushSnapshot({}, QString(), 1, &time)),
              QStringLiteral("Convex URL is not configured."));

    // With an address back in place, the same two calls get as far as the token check.
    config.set("CONVEX_URL", server.baseUrl().toString());
    TestSupport::ScopedConfiguration::sources({});
    EXPECT_EQ(outcome(CloudSyncService::pullLatestSnapshot(QString(), &time)),
              QStringLiteral("Missing access token for cloud sync."));
    EXPECT_EQ(outcome(CloudSyncService::pushSnapshot({}, QString(), 1, &time)),
              QStringLiteral("Missing access token for cloud sync."));
    EXPECT_TRUE(server.requests().isEmpty());

    // Only an empty token is missing: spaces are sent (and refused by the backend).
    EXPECT_TRUE(outcome(CloudSyncService::pullLatestSnapshot(QStringLiteral("  "), &time))
                    .startsWith(QStringLiteral("Cloud sync request failed: {\"code\":\"Unauthenticated\"")));
    // Exactly one request: the four guarded calls sent none, and the token of two spaces went out
    // once.
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace ConvexCallTestFile
