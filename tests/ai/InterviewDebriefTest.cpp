// SPDX-License-Identifier: MIT
// Debrief answering: the keyword analysis on the device rule by rule, the model's prompts
// word for word, its replies as read, and the whole road over the loopback fakes.
#include "Golden.h"
#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "TestPaths.h"
#include "ai/AIModelError.h"
#include "ai/AITranslationService.h"
#include "ai/GenerationError.h"
#include "ai/InterviewDebrief.h"
#include "model/Interview.h"
#include "model/TranscriptSegment.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace InterviewDebriefTestFile {

using TestSupport::awaitTask;
using InterviewDebrief::Segment;

namespace {

// Adds the folder to the golden file's name. The TestSupport:: qualifier is needed: without it the
// call would find this function again and recurse.
void expectGolden(const QString &name, const QString &actual)
{
    TestSupport::expectGolden(QStringLiteral("ai/") + name, actual);
}

// Stands in for the interview's speaker names and is passed to localAnswer() as a function
// pointer. "system" becomes Ada, and every other id becomes Sam.
QString names(const QString &id)
{
    return id == QLatin1String("system") ? QStringLiteral("Ada") : QStringLiteral("Sam");
}

// Start comes first because most rows need only a time and a text, while Segment itself begins
// with the speaker. Without an end the segment is open, and its citation then has no end time
// either.
Segment seg(double start, const char *text, const char *speaker = "system", std::optional<double> end = std::nullopt)
{
    return {QString::fromLatin1(speaker), QString::fromUtf8(text), start, end};
}

// debriefTerms() turns a question into search terms, and expandedDebriefTerms() adds related words
// for cue words such as "skills" or "team".
TEST(DebriefTerms, StopWordsShortWordsRepeatsAndExpansions)
{
    // Shows the rules in one question: stop words and single letters go, case is folded, "c++"
    // keeps its plus signs, and a repeat counts once at its first place.
    EXPECT_EQ(InterviewDebrief::debriefTerms(QStringLiteral("What about the Candidate? a I did C++ c++ and GraphQL")),
              (QStringList{QStringLiteral("c++"), QStringLiteral("graphql")}));
    // The expected lists hold only the added words, not the question's own: "skills" is missing
    // from its list, and "team" appears because it is itself one of the additions. "stack" adds
    // nothing. For "technical leadership" the two lists are joined in order, and "led" keeps its
    // place in the first.
    const struct
    {
        const char *question;
        QStringList expected;
    } cases[] = {
        {"stack", {}},
        {"skills", {"swift", "graphql", "ios", "android", "api", "architecture", "migration", "caching", "system",
                    "design", "built", "implemented", "designed", "led", "used"}},
        {"team", {"led", "mentoring", "collaboration", "stakeholder", "team"}},
        // Both lists: "led" once.
        {"technical leadership", {"swift", "graphql", "ios", "android", "api", "architecture", "migration", "caching",
                                  "system", "design", "built", "implemented", "designed", "led", "used", "mentoring",
                                  "collaboration", "stakeholder", "team"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InterviewDebrief::expandedDebriefTerms(InterviewDebrief::debriefTerms(QString::fromLatin1(c.question))),
                  c.expected)
            << c.question;
}

TEST(DebriefTerms, TopTranscriptTermsCountOncePerSegmentTiesByText)
{
    // Counted once per segment, redis and zebra have 2, alpha and kafka 1, and ties go in
    // alphabetical order. If each occurrence counted, kafka would also have 2 and would come
    // first.
    const QList<Segment> segments{seg(0, "kafka kafka redis"), seg(1, "redis zebra"), seg(2, "alpha zebra")};
    EXPECT_EQ(InterviewDebrief::topTranscriptTerms(segments),
              (QStringList{QStringLiteral("redis"), QStringLiteral("zebra"), QStringLiteral("alpha"), QStringLiteral("kafka")}));
}

// One row of the table below. The question is put to localAnswer() with the row's segments, and
// the result is compared field by field.
struct LocalCase
{
    const char *name;
    QList<Segment> segments;
    const char *question;
    // A null pointer means the wording is not compared in the loop; the confidence and the
    // citations still are.
    const char *answer;
    const char *confidence;
    /// "speaker@start: relevance" of each citation, in order.
    QStringList citations;
};

// Follows the local analysis through scoring, choice of passages, confidence and wording, with
// names() supplying the speakers.
TEST(LocalDebrief, ScoringSelectionAndWording)
{
    // The sentence for an uncovered topic, with %1 for the suggested topics. The first two rows
    // need it with different suggestions, so their answers are checked after the loop.
    const QString notCovered = QStringLiteral(
        "This topic is not explicitly covered in the transcript. Try asking about %1 for a stronger evidence-backed answer.");
    // The rows fit 2 points for a question term and 1 for an expansion: "kotlin and mentoring"
    // scores 2 + 1 = 3 for "kotlin team", "python and rust" 2 + 2 = 4 for "python rust". One
    // passage gives low; with several, a best score of 4 gives high and less gives medium. In the
    // "jvm?" row the whole question is found in the first segment, and medium instead of high
    // shows that so short a question earns no extra points.
    const LocalCase cases[] = {
        {"only stop words: not found, top terms as topics",
         {seg(0, "Kafka pipelines at scale"), seg(1000, "kafka and redis"), seg(2000, "Redis caching, kafka")},
         "What about the candidate?", nullptr, "not_found", {}},
        {"nothing to name: the fixed topics",
         {seg(0, "a b c the and"), seg(1000, "I, a, o")}, "kubernetes", nullptr, "not_found", {}},
        {"one match: low, singular, one passage",
         {seg(0, "We talked about weather."), seg(5000, "I deployed Kubernetes clusters daily.", "microphone", 9000)},
         "Kubernetes experience?",
         "Local transcript analysis found relevant discussion in 1 segment. Sam said \"I deployed Kubernetes clusters daily.\".",
         "low", {"microphone@5000: Matches terms: kubernetes"}},
        {"two matches, best 3 (a question term and an expansion): medium",
         {seg(0, "Kotlin mostly"), seg(1000, "kotlin and mentoring")},
         "kotlin team", nullptr, "medium", {"system@1000: Matches terms: kotlin, mentoring", "system@0: Matches terms: kotlin"}},
        {"two matches, best 4: high",
         {seg(0, "Python mostly"), seg(1000, "python and rust")},
         "python rust", nullptr, "high", {"system@1000: Matches terms: python, rust", "system@0: Matches terms: python"}},
        {"ties go to the earlier start, only three cited, two quoted",
         {seg(4000, "redis four"), seg(3000, "redis three"), seg(1000, "redis one"), seg(2000, "redis two"),
          seg(5000, "redis five")},
         "Redis?",
         "Local transcript analysis found relevant discussion in 3 segments. Ada said \"redis one\"; Ada said \"redis two\".",
         "medium", {"system@1000: Matches terms: redis", "system@2000: Matches terms: redis", "system@3000: Matches terms: redis"}},
        {"a whole question of five characters adds 3, even without terms",
         {seg(0, "so the and then"), seg(1000, "the, and")}, "The and", nullptr, "low",
         {"system@0: Related context for the question"}},
        {"a four-character whole question adds nothing",
         {seg(0, "jvm? yes"), seg(1000, "the jvm")}, "jvm?", nullptr, "medium",
         {"system@0: Matches terms: jvm", "system@1000: Matches terms: jvm"}},
        {"stack is no cue word but takes the fallback",
         {seg(0, "We used React heavily."), seg(1000, "Lunch was good.")},
         "Tech stack?",
         "Local transcript analysis found relevant discussion in 1 segment. Ada said \"We used React heavily.\".",
         "low", {"system@0: Related context for the question"}},
        {"substring matching: api inside capital; expansions after question terms",
         {seg(0, "Capital markets team")}, "team skills", nullptr, "low",
         {"system@0: Matches terms: team, api, team"}},
    };
    for (const LocalCase &c : cases) {
        const DebriefResponse r = InterviewDebrief::localAnswer(&names, c.segments, QString::fromUtf8(c.question));
        EXPECT_EQ(r.confidence, QString::fromLatin1(c.confidence)) << c.name;
        QStringList cited;
        // Formats the start as a plain number, so 5000.0 appears as "5000" here, whereas a
        // citation's id() writes at least one decimal.
        for (const DebriefCitation &d : r.citations)
            cited.append(QStringLiteral("%1@%2: %3").arg(d.speakerId).arg(d.startTimeMs).arg(d.relevance));
        EXPECT_EQ(cited, c.citations) << c.name;
        // Rows without an expected answer are skipped here, since building a QString from the null
        // pointer would only compare against empty text.
        if (c.answer) {
            EXPECT_EQ(r.answer, QString::fromUtf8(c.answer)) << c.name;
        }
    }
    // kafka occurs in three segments and redis in two. The remaining words occur in one each, so
    // the alphabet decides, and "at" takes the third and last place.
    EXPECT_EQ(InterviewDebrief::localAnswer(&names, cases[0].segments, QStringLiteral("What about the candidate?")).answer,
              notCovered.arg(QStringLiteral("kafka, redis, at")));
    // These segments hold only single letters and stop words, so there is no term to suggest and
    // the fixed wording is used.
    EXPECT_EQ(InterviewDebrief::localAnswer(&names, cases[1].segments, QStringLiteral("kubernetes")).answer,
              notCovered.arg(QStringLiteral("the transcript summary and key decision moments")));
}

// The language of the answer follows the app's language setting, not that of the question or the
// transcript, which are both English here.
TEST(LocalDebrief, RussianInterfaceGetsAWhollyRussianAnswer)
{
    // This setting outlives the test, so it is removed at the end. The checks in between are
    // EXPECTs because a failed ASSERT would return before the removal and leave later tests in
    // Russian.
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("ru"));
    const QList<Segment> segments{seg(0, "We talked about weather."),
                                  seg(5000, "I deployed Kubernetes clusters daily.", "microphone", 9000)};
    const DebriefResponse r = InterviewDebrief::localAnswer(&names, segments, QStringLiteral("Kubernetes experience?"));
    // Only the wording around the passage is Russian, including the singular form for one segment
    // and the quotation marks. The passage itself stays as it was transcribed.
    EXPECT_EQ(r.answer, QStringLiteral("Локальный анализ расшифровки нашёл обсуждение по вопросу в 1 фрагменте. "
                                       "Sam сказал(а): «I deployed Kubernetes clusters daily.»."));
    EXPECT_FALSE(r.answer.contains(QStringLiteral(" said "))) << qPrintable(r.answer);
    UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey));
}

