// SPDX-License-Identifier: MIT
#include "live/InsightGenerator.h"

#include "live/ModelCallCounters.h"
#include "live/SessionState.h"
#include "AwaitTask.h"
#include "LiveTestSupport.h"
#include "LogCapture.h"
#include "VirtualTime.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::awaitTask;
using TestSupport::waitUntil;

namespace {

const QString kReply = QStringLiteral(R"({"title":"Team size","body":"Matches."})");

class InsightGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override { ModelCallCounters::reset(); }

    /// A generator made now, so that it reads the keys configured so far.
    std::shared_ptr<InsightGenerator> makeGenerator()
    {
        SessionContext context;
        context.candidateName = QStringLiteral("Ada");
        return std::make_shared<InsightGenerator>(context, state, time, time);
    }
    static ModelPrompt prompt()
    {
        return {QStringLiteral("suggestFollowUp"), QStringLiteral("system text"), QStringLiteral("user text"), 0.5};
    }
    static QMap<QString, int> counts(std::initializer_list<std::pair<const char *, int>> entries)
    {
        QMap<QString, int> out;
        for (const auto &[k, v] : entries)
            out.insert(QString::fromLatin1(k), v);
        return out;
    }
    static QCoro::Task<std::optional<QJsonObject>> call(std::shared_ptr<InsightGenerator> generator, CancelToken token = {})
    {
        co_return co_await generator->modelCall(prompt(), token);
    }

    LiveTest::ModelServices services;
    TestSupport::VirtualTime time;
    std::shared_ptr<SessionState> state = std::make_shared<SessionState>(time);
};

} // namespace

TEST_F(InsightGeneratorTest, NoKeysSendNothing)
{
    EXPECT_FALSE(awaitTask(call(makeGenerator())));
    EXPECT_EQ(ModelCallCounters::snapshot(), counts({{"attempt", 1}, {"failed", 1}}));
    EXPECT_TRUE(services.geminiServer.requests().isEmpty());
    EXPECT_TRUE(services.openaiServer.requests().isEmpty());
}

TEST_F(InsightGeneratorTest, OpenAIRequestShape)
{
    services.openAIKeyOnly();
    services.openai.replyWith(kReply);
    const auto result = awaitTask(call(makeGenerator()));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QLatin1String("title")).toString(), QStringLiteral("Team size"));
    EXPECT_EQ(ModelCallCounters::snapshot(), counts({{"attempt", 1}, {"openai_success", 1}}));

    ASSERT_EQ(services.openai.chatRequestCount(), 1);
    const RecordedRequest r = services.openai.chatRequests().first();
    EXPECT_EQ(r.header("authorization"), QByteArray("Bearer ") + LiveTest::kOpenAIKey.toLatin1());
    EXPECT_EQ(r.header("content-type"), QByteArray("application/json"));
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "model": "gpt-5.4-mini", "temperature": 0.5, "response_format": {"type": "json_object"},
        "messages": [{"role": "system", "content": "system text"}, {"role": "user", "content": "user text"}]})").object();
    EXPECT_EQ(r.json(), expected);
    EXPECT_TRUE(services.geminiServer.requests().isEmpty());
}

TEST_F(InsightGeneratorTest, GeminiRequestShapeKeepsTheKeyOutOfTheAddress)
{
    services.bothKeys();
    services.gemini.replyWith(kReply);
    ASSERT_TRUE(awaitTask(call(makeGenerator())));
    EXPECT_EQ(ModelCallCounters::snapshot(), counts({{"attempt", 1}, {"gemini_success", 1}}));
    ASSERT_EQ(services.gemini.generateRequestCount(), 1);
    const RecordedRequest r = services.gemini.generateRequests().first();
    EXPECT_EQ(r.header("x-goog-api-key"), LiveTest::kGeminiKey.toLatin1());
    EXPECT_TRUE(r.query.isEmpty()) << qPrintable(r.query.toString());
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "system_instruction": {"parts": [{"text": "system text"}]},
        "contents": [{"role": "user", "parts": [{"text": "user text"}]}],
        "generationConfig": {"temperature": 0.5, "responseMimeType": "application/json", "thinkingConfig": {"thinkingBudget": 0}}})").object();
    EXPECT_EQ(r.json(), expected);
    EXPECT_EQ(services.openai.chatRequestCount(), 0);
}

TEST_F(InsightGeneratorTest, GeminiUnavailableFallsBackToOpenAI)
{
    services.bothKeys();
    services.gemini.replyWith(FakeReply::text("busy", 503));
    services.openai.replyWith(kReply);
    TestSupport::LogCapture log;
    ASSERT_TRUE(awaitTask(call(makeGenerator())));
    EXPECT_EQ(ModelCallCounters::snapshot(), counts({{"attempt", 1}, {"gemini_non200", 1}, {"openai_success", 1}}));
    EXPECT_EQ(log.lines(QStringLiteral("LiveInsightPipeline")),
              QStringList{QStringLiteral("com.velq.ai.LiveInsightPipeline: Gemini API returned status 503")});
}

