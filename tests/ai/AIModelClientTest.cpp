// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "LogCapture.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "ai/AIModelClient.h"
#include "ai/AIModelError.h"
#include "ai/ServerSentEvents.h"
#include "platform/core/NetworkError.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using AIModelClient::ReplyFormat;
using TestSupport::awaitTask;

namespace {

// Drives the model client against two local HTTP servers that play OpenAI and Gemini, checking
// what is sent, what comes back and how failures read. The configured keys decide the route:
// reply() asks Gemini first when it has a key and turns to OpenAI if that fails, while callGemini,
// callOpenAI and streamOpenAI each speak to one service. Most tests queue a fake reply, make the
// call and compare either the text or the message errorOf extracts. Time limits run on a virtual
// clock that is advanced once the call is in flight. Both keys contain "canary", the word the leak
// test searches for.
const QString kOpenAIKey = QStringLiteral("sk-canary-openai-0123456789");
const QString kGeminiKey = QStringLiteral("AIzaCanaryGemini0123456789abcdef");

// Sets up the servers but no keys, so each test states which services are configured. The fakes
// hold pointers to the servers and are declared after them, which means they are also destroyed
// first.
class ModelClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The servers must be listening before their addresses are written into the configuration.
        // A failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
    }
    void bothKeys()
    {
        config.set("OPENAI_API_KEY", kOpenAIKey);
        config.set("GEMINI_API_KEY", kGeminiKey);
    }
    /// The description of what @p task threw, or "(no error)".
    template<typename T>
    static QString errorOf(QCoro::Task<T> task)
    {
        // Model, network and JSON errors share no handler, so each is turned into its text
        // separately. An exception of another type escapes and fails the test.
        try {
            awaitTask(std::move(task));
        } catch (const AIModelError &e) {
            return e.errorDescription();
        } catch (const NetworkError &e) {
            return e.errorDescription();
        } catch (const Json::JsonError &e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    }
    // Shorthand for the call that chooses the service itself, used where the keys and the queued
    // replies decide who answers.
    static QCoro::Task<QString> reply()
    {
        return AIModelClient::reply(ReplyFormat::Json, QStringLiteral("sys"), QStringLiteral("user"), 0.2, 30);
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
};

TEST_F(ModelClientTest, GeminiRequestFieldByFieldAndTheReplyUntouched)
{
    bothKeys();
    // Padding and a code fence surround the JSON on purpose: even in Json format the client hands
    // the text back as it came, and unwrapping is left to the caller.
    const QString answer = QStringLiteral("  ```json\n{\"ok\": true}\n```\n");
    gemini.replyWith(answer);
    EXPECT_EQ(awaitTask(AIModelClient::callGemini(ReplyFormat::Json, QStringLiteral("Be brief."), QStringLiteral("Résumé?"),
                                                  0.3, 30)),
              answer);

    ASSERT_EQ(gemini.generateRequestCount(), 1);
    const RecordedRequest r = gemini.generateRequests().first();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_TRUE(r.query.isEmpty()) << "the key never travels in the URL";
    EXPECT_EQ(r.header("x-goog-api-key"), kGeminiKey.toLatin1());
    EXPECT_EQ(r.header("content-type"), QByteArray("application/json"));
    const QJsonObject body = r.json();
    // QJsonObject::keys() is sorted, so the list is alphabetical. Comparing the whole list also
    // catches a field that should not be there.
    EXPECT_EQ(body.keys(), (QStringList{QStringLiteral("contents"), QStringLiteral("generationConfig"),
                                        QStringLiteral("system_instruction")}));
    EXPECT_EQ(body[QStringLiteral("system_instruction")].toObject(),
              (QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("Be brief.")}}}}}));
    EXPECT_EQ(body[QStringLiteral("contents")].toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                      {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("Résumé?")}}}}}}));
    const QJsonObject config = body[QStringLiteral("generationConfig")].toObject();
    EXPECT_DOUBLE_EQ(config[QStringLiteral("temperature")].toDouble(), 0.3);
    EXPECT_EQ(config[QStringLiteral("responseMimeType")].toString(), QStringLiteral("application/json"));
    EXPECT_EQ(config[QStringLiteral("thinkingConfig")].toObject(), (QJsonObject{{QStringLiteral("thinkingBudget"), 0}}));
    // The parsed object compares numbers by value and would accept 0.0 as well, so the raw bytes
    // are searched instead.
    EXPECT_TRUE(r.body.contains("\"thinkingBudget\":0")) << "an integer, not 0.0";

    // A caller that shows the reply as it is asks for plain text, and only that changes.
    gemini.replyWith(QStringLiteral("Plain words."));
    EXPECT_EQ(awaitTask(AIModelClient::callGemini(ReplyFormat::Text, QStringLiteral("Be brief."), QStringLiteral("Résumé?"),
                                                  0.3, 30)),
              QStringLiteral("Plain words."));
    ASSERT_EQ(gemini.generateRequestCount(), 2);
    QJsonObject textBody = gemini.generateRequests().last().json();
    QJsonObject textConfig = textBody[QStringLiteral("generationConfig")].toObject();
    // take() removes the field as it reads it, leaving the rest of the settings ready to compare
    // with the JSON request's.
    EXPECT_EQ(textConfig.take(QStringLiteral("responseMimeType")).toString(), QStringLiteral("text/plain"));
    QJsonObject jsonConfig = config;
    jsonConfig.remove(QStringLiteral("responseMimeType"));
    EXPECT_EQ(textConfig, jsonConfig);
    // The settings were compared above, so they come out of both bodies, and whatever is left must
    // be identical.
    textBody.remove(QStringLiteral("generationConfig"));
    QJsonObject jsonBody = body;
    jsonBody.remove(QStringLiteral("generationConfig"));
    EXPECT_EQ(textBody, jsonBody);
}