// Limits count what a reader sees as characters: 220 for a citation's quote and 90 for a passage
// inside the answer.
TEST(LocalDebrief, QuotesAndPassagesAreCutByGraphemesAndKeepTimes)
{
    // 300 user-perceived characters, each two code units (a letter and a combining accent).
    QString accented;
    for (int i = 0; i < 300; ++i)
        accented += QStringLiteral("e\u0301");
    // The long text has 7 + 300 = 307 characters but 7 + 600 = 607 code units. Cutting after 220
    // code units would leave 213 for the accented part, an odd number, and so part a letter from
    // its accent; 90 would do the same with 83.
    const QList<Segment> segments{{QStringLiteral("system"), QStringLiteral("Kotlin ") + accented, 5000.5, std::nullopt},
                                  {QStringLiteral("microphone"), QStringLiteral("kotlin"), 100, 900}};
    // Both segments match "kotlin" once and score the same, so the one starting at 100 is cited
    // first although it is listed second.
    const DebriefResponse r = InterviewDebrief::localAnswer(&names, segments, QStringLiteral("kotlin"));
    ASSERT_EQ(r.citations.size(), 2);
    // Equal scores: the earlier start comes first.
    EXPECT_EQ(r.citations.at(0).id(), QStringLiteral("microphone-100.0"));
    EXPECT_EQ(r.citations.at(0).endTimeMs, 900);
    const DebriefCitation &long_ = r.citations.at(1);
    // The id joins speaker and start time and keeps the fraction, so 5000.5 is not rounded; a
    // whole number such as 100 is written "100.0".
    EXPECT_EQ(long_.id(), QStringLiteral("system-5000.5"));
    EXPECT_EQ(Graphemes::count(long_.quote), 220);
    EXPECT_EQ(long_.quote, Graphemes::prefix(segments.at(0).text, 220));
    EXPECT_FALSE(long_.endTimeMs.has_value());
    // The answer quotes passages in citation order and cuts the long one at 90 characters,
    // independently of the 220 kept in its citation.
    EXPECT_EQ(r.answer, QStringLiteral("Local transcript analysis found relevant discussion in 2 segments. Sam said \"kotlin\"; Ada said \"")
                            + Graphemes::prefix(segments.at(0).text, 90) + QStringLiteral("\"."));

    // The stored JSON form: no end key for the open citation, and it reads back equal.
    const QJsonObject json = r.toJson();
    const QJsonObject cited = json[QStringLiteral("citations")].toArray().at(1).toObject();
    EXPECT_FALSE(cited.contains(QStringLiteral("endTimeMs")));
    // Goes through compact text and back, as stored data would. Comparing the two JSON objects
    // covers every field that toJson() writes.
    const DebriefResponse back = DebriefResponse::fromJson(Json::parseObject(Json::compact(json)));
    EXPECT_EQ(back.toJson(), json);
}