TEST_F(InsightGeneratorTest, EveryReplyFaultIsCountedAndEndsWithoutAResult)
{
    struct Case
    {
        const char *name;
        FakeReply reply;
        const char *counter;
    };
    const auto geminiBody = [](const char *json) { return FakeReply::text(QByteArray(json), 200, "application/json"); };
    const Case cases[] = {
        {"status", FakeReply::text("nope", 500), "gemini_non200"},
        {"not json", FakeReply::text("<html>", 200), "gemini_error"},
        {"array root", geminiBody("[1]"), "gemini_shape_invalid"},
        {"no candidates", geminiBody(R"({"candidates": []})"), "gemini_shape_invalid"},
        {"no text", geminiBody(R"({"candidates": [{"content": {"parts": [{"inline": 1}]}}]})"), "gemini_shape_invalid"},
        {"prose only", FakeGemini::generateReply(QStringLiteral("I cannot help with that.")), "gemini_parse_failed"},
        {"dropped", FakeReply::drop(), "gemini_error"},
    };
    services.geminiKeyOnly();
    for (const Case &c : cases) {
        ModelCallCounters::reset();
        services.gemini.replyWith(c.reply);
        EXPECT_FALSE(awaitTask(call(makeGenerator()))) << c.name;
        EXPECT_EQ(ModelCallCounters::snapshot(), counts({{"attempt", 1}, {c.counter, 1}, {"failed", 1}})) << c.name;
    }
}

TEST_F(InsightGeneratorTest, ReplyTextsAreGatheredFromEveryPart)
{
    services.bothKeys();
    // Two candidates: joined with a line feed, the first one's object wins.
    services.gemini.replyWith(FakeReply::json(QJsonDocument::fromJson(R"({"candidates": [
        {"content": {"parts": [{"text": "```json\n{\"title\":\"first\",\"body\":\"b\"}\n```"}]}},
        {"content": {"parts": [{"text": "{\"title\":\"second\"}"}]}}]})").object()));
    auto result = awaitTask(call(makeGenerator()));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QLatin1String("title")).toString(), QStringLiteral("first"));

    services.config.unset("GEMINI_API_KEY");
    services.openai.replyWith(FakeOpenAI::chatReply(QJsonArray{
        QJsonObject{{QStringLiteral("type"), QStringLiteral("text"), }, {QStringLiteral("text"), QStringLiteral("Sure: {\"title\":")}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("image")}},
        QJsonObject{{QStringLiteral("text"), QJsonObject{{QStringLiteral("value"), QStringLiteral("\"parts\"}")}}}}}));
    result = awaitTask(call(makeGenerator()));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QLatin1String("title")).toString(), QStringLiteral("parts"));
}

TEST_F(InsightGeneratorTest, CancellingAbortsTheRequestAndStartsNoFallback)
{
    services.bothKeys();
    services.gemini.replyWith(FakeReply::hang());
    services.openai.replyWith(kReply);
    TestSupport::LogCapture log;
    CancelToken token;
    auto task = call(makeGenerator(), token);
    ASSERT_TRUE(waitUntil([&] { return services.gemini.generateRequestCount() == 1; }));
    token.cancel();
    EXPECT_FALSE(awaitTask(std::move(task)));
    EXPECT_EQ(ModelCallCounters::snapshot(), counts({{"attempt", 1}, {"cancelled", 1}}));
    EXPECT_EQ(services.openai.chatRequestCount(), 0);
    EXPECT_TRUE(log.lines(QStringLiteral("LiveInsightPipeline")).isEmpty());
    EXPECT_TRUE(waitUntil([&] { return services.geminiServer.openConnections() == 0; })) << "the request was aborted";

    ModelCallCounters::reset();
    EXPECT_FALSE(awaitTask(call(makeGenerator(), token))) << "a cancelled token sends nothing";
    EXPECT_EQ(ModelCallCounters::snapshot(), counts({{"attempt", 1}, {"cancelled", 1}}));
    EXPECT_EQ(services.gemini.generateRequestCount(), 1);
}

