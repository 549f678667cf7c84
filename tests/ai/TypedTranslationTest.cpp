// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "ai/AITranslationService.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <gtest/gtest.h>

#include <functional>

using TestSupport::awaitTask;

namespace {

StepCitation citation(const QString &source, std::optional<QString> quote, std::optional<QString> detail)
{
    StepCitation c;
    c.source = source;
    c.quote = std::move(quote);
    c.detail = std::move(detail);
    return c;
}

AgentStep step(const QString &label, std::optional<QString> detail = std::nullopt,
               std::optional<QString> reasoning = std::nullopt, QList<StepCitation> citations = {})
{
    AgentStep s;
    s.kind = AgentStepKind::CrossRef;
    s.label = label;
    s.detail = std::move(detail);
    s.reasoning = std::move(reasoning);
    s.keywords = {QStringLiteral("kw")};
    s.citations = std::move(citations);
    return s;
}

/// An English insight with every translatable field.
AIInsight fullInsight()
{
    AIInsight i;
    i.type = InsightType::Contradiction;
    i.title = QStringLiteral("Team size does not match the resume");
    i.body = QStringLiteral("The candidate said twelve engineers, but the resume lists a team of four.");
    i.reasoning = QStringLiteral("The numbers differ by a factor of three.");
    i.highlightedQuote = QStringLiteral("I led twelve engineers");
    i.references = {QStringLiteral("Resume, page 1"), QStringLiteral("Transcript at 04:12")};
    i.keywords = {QStringLiteral("team")};
    i.citation = QStringLiteral("I led twelve engineers");
    i.agentSteps = {step(QStringLiteral("Analyzing..."), QStringLiteral("Comparing the numbers"), QStringLiteral("Why it matters"),
                         {citation(QStringLiteral("resume"), QStringLiteral("Team of four"), QStringLiteral("Experience section")),
                          citation(QStringLiteral("transcript"), std::nullopt, std::nullopt)}),
                    step(QStringLiteral("Checking the timeline"))};
    return i;
}

const QString kRussianTitle = QStringLiteral("Размер команды не совпадает с резюме");
const QString kRussianBody = QStringLiteral("Кандидат говорил о двенадцати инженерах, но в резюме указана команда из четырёх.");

class TypedTranslationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString());
        config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
        setInterfaceLanguage(QStringLiteral("en"));
        openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("RU:") + t; });
    }
    void TearDown() override { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }
    static void setInterfaceLanguage(const QString &code)
    {
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code);
    }
    QStringList sentTexts() const { return FakeOpenAI::translationTexts(openai.chatRequests().last()); }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer server;
    FakeOpenAI openai{&server};
    AITranslationService service;
};

TEST_F(TypedTranslationTest, InsightRoundTripWritesEveryTextBackInPlace)
{
    const AIInsight in = fullInsight();
    const AIInsight out = awaitTask(service.translateInsight(in, QStringLiteral("ru")));

    ASSERT_EQ(openai.chatRequestCount(), 1);
    EXPECT_EQ(sentTexts(), (QStringList{in.title, in.body, *in.reasoning, *in.highlightedQuote, in.references[0],
                                        in.references[1], QStringLiteral("Analyzing..."), QStringLiteral("Comparing the numbers"),
                                        QStringLiteral("Why it matters"), QStringLiteral("Team of four"),
                                        QStringLiteral("Experience section"), QStringLiteral("Checking the timeline")}));

    const QString p = QStringLiteral("RU:");
    EXPECT_EQ(out.id, in.id);
    EXPECT_EQ(out.title, p + in.title);
    EXPECT_EQ(out.body, p + in.body);
    EXPECT_EQ(out.reasoning, p + *in.reasoning);
    EXPECT_EQ(out.highlightedQuote, p + *in.highlightedQuote);
    EXPECT_EQ(out.references, (QStringList{p + in.references[0], p + in.references[1]}));
    EXPECT_EQ(out.citation, in.citation);
    EXPECT_EQ(out.keywords, in.keywords);
    EXPECT_EQ(out.originalTitle, in.title);
    EXPECT_EQ(out.originalBody, in.body);
    EXPECT_EQ(out.originalReasoning, in.reasoning);
    EXPECT_EQ(out.sourceLanguageCode, QStringLiteral("en"));
    EXPECT_EQ(out.displayLanguageCode, QStringLiteral("ru"));
    EXPECT_EQ(out.translationStatus, QStringLiteral("translated"));

    ASSERT_EQ(out.agentSteps.size(), 2);
    const AgentStep &s0 = out.agentSteps[0];
    EXPECT_NE(s0.id, in.agentSteps[0].id);
    EXPECT_EQ(s0.kind, AgentStepKind::CrossRef);
    EXPECT_EQ(s0.keywords, in.agentSteps[0].keywords);
    EXPECT_EQ(s0.label, p + QStringLiteral("Analyzing...")); // translated, so no longer a table phrase
    EXPECT_EQ(s0.detail, p + QStringLiteral("Comparing the numbers"));
    EXPECT_EQ(s0.reasoning, p + QStringLiteral("Why it matters"));
    ASSERT_EQ(s0.citations.size(), 2);
    EXPECT_NE(s0.citations[0].id, in.agentSteps[0].citations[0].id);
    EXPECT_EQ(s0.citations[0].source, QStringLiteral("resume"));
    EXPECT_EQ(s0.citations[0].quote, p + QStringLiteral("Team of four"));
    EXPECT_EQ(s0.citations[0].detail, p + QStringLiteral("Experience section"));
    EXPECT_FALSE(s0.citations[1].quote);
    EXPECT_FALSE(s0.citations[1].detail);
    EXPECT_EQ(out.agentSteps[1].label, p + QStringLiteral("Checking the timeline"));
    EXPECT_FALSE(out.agentSteps[1].detail);
}