// parseReply() accepts a bare object or one in a lowercase json fence. Other surroundings, a wrong
// type or a missing key are refused, not repaired.
TEST(DebriefReplies, ReadExactlyOrRefused)
{
    // This valid reply also carries an unlisted confidence, a null end time and an extra key. None
    // of these may cause a refusal.
    const QString object = QStringLiteral(
        R"({"answer":"A","citations":[{"speakerId":"microphone","quote":"q","startTimeMs":14000,"endTimeMs":null,"relevance":"r"}],"confidence":"unsure","extra":1})");
    // The refused rows each differ from the valid reply in one respect. The quoted "14000" shows
    // that text is not converted to a number, and the missing citations key that no empty list is
    // assumed.
    const struct
    {
        const char *name;
        QString reply;
        bool reads;
    } cases[] = {
        {"bare", object, true},
        {"fenced", QStringLiteral("```json\n") + object + QStringLiteral("\n```"), true},
        {"capital JSON fence", QStringLiteral("```JSON\n") + object + QStringLiteral("\n```"), false},
        {"sentence first", QStringLiteral("Here it is: ") + object, false},
        {"start as text", QString(object).replace(QStringLiteral("14000"), QStringLiteral("\"14000\"")), false},
        {"no citations key", QStringLiteral(R"({"answer":"A","confidence":"low"})"), false},
    };
    for (const auto &c : cases) {
        // The flag is checked on both paths, so a reply that is wrongly accepted fails just as one
        // that is wrongly refused.
        try {
            const DebriefResponse r = InterviewDebrief::parseReply(c.reply);
            EXPECT_TRUE(c.reads) << c.name;
            EXPECT_EQ(r.confidence, QStringLiteral("unsure")) << c.name;
            // Guards first() below, which needs a non-empty list. A failure here ends the whole
            // test, not just this row.
            ASSERT_EQ(r.citations.size(), 1);
            EXPECT_FALSE(r.citations.first().endTimeMs.has_value());
        } catch (const GenerationError &e) {
            EXPECT_FALSE(c.reads) << c.name;
            EXPECT_EQ(e.errorDescription(), QStringLiteral("Something went wrong reading the AI response. Try again?"));
        }
    }
}