TEST_F(InsightGeneratorTest, TimeLimitsRunInVirtualTime)
{
    services.bothKeys();
    services.gemini.replyWith(FakeReply::hang());
    services.openai.replyWith(FakeReply::hang());
    TestSupport::LogCapture log;
    auto task = call(makeGenerator());
    ASSERT_TRUE(waitUntil([&] { return services.gemini.generateRequestCount() == 1; }));
    time.advance(14999ms);
    EXPECT_EQ(services.openai.chatRequestCount(), 0);
    time.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return services.openai.chatRequestCount() == 1; }));
    time.advance(20s);
    EXPECT_FALSE(awaitTask(std::move(task)));
    EXPECT_EQ(ModelCallCounters::snapshot(), counts({{"attempt", 1}, {"gemini_error", 1}, {"openai_error", 1}, {"failed", 1}}));
    EXPECT_EQ(log.lines(QStringLiteral("LiveInsightPipeline")),
              (QStringList{QStringLiteral("com.velq.ai.LiveInsightPipeline: Gemini call failed: The request timed out."),
                           QStringLiteral("com.velq.ai.LiveInsightPipeline: OpenAI fallback call failed: The request timed out.")}));
}

TEST_F(InsightGeneratorTest, KeysNeverReachLogsTracesOrAddresses)
{
    services.bothKeys();
    LiveTest::TraceRecorder trace;
    TestSupport::LogCapture log;
    // Replies that echo the keys back must not carry them into any line either.
    services.gemini.replyWith(FakeReply::text(QByteArray("bad key ") + LiveTest::kGeminiKey.toLatin1(), 400));
    services.openai.replyWith(FakeOpenAI::chatReply(QString(QStringLiteral("no object here ") + LiveTest::kOpenAIKey)));
    EXPECT_FALSE(awaitTask(call(makeGenerator())));
    services.gemini.replyWith(FakeReply::drop());
    services.openai.replyWith(FakeReply::text("{", 200));
    EXPECT_FALSE(awaitTask(call(makeGenerator())));

    ASSERT_FALSE(trace.lines.isEmpty());
    ASSERT_FALSE(log.lines().isEmpty());
    for (const QString &line : trace.lines + log.lines()) {
        EXPECT_FALSE(line.contains(LiveTest::kGeminiKey)) << qPrintable(line);
        EXPECT_FALSE(line.contains(LiveTest::kOpenAIKey)) << qPrintable(line);
        EXPECT_FALSE(line.contains(QStringLiteral("127.0.0.1"))) << qPrintable(line);
    }
    for (const RecordedRequest &r : services.geminiServer.requests() + services.openaiServer.requests()) {
        EXPECT_FALSE(r.path.contains(QStringLiteral("canary"), Qt::CaseInsensitive));
        EXPECT_FALSE(r.query.toString().contains(QStringLiteral("anary")));
        EXPECT_FALSE(r.body.contains("anary"));
    }
}

TEST_F(InsightGeneratorTest, AKeyWithABlankOrALineBreakSendsNothing)
{
    // Such a key would end its header and could start another: no request leaves with it,
    // and the other provider is still asked when its key is sound.
    const QString forged[] = {
        QStringLiteral("AIza canary"),
        QStringLiteral("AIza\tcanary"),
        QStringLiteral("AIza\ncanary"),
        QStringLiteral("AIza\r\nX-Forged: 1"),
        QStringLiteral("AIza\u00a0canary"),
    };
    for (const QString &key : forged) {
        SCOPED_TRACE(qPrintable(QString(key).replace(QLatin1Char('\n'), QStringLiteral("\\n"))));
        ModelCallCounters::reset();
        services.config.set("GEMINI_API_KEY", key);
        services.config.set("OPENAI_API_KEY", key);
        TestSupport::LogCapture log;
        std::shared_ptr<InsightGenerator> generator = makeGenerator();
        ASSERT_TRUE(generator->hasGeminiKey());
        EXPECT_FALSE(awaitTask(call(generator)));
        EXPECT_EQ(ModelCallCounters::snapshot(), counts({{"attempt", 1}, {"gemini_error", 1}, {"openai_error", 1}, {"failed", 1}}));
        EXPECT_EQ(log.lines(QStringLiteral("LiveInsightPipeline")).size(), 2);
        EXPECT_TRUE(services.geminiServer.requests().isEmpty());
        EXPECT_TRUE(services.openaiServer.requests().isEmpty());

        services.config.set("OPENAI_API_KEY", LiveTest::kOpenAIKey);
        services.openai.replyWith(kReply);
        ASSERT_TRUE(awaitTask(call(makeGenerator())));
        EXPECT_TRUE(services.geminiServer.requests().isEmpty());
        ASSERT_EQ(services.openai.chatRequestCount(), 1);
        EXPECT_EQ(services.openai.chatRequests().first().header("authorization"),
                  QByteArray("Bearer ") + LiveTest::kOpenAIKey.toLatin1());
        services.openaiServer.clearRequests();
    }
}