TEST_F(ModelClientTest, OpenAIRequestFieldByFieldAndTheReplyUntouched)
{
    bothKeys();
    openai.replyWith(QStringLiteral("\n  plain words  \n"));
    EXPECT_EQ(awaitTask(AIModelClient::callOpenAI(QStringLiteral("sys"), QStringLiteral("user"), 0.7, 30)),
              QStringLiteral("\n  plain words  \n"));

    ASSERT_EQ(openai.chatRequestCount(), 1);
    const RecordedRequest r = openai.chatRequests().first();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.header("authorization"), QByteArray("Bearer ") + kOpenAIKey.toLatin1());
    EXPECT_EQ(r.header("content-type"), QByteArray("application/json"));
    const QJsonObject body = r.json();
    // Exactly these three fields: a plain call carries neither a stream flag nor a response
    // format.
    EXPECT_EQ(body.keys(), (QStringList{QStringLiteral("messages"), QStringLiteral("model"), QStringLiteral("temperature")}));
    EXPECT_EQ(body[QStringLiteral("model")].toString(), QStringLiteral("gpt-5.4-mini"));
    EXPECT_DOUBLE_EQ(body[QStringLiteral("temperature")].toDouble(), 0.7);
    // Array order counts in this comparison, so the system message has to come before the user's.
    EXPECT_EQ(body[QStringLiteral("messages")].toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")}, {QStringLiteral("content"), QStringLiteral("sys")}},
                          QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), QStringLiteral("user")}}}));
}

TEST_F(ModelClientTest, GeminiBusyFallsBackToOpenAIWithOneLogLine)
{
    bothKeys();
    gemini.replyWith(FakeReply::text("quota", 429));
    openai.replyWith(QStringLiteral("from OpenAI"));
    // Has to exist before the call, or the line logged during the fallback would be missed.
    TestSupport::LogCapture log;
    EXPECT_EQ(awaitTask(reply()), QStringLiteral("from OpenAI"));
    // Comparing the whole list proves there is a single line, and that it gives the status without
    // the body text "quota".
    EXPECT_EQ(log.lines(QStringLiteral("ai-model")),
              QStringList{QStringLiteral("com.velq.ai.ai-model: Gemini returned status 429")});
    // One request on each side: a 429 moves straight on to OpenAI without a second try at Gemini.
    EXPECT_EQ(gemini.generateRequestCount(), 1);
    EXPECT_EQ(openai.chatRequestCount(), 1);
}