// Runs ask() from question to answer against two loopback servers. SetUp sets no API key: each
// test sets the keys it needs and thereby decides whether Gemini, OpenAI or the local analysis
// answers.
class DebriefRoad : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        // Both providers are pointed at the loopback servers before a test runs, so a test that
        // adds a key reaches a fake.
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
        // With English as the target the answers need no translation, so the OpenAI request counts
        // in the tests cover the answer alone.
        config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", "en");
        interview = newInterview();
        interview->setStatus(InterviewStatus::Completed);
        interview->setAnalysis(InterviewAnalysis{FitLevel::GoodFit, QStringLiteral("Solid."),
                                                 {QStringLiteral("Clear"), QStringLiteral("Kind")},
                                                 {QStringLiteral("Little Go")}, QStringLiteral("Hire")});
        // Stored out of order: the context lists them by start time.
        newSegment(interview, 65400, 70000, QStringLiteral("I designed the \"sync\" engine."));
        // 3723000.7 ms is 1 h 2 min 3 s and a fraction, which gives the transcript a start beyond
        // the first hour. The segment has no end time either.
        newSegment(interview, 3723000.7, std::nullopt, QStringLiteral("Thanks, bye."));
        newSegment(interview, 2000, 9000, QStringLiteral("Hello."));
    }
    // Copies the stored segments into the form ask() takes, in the order the interview returns
    // them. It does not sort, so ordering by time is left to the code under test.
    QList<Segment> segments() const
    {
        QList<Segment> list;
        for (TranscriptSegment *s : interview->segments())
            list.append(Segment::of(*s));
        return list;
    }
    // Turns both error types into their message so that a test can compare plain text. If ask()
    // succeeds, the marker text at the end makes the comparison fail with a readable reason.
    QString errorOf(const QString &question)
    {
        try {
            awaitTask(InterviewDebrief::ask(translator, *interview, segments(), question));
        } catch (const GenerationError &e) {
            return e.errorDescription();
        } catch (const AIModelError &e) {
            return e.errorDescription();
        }
        return QStringLiteral("(no error)");
    }

    // The order of these members matters: each fake is built with the address of its server, so
    // the servers are declared first and are destroyed after the fakes.
    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
    AITranslationService translator;
    // Set anew by SetUp for each test. The fixture does not delete it, as the record belongs to
    // the store.
    Interview *interview = nullptr;
};