TEST_F(TypedTranslationTest, BatchOrderWithoutOptionalTexts)
{
    AIInsight in;
    in.title = QStringLiteral("Strong system design answer");
    in.body = QStringLiteral("The candidate explained sharding and replication clearly.");
    in.references = {QStringLiteral("first reference"), QStringLiteral("second reference")};
    in.agentSteps = {step(QStringLiteral("Evaluating"))};
    awaitTask(service.translateInsight(in, QStringLiteral("ru")));
    EXPECT_EQ(sentTexts(), (QStringList{in.title, in.body, QStringLiteral("first reference"),
                                        QStringLiteral("second reference"), QStringLiteral("Evaluating")}));
}

TEST_F(TypedTranslationTest, EnglishOrEmptyTargetLeavesTheInsightAlone)
{
    AIInsight in = fullInsight();
    in.translationStatus = QStringLiteral("earlier");
    for (const QString &target : {QStringLiteral("en"), QString()}) {
        const AIInsight out = awaitTask(service.translateInsight(in, target));
        EXPECT_EQ(out.title, in.title);
        EXPECT_EQ(out.translationStatus, QStringLiteral("earlier"));
        EXPECT_FALSE(out.sourceLanguageCode);
        EXPECT_FALSE(out.displayLanguageCode);
        EXPECT_EQ(out.agentSteps[0].id, in.agentSteps[0].id);
    }
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(TypedTranslationTest, InsightAlreadyInTheTargetOnlyGetsItsLabelsLocalized)
{
    AIInsight in;
    in.title = kRussianTitle;
    in.body = kRussianBody;
    in.agentSteps = {step(QStringLiteral("  Analyzing...  ")), step(QStringLiteral("cross-referencing resume…")),
                     step(QStringLiteral("Особый шаг"))};

    setInterfaceLanguage(QStringLiteral("ru-RU"));
    const AIInsight out = awaitTask(service.translateInsight(in, QStringLiteral("ru")));
    EXPECT_EQ(server.requests().size(), 0);
    EXPECT_EQ(out.sourceLanguageCode, QStringLiteral("ru"));
    EXPECT_EQ(out.displayLanguageCode, QStringLiteral("ru"));
    EXPECT_EQ(out.translationStatus, QStringLiteral("none"));
    EXPECT_EQ(out.title, kRussianTitle);
    EXPECT_EQ(out.agentSteps[0].label, QStringLiteral("Анализируем…"));
    EXPECT_NE(out.agentSteps[0].id, in.agentSteps[0].id);
    EXPECT_EQ(out.agentSteps[1].label, QStringLiteral("Сверяем с резюме…"));
    EXPECT_EQ(out.agentSteps[2].label, QStringLiteral("Особый шаг"));
    EXPECT_EQ(out.agentSteps[2].id, in.agentSteps[2].id);

    setInterfaceLanguage(QStringLiteral("en"));
    const AIInsight english = awaitTask(service.translateInsight(in, QStringLiteral("ru")));
    EXPECT_EQ(english.agentSteps[0].label, QStringLiteral("  Analyzing...  "));
    EXPECT_EQ(english.agentSteps[0].id, in.agentSteps[0].id);
}

TEST_F(TypedTranslationTest, AnInsightThatGotNoTranslationIsMarkedFailedAndUnchanged)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        qsizetype requests;
    };
    const Case cases[] = {
        {"an error status", [this] { openai.replyWith(FakeReply::text("overloaded", 503)); }, 1},
        {"a reply without one usable item",
         [this] { openai.replyWith(QStringLiteral(R"({"translations":[{"index":0,"text":"  "},{"index":99,"text":"x"}]})")); },
         1},
        // Last: it takes the key away.
        {"no OpenAI key (Gemini only)",
         [this] {
             config.unset("OPENAI_API_KEY");
             config.set("GEMINI_API_KEY", QStringLiteral("AIzaOnlyGemini"));
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        c.arrange();
        AIInsight in = fullInsight();
        in.displayLanguageCode = QStringLiteral("en");
        const AIInsight out = awaitTask(service.translateInsight(in, QStringLiteral("ru")));
        EXPECT_EQ(server.requests().size(), c.requests);
        EXPECT_EQ(out.translationStatus, QStringLiteral("failed"));
        EXPECT_EQ(out.title, in.title);
        EXPECT_EQ(out.body, in.body);
        EXPECT_EQ(out.references, in.references);
        EXPECT_FALSE(out.originalTitle);
        EXPECT_EQ(out.sourceLanguageCode, QStringLiteral("en"));
        // The texts are still in the language they were shown in.
        EXPECT_EQ(out.displayLanguageCode, QStringLiteral("en"));
        EXPECT_EQ(out.agentSteps[0].id, in.agentSteps[0].id);
        EXPECT_EQ(out.agentSteps[0].citations[0].id, in.agentSteps[0].citations[0].id);
    }
}

TEST_F(TypedTranslationTest, RetranslationKeepsTheFirstSourceTexts)
{
    AIInsight in = fullInsight();
    in.originalTitle = QStringLiteral("A");
    in.originalReasoning = QStringLiteral("R");
    const AIInsight out = awaitTask(service.translateInsight(in, QStringLiteral("ru")));
    EXPECT_EQ(out.originalTitle, QStringLiteral("A"));
    EXPECT_EQ(out.originalBody, in.body);
    EXPECT_EQ(out.originalReasoning, QStringLiteral("R"));
}

TEST_F(TypedTranslationTest, AnalysesKeepTheirVerdictsAndRuns)
{
    InterviewAnalysis a;
    a.overallFit = FitLevel::GoodFit;
    a.summary = QStringLiteral("A solid engineer with strong fundamentals and clear communication.");
    a.recommendation = QStringLiteral("Move forward to the system design round.");
    a.strengths = {QStringLiteral("Clear communication"), QStringLiteral("Deep knowledge of databases")};
    a.concerns = {};
    const InterviewAnalysis out = awaitTask(service.translateInterviewAnalysis(a, QStringLiteral("ru")));
    EXPECT_EQ(sentTexts(), (QStringList{a.summary, a.recommendation, a.strengths[0], a.strengths[1]}));
    EXPECT_EQ(out.overallFit, FitLevel::GoodFit);
    EXPECT_EQ(out.summary, QStringLiteral("RU:") + a.summary);
    EXPECT_EQ(out.recommendation, QStringLiteral("RU:") + a.recommendation);
    EXPECT_EQ(out.strengths, (QStringList{QStringLiteral("RU:Clear communication"), QStringLiteral("RU:Deep knowledge of databases")}));
    EXPECT_TRUE(out.concerns.isEmpty());

    InterviewerAnalysis i;
    i.rating = InterviewerRating::NeedsImprovement;
    i.summary = QStringLiteral("The interviewer asked good questions but interrupted often.");
    i.strengths = {QStringLiteral("Good technical depth")};
    i.improvements = {QStringLiteral("Let the candidate finish"), QStringLiteral("Ask fewer leading questions")};
    i.tips = {QStringLiteral("Pause for three seconds")};
    const InterviewerAnalysis r = awaitTask(service.translateInterviewerAnalysis(i, QStringLiteral("ru")));
    EXPECT_EQ(sentTexts(), (QStringList{i.summary, i.strengths[0], i.improvements[0], i.improvements[1], i.tips[0]}));
    EXPECT_EQ(r.rating, InterviewerRating::NeedsImprovement);
    EXPECT_EQ(r.improvements, (QStringList{QStringLiteral("RU:Let the candidate finish"), QStringLiteral("RU:Ask fewer leading questions")}));
    EXPECT_EQ(r.tips, QStringList{QStringLiteral("RU:Pause for three seconds")});

    // Already in the target: no request at all.
    InterviewAnalysis russian = a;
    russian.summary = kRussianBody;
    russian.recommendation = kRussianTitle;
    russian.strengths = {};
    const qsizetype before = openai.chatRequestCount();
    EXPECT_EQ(awaitTask(service.translateInterviewAnalysis(russian, QStringLiteral("ru"))).summary, kRussianBody);
    EXPECT_EQ(openai.chatRequestCount(), before);
}

} // namespace