TEST_F(ModelClientTest, OnlyAnOpenAIKeyNeverContactsGemini)
{
    config.set("OPENAI_API_KEY", kOpenAIKey);
    openai.replyWith(QStringLiteral("answer"));
    EXPECT_EQ(awaitTask(reply()), QStringLiteral("answer"));
    // Counts requests on the server as a whole, so a call to an unexpected path would show up too.
    EXPECT_EQ(geminiServer.requests().size(), 0);
}

TEST_F(ModelClientTest, OnlyAGeminiKeyThatFailsSaysHowNotThatNoKeyIsSet)
{
    config.set("GEMINI_API_KEY", kGeminiKey);
    // The service's own message repeats the key, as an error about a quota might. The client
    // passes such messages on to the user, so the key must be cut out on the way.
    const QJsonObject quota{{QStringLiteral("error"),
                             QJsonObject{{QStringLiteral("code"), 429},
                                         {QStringLiteral("message"), QString(QStringLiteral("Quota exceeded for ") + kGeminiKey)}}}};
    // The expected texts are beginnings. For the dropped connection only the wrapper is fixed,
    // since the reason after it comes from the network layer; the other rows spell out the reason
    // as well.
    const struct
    {
        const char *name;
        FakeReply reply;
        const char *expected;
    } cases[] = {
        {"unreachable", FakeReply::drop(), "Gemini request failed: "},
        {"status and message, key redacted", FakeReply::json(quota, 429),
         "Gemini request failed: Gemini API returned status 429: Quota exceeded for <redacted>"},
        {"status without a message", FakeReply::text("boom", 500),
         "Gemini request failed: Gemini API returned status 500."},
        {"unreadable reply", FakeReply::json(QJsonObject{{QStringLiteral("candidates"), QJsonArray()}}),
         "Gemini request failed: Failed to parse AI response."},
    };
    for (const auto &c : cases) {
        gemini.replyWith(c.reply);
        const QString error = errorOf(reply());
        // For the quota row the message sent ends in the key, and the error must read "Quota
        // exceeded for <redacted>" at the same place.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.expected))) << c.name << ": " << qPrintable(error);
        EXPECT_NE(error, QStringLiteral("No AI API key configured.")) << c.name;
        EXPECT_FALSE(error.contains(kGeminiKey)) << c.name;
    }
    // With no OpenAI key there is nothing to fall back on, so none of the four failures may reach
    // that server.
    EXPECT_EQ(openaiServer.requests().size(), 0);
    // Without any key nothing is sent at all, and that is what the error says.
    config.unset("GEMINI_API_KEY");
    // Taken after the loop, so the comparison below measures the last call alone. Requiring at
    // least one earlier request shows that the counter does count.
    const qsizetype sent = geminiServer.requests().size();
    EXPECT_GE(sent, 1);
    EXPECT_EQ(errorOf(reply()), QStringLiteral("No AI API key configured."));
    EXPECT_EQ(geminiServer.requests().size(), sent);
}