TEST_F(DebriefRoad, PromptsMatchTheirGoldenFile)
{
    // Only the Gemini key is set, so the question has to go to Gemini, and the OpenAI count at the
    // end must be 0.
    config.set("GEMINI_API_KEY", "AIzaGemini0123456789");
    gemini.replyWith(QStringLiteral(R"({"answer":"Yes.","citations":[],"confidence":"high"})"));
    const DebriefResponse r =
        awaitTask(InterviewDebrief::ask(translator, *interview, segments(), QStringLiteral("Did they design things?")));
    EXPECT_EQ(r.answer, QStringLiteral("Yes."));
    ASSERT_EQ(gemini.generateRequestCount(), 1);
    const QJsonObject body = gemini.generateRequests().first().json();
    // The prompts sit at system_instruction.parts[0].text and contents[0].parts[0].text. Qt gives
    // empty values for missing keys and positions, so a changed layout shows up as a golden file
    // mismatch, not as a crash.
    const QString system = body[QStringLiteral("system_instruction")].toObject()[QStringLiteral("parts")].toArray()
                               .at(0).toObject()[QStringLiteral("text")].toString();
    const QString user = body[QStringLiteral("contents")].toArray().at(0).toObject()[QStringLiteral("parts")].toArray()
                             .at(0).toObject()[QStringLiteral("text")].toString();
    EXPECT_DOUBLE_EQ(body[QStringLiteral("generationConfig")].toObject()[QStringLiteral("temperature")].toDouble(), 0.3);
    // The date line follows the locale; everything else is fixed.
    QString stable = user;
    // The pattern stops at the end of the line and the replacement puts both newlines back, so the
    // lines around the date are still compared exactly.
    stable.replace(QRegularExpression(QStringLiteral("\nDate: [^\n]*\n")), QStringLiteral("\nDate: <date>\n"));
    // Both prompts share one golden file, and the separator shows where the system prompt ends and
    // the user prompt begins.
    expectGolden(QStringLiteral("debrief_prompt.txt"), system + QStringLiteral("\n----8<----\n") + stable);
    EXPECT_EQ(openai.chatRequestCount(), 0);
}