namespace {

TEST_F(TypedTranslationTest, MatchResultsAreAlwaysSentAndRebuiltInOrder)
{
    MatchResult m;
    m.overallScore = 72;
    m.recommendation = MatchResult::Recommendation::GoodMatch;
    m.summary = kRussianBody; // already Russian: still sent, as match results skip detection
    m.standoutFactors = {QStringLiteral("Open-source maintainer")};
    m.skillGaps = {QStringLiteral("Kubernetes"), QStringLiteral("Go")};
    SkillMatch withEvidence{QStringLiteral("PostgreSQL"), true, 0.9, QStringLiteral("Ran a 2 TB cluster")};
    SkillMatch without{QStringLiteral("Rust"), false, 0.2, std::nullopt};
    m.skillMatches = {withEvidence, without};

    const MatchResult out = awaitTask(service.translateMatchResult(m, QStringLiteral("ru")));
    ASSERT_EQ(openai.chatRequestCount(), 1);
    EXPECT_EQ(sentTexts(), (QStringList{kRussianBody, QStringLiteral("Open-source maintainer"), QStringLiteral("Kubernetes"),
                                        QStringLiteral("Go"), QStringLiteral("PostgreSQL"), QStringLiteral("Ran a 2 TB cluster"),
                                        QStringLiteral("Rust")}));
    EXPECT_EQ(out.overallScore, 72);
    EXPECT_EQ(out.recommendation, MatchResult::Recommendation::GoodMatch);
    EXPECT_EQ(out.summary, QStringLiteral("RU:") + kRussianBody);
    EXPECT_EQ(out.skillGaps, (QStringList{QStringLiteral("RU:Kubernetes"), QStringLiteral("RU:Go")}));
    ASSERT_EQ(out.skillMatches.size(), 2);
    EXPECT_EQ(out.skillMatches[0].skill, QStringLiteral("RU:PostgreSQL"));
    EXPECT_EQ(out.skillMatches[0].evidence, QStringLiteral("RU:Ran a 2 TB cluster"));
    EXPECT_TRUE(out.skillMatches[0].found);
    EXPECT_DOUBLE_EQ(out.skillMatches[0].confidence, 0.9);
    EXPECT_EQ(out.skillMatches[1].skill, QStringLiteral("RU:Rust"));
    EXPECT_FALSE(out.skillMatches[1].evidence);

    EXPECT_EQ(awaitTask(service.translateMatchResult(m, QStringLiteral("en"))).summary, kRussianBody);
    EXPECT_EQ(openai.chatRequestCount(), 1);
}

TEST_F(TypedTranslationTest, DebriefAnswersTranslateTheAnswerAndEachRelevance)
{
    DebriefResponse d;
    d.answer = QStringLiteral("The candidate showed strong ownership of the migration project.");
    d.confidence = QStringLiteral("high");
    d.citations = {DebriefCitation{QStringLiteral("system"), QStringLiteral("I owned the migration"), 14000, 16500,
                                   QStringLiteral("Shows ownership")},
                   DebriefCitation{QStringLiteral("microphone"), QStringLiteral("Who decided?"), 20000, std::nullopt,
                                   QStringLiteral("The question that led to it")}};
    const DebriefResponse out = awaitTask(service.translateDebriefAnswer(d, QStringLiteral("ru")));
    EXPECT_EQ(sentTexts(), (QStringList{d.answer, QStringLiteral("Shows ownership"), QStringLiteral("The question that led to it")}));
    EXPECT_EQ(out.answer, QStringLiteral("RU:") + d.answer);
    EXPECT_EQ(out.confidence, QStringLiteral("high"));
    ASSERT_EQ(out.citations.size(), 2);
    EXPECT_EQ(out.citations[0].quote, QStringLiteral("I owned the migration"));
    EXPECT_EQ(out.citations[0].relevance, QStringLiteral("RU:Shows ownership"));
    EXPECT_EQ(out.citations[1].speakerId, QStringLiteral("microphone"));
    EXPECT_FALSE(out.citations[1].endTimeMs);

    DebriefResponse russian;
    russian.answer = kRussianBody;
    const qsizetype before = openai.chatRequestCount();
    EXPECT_EQ(awaitTask(service.translateDebriefAnswer(russian, QStringLiteral("ru"))).answer, kRussianBody);
    EXPECT_EQ(openai.chatRequestCount(), before);
}

} // namespace