TEST_F(ModelClientTest, OnlyAGeminiKeyThatTimesOutSaysSo)
{
    config.set("GEMINI_API_KEY", kGeminiKey);
    gemini.replyWith(FakeReply::hang());
    TestSupport::VirtualTime time;
    // Shared ownership, because the coroutine may write its result after a failed ASSERT has
    // already left the test body.
    auto error = std::make_shared<QString>();
    // The clock and the result go in as parameters, not captures. The lambda is a temporary that
    // is gone after this statement, and captures would go with it while the coroutine is still
    // suspended; parameters are kept in the coroutine's own frame.
    auto run = [](TestSupport::VirtualTime *t, std::shared_ptr<QString> out) -> QCoro::Task<void> {
        try {
            co_await AIModelClient::reply(ReplyFormat::Json, QStringLiteral("s"), QStringLiteral("u"), 0.2, 30, t);
        } catch (const AIModelError &e) {
            *out = e.errorDescription();
        }
    }(&time, error);
    // The clock moves only once the server has the request, so the limit strikes a call that is
    // really waiting for its answer.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gemini.generateRequestCount() == 1; }));
    time.advance(30s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !error->isEmpty(); }));
    // The timeout arrives inside the Gemini wrapper because it came through reply(). The direct
    // call tested further down gives the bare reason.
    EXPECT_EQ(*error, QStringLiteral("Gemini request failed: The request timed out."));
}

TEST_F(ModelClientTest, EmptyCandidatesIsAParseErrorThenOpenAIAnswers)
{
    bothKeys();
    gemini.replyWith(FakeReply::json(QJsonObject{{QStringLiteral("candidates"), QJsonArray()}}));
    openai.replyWith(QStringLiteral("fallback"));
    // Asks Gemini directly first, to show that this reply is a parse error. The same queued reply
    // then goes through reply(), where a 200 with unusable content triggers the fallback just as a
    // bad status does.
    EXPECT_EQ(errorOf(AIModelClient::callGemini(ReplyFormat::Json, QStringLiteral("s"), QStringLiteral("u"), 0.2, 30)),
              QStringLiteral("Failed to parse AI response."));
    EXPECT_EQ(awaitTask(reply()), QStringLiteral("fallback"));
}

TEST_F(ModelClientTest, MalformedRepliesAndStatuses)
{
    bothKeys();
    // Separates three kinds of bad reply: JSON of the wrong shape, a body that is not JSON, and
    // one that is too long. The floods consist of blanks, which JSON allows as padding, so size
    // and not syntax has to end them. In the 401 row "error" is a plain string, and its text does
    // not appear in the message.
    const struct
    {
        const char *name;
        FakeReply reply;
        const char *expected;
    } openaiCases[] = {
        {"null content", FakeOpenAI::chatReply(QJsonValue::Null), "Failed to parse AI response."},
        {"no choices", FakeReply::json(QJsonObject{{QStringLiteral("choices"), QJsonArray()}}), "Failed to parse AI response."},
        {"choice not an object", FakeReply::json(QJsonObject{{QStringLiteral("choices"), QJsonArray{1}}}), "Failed to parse AI response."},
        {"array body", FakeReply::json(QJsonArray{1, 2}), "Failed to parse AI response."},
        {"not JSON", FakeReply::text("<html>oops</html>"), "The AI service's reply could not be read: it is not valid JSON."},
        {"300 MB body", FakeReply::flood("          ", 300'000'000, true, "application/json"),
         "The AI response was longer than VELQ accepts, so it was not used."},
        {"endless body", FakeReply::flood("          ", 64 * 1024 * 1024, false, "application/json"),
         "The AI response was longer than VELQ accepts, so it was not used."},
        {"unavailable", FakeReply::text("later", 503), "OpenAI API returned status 503."},
        {"unauthorised", FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("bad key")}}, 401),
         "OpenAI API returned status 401."},
    };
    for (const auto &c : openaiCases) {
        openai.replyWith(c.reply);
        // Compared in full, not by prefix, so nothing may be appended to these messages.
        EXPECT_EQ(errorOf(AIModelClient::callOpenAI(QStringLiteral("s"), QStringLiteral("u"), 0.2, 30)),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
    // Every level is well formed down to "text", which holds the number 5. Only the last step of
    // the reading can fail.
    const QJsonObject noText{{QStringLiteral("candidates"),
                              QJsonArray{QJsonObject{{QStringLiteral("content"),
                                                      QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), 5}}}}}}}}}};
    const struct
    {
        const char *name;
        FakeReply reply;
        const char *expected;
    } geminiCases[] = {
        {"text not a string", FakeReply::json(noText), "Failed to parse AI response."},
        {"server error", FakeReply::text("boom", 500), "Gemini API returned status 500."},
        {"endless body", FakeReply::flood("          ", 64 * 1024 * 1024, false, "application/json"),
         "The AI response was longer than VELQ accepts, so it was not used."},
    };
    for (const auto &c : geminiCases) {
        gemini.replyWith(c.reply);
        // Calls Gemini directly: although both keys are set, the error comes back without the
        // wrapper and without a fallback to OpenAI.
        EXPECT_EQ(errorOf(AIModelClient::callGemini(ReplyFormat::Json, QStringLiteral("s"), QStringLiteral("u"), 0.2, 30)),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

TEST_F(ModelClientTest, TimeLimitIsTheCallersInVirtualTime)
{
    config.set("OPENAI_API_KEY", kOpenAIKey);
    openai.replyWith(FakeReply::hang());
    TestSupport::VirtualTime time;
    auto error = std::make_shared<QString>();
    // Takes its state as parameters for the same reason as above: the closure does not live as
    // long as the coroutine. The direct call throws the NetworkError itself, so that is the type
    // caught.
    auto run = [](TestSupport::VirtualTime *t, std::shared_ptr<QString> out) -> QCoro::Task<void> {
        try {
            co_await AIModelClient::callOpenAI(QStringLiteral("s"), QStringLiteral("u"), 0.2, 30, t);
        } catch (const NetworkError &e) {
            *out = e.errorDescription();
        }
    }(&time, error);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return openai.chatRequestCount() == 1; }));
    time.advance(29s);
    // Gives anything that became due at 29 s the chance to run. Without it, an empty error would
    // prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(error->isEmpty());
    // 29 + 1 = 30 s, the limit the caller passed.
    time.advance(1s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !error->isEmpty(); }));
    EXPECT_EQ(*error, QStringLiteral("The request timed out."));
}