// With both keys set Gemini is asked first, and OpenAI takes over when that fails.
TEST_F(DebriefRoad, ModelAnswerReadFromOpenAIWhenGeminiFails)
{
    config.set("GEMINI_API_KEY", "AIzaGemini0123456789");
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    gemini.replyWith(FakeReply::text("busy", 503));
    // The fenced reply shows that an OpenAI answer passes through the same reading as the bare
    // Gemini one.
    openai.replyWith(QStringLiteral("```json\n{\"answer\":\"From OpenAI\",\"citations\":[{\"speakerId\":\"system\","
                                    "\"quote\":\"I designed\",\"startTimeMs\":65400,\"endTimeMs\":70000,"
                                    "\"relevance\":\"design\"}],\"confidence\":\"high\"}\n```"));
    const DebriefResponse r = awaitTask(InterviewDebrief::ask(translator, *interview, segments(), QStringLiteral("Design?")));
    EXPECT_EQ(r.answer, QStringLiteral("From OpenAI"));
    ASSERT_EQ(r.citations.size(), 1);
    EXPECT_EQ(r.citations.first().id(), QStringLiteral("system-65400.0"));
    EXPECT_EQ(r.citations.first().endTimeMs, 70000);
    // A count of 1 shows that the 503 is not retried before OpenAI is asked.
    EXPECT_EQ(gemini.generateRequestCount(), 1);
    EXPECT_EQ(openai.chatRequestCount(), 1);
}

TEST_F(DebriefRoad, NoKeyAnswersLocallyAndNoTranscriptFailsEitherWay)
{
    // No key for the translator either: the local answer stays as built.
    config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", "ru");
    // Only the segment about the "sync" engine matches, and a single passage means low confidence.
    // The answer stays English although the target is Russian, because translating it would take a
    // key.
    const DebriefResponse r = awaitTask(InterviewDebrief::ask(translator, *interview, segments(), QStringLiteral("sync engine")));
    EXPECT_EQ(r.confidence, QStringLiteral("low"));
    EXPECT_EQ(r.answer, QStringLiteral("Local transcript analysis found relevant discussion in 1 segment. "
                                       "Speaker 1 said \"I designed the \"sync\" engine.\"."));
    // Counts every request on both servers, not just those for answers, so an attempt at
    // translation would show up too.
    EXPECT_EQ(geminiServer.requests().size() + openaiServer.requests().size(), 0);

    const QString noTranscript = QStringLiteral("No transcript yet — run an interview first.");
    // Unlike errorOf(), this passes an empty transcript and catches only GenerationError. Another
    // kind of exception would leave the lambda and fail the test.
    const auto emptyAsk = [&] {
        try {
            awaitTask(InterviewDebrief::ask(translator, *interview, {}, QStringLiteral("x")));
        } catch (const GenerationError &e) {
            return e.errorDescription();
        }
        return QStringLiteral("(no error)");
    };
    EXPECT_EQ(emptyAsk(), noTranscript);
    // Repeats the question with a key set. The same message and no request show that the
    // transcript is checked before the model is called.
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    EXPECT_EQ(emptyAsk(), noTranscript);
    EXPECT_EQ(openaiServer.requests().size(), 0);
}

// Once a model has replied, an unreadable text is reported to the user. It is neither asked for
// again nor replaced by the local analysis.
TEST_F(DebriefRoad, UnreadableReplyIsAParseErrorWithoutRetry)
{
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    // The object itself is valid; the word in front of it alone makes the reply unreadable.
    openai.replyWith(QStringLiteral("Sure! {\"answer\":\"A\",\"citations\":[],\"confidence\":\"high\"}"));
    EXPECT_EQ(errorOf(QStringLiteral("Q")), QStringLiteral("Something went wrong reading the AI response. Try again?"));
    EXPECT_EQ(openai.chatRequestCount(), 1);
}

} // namespace

} // namespace InterviewDebriefTestFile