TEST_F(ModelClientTest, AStreamThatKeepsTricklingStillEndsAtItsTimeLimit)
{
    // Pieces keep arriving, each well inside the size bounds; the caller's 30 s still end it.
    config.set("OPENAI_API_KEY", kOpenAIKey);
    // Sends 2000 small events with a real pause between pieces, so the stream is still running
    // when the virtual 30 s pass at once.
    FakeReply trickle = FakeReply::streamed(FakeOpenAI::streamEvents(QStringList(2000, QStringLiteral("word "))), 40);
    trickle.pieceGapMs = 20;
    openai.replyWith(trickle);
    TestSupport::VirtualTime time;
    // Set from the text callback, this tells the test that the stream has begun to deliver.
    auto grown = std::make_shared<qsizetype>(0);
    auto error = std::make_shared<QString>();
    auto run = [](TestSupport::VirtualTime *t, std::shared_ptr<qsizetype> soFar,
                  std::shared_ptr<QString> out) -> QCoro::Task<void> {
        try {
            co_await AIModelClient::streamOpenAI(QStringLiteral("s"), QStringLiteral("u"), 0.6, 30,
                                                 [soFar](const QString &text) { *soFar = text.size(); }, t);
            *out = QStringLiteral("(finished)");
        } catch (const IncompleteStreamError &e) {
            *out = e.errorDescription();
        }
    }(&time, grown, error);
    // Text must have arrived before the clock moves, so that the limit cuts a stream already under
    // way and not a request still waiting for its first byte.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *grown > 0; }));
    time.advance(30s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !error->isEmpty(); }));
    // Once part of the text has been shown, running out of time is reported as an incomplete
    // answer and not as "The request timed out." A stream that ran to its end would leave
    // "(finished)" here and fail.
    EXPECT_EQ(*error, QStringLiteral("The AI response stopped before it was complete. Try again?"));
}

TEST_F(ModelClientTest, AFloodedStreamEndsAtTheReplyBoundHoweverFarBehindThisThreadFalls)
{
    // The server sends from a thread of its own as fast as the connection takes it, and once
    // a stream has begun this thread is busy for a while, as when the window is drawing.
    // Every byte counts against the bound as it arrives: the stream ends there, and the
    // server gets no further than the bound and what the sockets hold on the way.
    config.set("OPENAI_API_KEY", kOpenAIKey);
    // Takes the place of the fixture's OpenAI server, so the address is configured a second time.
    FakeHttpServerThread flood;
    config.set("VELQ_TEST_OPENAI_BASE_URL", flood.baseUrl().toString());
    // With qApp as the context and a queued connection, the sleep runs in this thread's event
    // loop, not in the server's. Each request thus blocks the client for 400 ms while the server
    // goes on sending.
    QObject::connect(
        &flood.server(), &FakeHttpServer::requestReceived, qApp, [] { QThread::msleep(400); }, Qt::QueuedConnection);
    TestSupport::VirtualTime time; // the time limit never comes: the bound must end it
    // Only the first pattern adds text. The second is events with no choices, the third comment
    // lines, and the fourth never ends its line, so a bound that counted only text, events or
    // finished lines would miss some of them.
    const struct
    {
        const char *name;
        QByteArray pattern;
    } floods[] = {
        {"words", R"(data: {"choices":[{"delta":{"content":"w"}}]})" "\n\n"},
        {"events that add nothing", R"(data: {"choices":[]})" "\n\n"},
        {"comments", ": keep-alive\n"},
        {"one endless line", "xxxxxxxxxxxxxxxx"},
    };
    for (const auto &f : floods) {
        // The counter keeps growing across the rows, so each row measures its own difference.
        const qint64 before = flood.server().floodBytesWritten();
        // The server lives on another thread, so its route is changed through run() and not by
        // touching it from here.
        flood.run([&](FakeHttpServer &server) {
            server.route("POST", FakeOpenAI::kChatPath, FakeReply::flood(f.pattern, qint64(16) << 30, false));
        });
        EXPECT_EQ(errorOf(AIModelClient::streamOpenAI(QStringLiteral("s"), QStringLiteral("u"), 0.6, 30,
                                                      [](const QString &) {}, &time)),
                  QStringLiteral("The AI response was longer than VELQ accepts, so it was not used."))
            << f.name;
        // The route offers 16 << 30 bytes, or 16 GiB, and fewer than 64 << 20, or 64 MiB, may have
        // been written. A client that reported the error but went on reading would pass the text
        // check and fail this one.
        EXPECT_LT(flood.server().floodBytesWritten() - before, qint64(64) << 20) << f.name;
    }
}

TEST_F(ModelClientTest, KeysNeverReachALogLineOrAnErrorText)
{
    bothKeys();
    TestSupport::LogCapture log;
    QStringList errors;
    // The third fault answers with both keys in its body, the worst case for an error text built
    // from what the service said.
    const FakeReply faults[] = {FakeReply::text("no", 429), FakeReply::drop(),
                                FakeReply::text(kOpenAIKey.toUtf8() + " " + kGeminiKey.toUtf8(), 500),
                                FakeReply::json(QJsonObject{{QStringLiteral("candidates"), QJsonArray()}})};
    for (const FakeReply &fault : faults) {
        // Both services get the same fault, so reply() fails on the fallback as well and each
        // round yields two error texts.
        gemini.replyWith(fault);
        openai.replyWith(fault);
        errors << errorOf(reply())
               << errorOf(AIModelClient::callGemini(ReplyFormat::Json, QStringLiteral("s"), QStringLiteral("u"), 0.2, 30));
    }
    const QStringList everything = errors + log.lines();
    // Guards the loop below: with no line from the model client, the log half of the check would
    // pass without having looked at anything.
    ASSERT_FALSE(log.lines(QStringLiteral("ai-model")).isEmpty());
    for (const QString &line : everything) {
        // Ignoring case matters, as one key spells the word "canary" and the other "Canary".
        EXPECT_FALSE(line.contains(QStringLiteral("canary"), Qt::CaseInsensitive)) << qPrintable(line);
        // The fake servers live at this address, so a request URL copied into a message would be
        // caught here.
        EXPECT_FALSE(line.contains(QStringLiteral("127.0.0.1"))) << qPrintable(line);
    }
}

TEST_F(ModelClientTest, AKeyThatWouldBreakTheHeadersFormsNoRequest)
{
    // The line break would end the Authorization header early and start another one. The Gemini
    // key below contains only a blank, and that is enough to be refused.
    config.set("OPENAI_API_KEY", QStringLiteral("sk-abc\r\nX-Injected: 1"));
    config.set("GEMINI_API_KEY", QStringLiteral("AIza abc"));
    EXPECT_EQ(errorOf(AIModelClient::callOpenAI(QStringLiteral("s"), QStringLiteral("u"), 0.2, 30)),
              QStringLiteral("Invalid API URL."));
    EXPECT_EQ(errorOf(AIModelClient::callGemini(ReplyFormat::Json, QStringLiteral("s"), QStringLiteral("u"), 0.2, 30)),
              QStringLiteral("Invalid API URL."));
    // The refusal has to come before anything is sent, so both servers stay untouched.
    EXPECT_EQ(openaiServer.requests().size() + geminiServer.requests().size(), 0);
}

} // namespace

// Each error carries two texts: errorDescription() follows the interface language, while what()
// stays English so that logs read the same everywhere.
TEST_F(ModelClientTest, FailuresInARussianInterfaceGiveARussianReasonAndKeepTheOriginalForTheLog)
{
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("ru"));
    // The destructor puts the language setting back however the test ends, even when an exception
    // leaves the body.
    const struct Restore
    {
        ~Restore() { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }
    } restore;
    config.set("OPENAI_API_KEY", kOpenAIKey);
    // Returns the shown text and the logged one. When nothing is thrown both are empty, and the
    // comparisons that follow fail.
    const auto failure = [](QCoro::Task<QString> task) -> std::pair<QString, QString> {
        try {
            awaitTask(std::move(task));
        } catch (const AIModelError &e) {
            return {e.errorDescription(), QString::fromUtf8(e.what())};
        } catch (const NetworkError &e) {
            return {e.errorDescription(), QString::fromUtf8(e.what())};
        }
        return {};
    };

    openai.replyWith(FakeReply::text("boom", 500));
    auto [shown, logged] = failure(AIModelClient::callOpenAI(QStringLiteral("s"), QStringLiteral("u"), 0.2, 30));
    EXPECT_EQ(shown, QStringLiteral("Сервис OpenAI ответил ошибкой 500."));
    EXPECT_EQ(logged, QStringLiteral("OpenAI API returned status 500."));

    openai.replyWith(FakeReply::drop());
    // The connection drops before any text, so the stream reports the lost connection and not an
    // incomplete answer. An empty callback is enough, since no text is expected.
    std::tie(shown, logged) = failure(AIModelClient::streamOpenAI(QStringLiteral("s"), QStringLiteral("u"), 0.2, 30, {}));
    EXPECT_EQ(shown, QStringLiteral("Сетевое соединение прервано."));
    EXPECT_EQ(logged, QStringLiteral("The network connection was lost."));

    // Gemini failing with nothing to fall back on: the wrapper and its reason, both Russian.
    config.unset("OPENAI_API_KEY");
    config.set("GEMINI_API_KEY", kGeminiKey);
    gemini.replyWith(FakeReply::text("boom", 500));
    std::tie(shown, logged) = failure(reply());
    // Both layers have to be translated: a Russian wrapper around an English reason would fail
    // here.
    EXPECT_EQ(shown, QStringLiteral("Запрос к Gemini не удался: Сервис Gemini ответил ошибкой 500."));
    EXPECT_EQ(logged, QStringLiteral("Gemini request failed: Gemini API returned status 500."));
}
