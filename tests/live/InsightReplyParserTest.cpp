// SPDX-License-Identifier: MIT
#include "live/InsightReplyParser.h"

#include "LiveTestSupport.h"
#include "ScopedConfiguration.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace InsightReplyParserTestFile {

using namespace InsightReplyParser;

namespace {

// A malformed literal gives an empty object here, not an error: fromJson returns a null document
// and object() of that is empty. A typo in a test's JSON therefore shows up as missing fields.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A fixed UTC moment handed to the parser, so that the insight's timestamp can be compared for
// equality.
const QDateTime kNow(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

// Expected texts such as "at 2:05" are English, so the language is pinned here. Members are built
// in this order and destroyed in reverse: the language is set after the configuration scope opens
// and goes before it closes.
class ReplyParsing : public ::testing::Test
{
protected:
    TestSupport::ScopedConfiguration config;
    LiveTest::ScopedLanguage language{QStringLiteral("en")};
};

} // namespace

TEST_F(ReplyParsing, ObjectsAreFoundInFencesAndProse)
{
    // A raw model reply and whether an object must come out of cleaning and parsing it.
    struct Case
    {
        const char *reply;
        bool found;
    };
    // In the prose case the braces inside the note belong to a string, so stopping at the first
    // closing brace would cut the object short. An array is valid JSON but holds no object, and an
    // object that is never closed counts as none.
    const Case cases[] = {
        {R"({"title":"a"})", true},
        {"```json\n{\"title\":\"a\"}\n```", true},
        {"```JSON\n{\"title\":\"a\"}\n```", true}, // the marker stays; the first object is still found
        {"Here you go: {\"title\":\"a\", \"note\":\"{braces} inside\"} hope it helps", true},
        {"[1, 2, 3]", false},
        {"no braces at all", false},
        {"{\"title\": \"never closed\"", false},
        {"", false},
    };
    for (const Case &c : cases) {
        const auto object = parseModelJSONObject(cleanReplyText(QString::fromUtf8(c.reply)));
        EXPECT_EQ(object.has_value(), c.found) << c.reply;
        // A wrong outcome is already reported above; this guard keeps an empty optional from being
        // dereferenced.
        if (object && c.found) {
            EXPECT_EQ(object->value(QLatin1String("title")).toString(), QStringLiteral("a")) << c.reply;
        }
    }
    // Blanks outside the fence, the fence lines and the line breaks next to them all go, leaving
    // just the two braces.
    EXPECT_EQ(cleanReplyText(QStringLiteral("  ```json\n{}\n```  ")), QStringLiteral("{}"));
}

TEST_F(ReplyParsing, FullInsightReply)
{
    // Five agent steps go in. "thinking" is no known kind and "detected" has no label, so
    // listening, crossRef and verdict remain, in that order.
    const QJsonObject reply = obj(R"({
        "type": "contradiction", "title": "  Team size  ", "body": " Résumé says 6. ",
        "urgency": "high", "verdict": "mismatch", "highlightedQuote": " 12 engineers ",
        "reasoning": "Numbers differ.", "references": ["Resume", "Transcript"],
        "keywords": ["a","b","c","d","e","f"],
        "agentSteps": [
            {"kind": "listening", "label": "Listening", "keywords": [], "citations": []},
            {"kind": "thinking", "label": "Unknown kind"},
            {"kind": "detected"},
            {"kind": "crossRef", "label": "", "reasoning": "check",
             "citations": [{"quote": "no source"}, {"source": "Resume", "quote": "Led 6", "detail": "Experience"}]},
            {"kind": "verdict", "label": "Done", "keywords": ["x", 1]}
        ]})");
    // The default type differs from the reply's "contradiction", so the type check below proves
    // that the reply wins. The offset is in milliseconds: 125400 is 125.4 s, which is cited as
    // 2:05 with the fraction dropped.
    const auto insight = parseInsightJSON(reply, InsightType::ResumeMatch, 125400, kNow);
    ASSERT_TRUE(insight);
    EXPECT_EQ(insight->type, InsightType::Contradiction);
    // Title and body lose their outer blanks, unlike the highlighted quote, which keeps them.
    EXPECT_EQ(insight->title, QStringLiteral("Team size"));
    EXPECT_EQ(insight->body, QStringLiteral("Résumé says 6."));
    EXPECT_EQ(insight->urgency, InsightUrgency::High);
    EXPECT_EQ(insight->verdict, InsightVerdict::Mismatch);
    EXPECT_EQ(insight->highlightedQuote, QStringLiteral(" 12 engineers ")) << "kept as is";
    EXPECT_EQ(insight->keywords.size(), 6) << "no cap on keywords";
    EXPECT_EQ(insight->citation, QStringLiteral("at 2:05"));
    EXPECT_EQ(insight->timestamp, kNow);
    // The parser leaves these three optionals unset, even for a reply as full as this one.
    EXPECT_FALSE(insight->citationSegmentId || insight->originalTitle || insight->translationStatus);

    ASSERT_EQ(insight->agentSteps.size(), 3) << "unknown kind and missing label dropped";
    EXPECT_EQ(insight->agentSteps[0].kind, AgentStepKind::Listening);
    EXPECT_EQ(insight->agentSteps[1].kind, AgentStepKind::CrossRef);
    EXPECT_EQ(insight->agentSteps[1].label, QString()) << "an empty label is allowed";
    // The first citation has a quote but no source, so index 0 below is the second one of the
    // reply.
    ASSERT_EQ(insight->agentSteps[1].citations.size(), 1) << "a citation without source is dropped";
    EXPECT_EQ(insight->agentSteps[1].citations[0].quote, QStringLiteral("Led 6"));
    EXPECT_EQ(insight->agentSteps[2].kind, AgentStepKind::Verdict);
    // The array was ["x", 1]. The number discards the whole list, so "x" does not survive either.
    EXPECT_TRUE(insight->agentSteps[2].keywords.isEmpty()) << "an array with a non-string counts as absent";
    // The reply carries no step ids, so the parser must give the steps distinct ones.
    EXPECT_NE(insight->agentSteps[0].id, insight->agentSteps[1].id);
}

// Optional fields that are missing, misspelt or of the wrong JSON type must not cost the insight:
// urgency becomes Medium, the verdict stays empty and the type is the caller's default.
TEST_F(ReplyParsing, LenientFieldsFallBackToDefaults)
{
    struct Case
    {
        const char *json;
        InsightType defaultType;
        InsightType type;
        InsightUrgency urgency;
        // Empty when the reply gives no verdict that is recognised.
        std::optional<InsightVerdict> verdict;
    };
    // Values are matched exactly: "High", "Confirmed" and "follow_up" are not recognised because
    // of their case or spelling. The last case gives numbers for type and urgency, while its valid
    // verdict is still read.
    const Case cases[] = {
        {R"({"title":"t","body":"b","urgency":"High","verdict":"Confirmed","type":"follow_up"})", InsightType::ResumeMatch,
         InsightType::ResumeMatch, InsightUrgency::Medium, std::nullopt},
        {R"({"title":"t","body":"b"})", InsightType::FollowUp, InsightType::FollowUp, InsightUrgency::Medium, std::nullopt},
        {R"({"title":"t","body":"b","type":"contradiction","urgency":"low"})", InsightType::FollowUp,
         InsightType::Contradiction, InsightUrgency::Low, std::nullopt},
        {R"({"title":"t","body":"b","type":3,"urgency":2,"verdict":"uncertain"})", InsightType::FollowUp,
         InsightType::FollowUp, InsightUrgency::Medium, InsightVerdict::Uncertain},
    };
    for (const Case &c : cases) {
        const auto insight = parseInsightJSON(obj(c.json), c.defaultType, 0, kNow);
        ASSERT_TRUE(insight) << c.json;
        EXPECT_EQ(insight->type, c.type) << c.json;
        EXPECT_EQ(insight->urgency, c.urgency) << c.json;
        EXPECT_EQ(insight->verdict, c.verdict) << c.json;
    }
    // The first step is valid, yet the plain string after it empties the list. That is stricter
    // than for an object of unknown kind, which is dropped alone. References given as a string
    // instead of an array count as none.
    const auto noSteps = parseInsightJSON(obj(R"({"title":"t","body":"b","agentSteps":[{"kind":"listening","label":"l"},"x"],"references":"Resume"})"),
                                          InsightType::FollowUp, 0, kNow);
    ASSERT_TRUE(noSteps);
    EXPECT_TRUE(noSteps->agentSteps.isEmpty()) << "a string among the steps discards them all";
    EXPECT_TRUE(noSteps->references.isEmpty());
}

TEST_F(ReplyParsing, RepliesWithoutTitleOrBodyAreRejectedWithTheirKeys)
{
    // Must exist before the parser is called, as it collects the trace lines written by the two
    // rejections.
    LiveTest::TraceRecorder trace;
    // A title of blanks counts as missing, and so does the numeric body in the next call.
    EXPECT_FALSE(parseInsightJSON(obj(R"({"title":"   ","zeta":1,"body":"b","alpha":2})"), InsightType::FollowUp, 0, kNow));
    EXPECT_FALSE(parseInsightJSON(obj(R"({"title":"t","body":7})"), InsightType::FollowUp, 0, kNow));
    ASSERT_EQ(trace.lines.size(), 2);
    // The keys come out sorted, although the reply had title, zeta, body, alpha, because
    // QJsonObject keeps its keys in order. The values are not part of the line.
    EXPECT_EQ(trace.lines[0],
              QStringLiteral(R"(LiveInsightPipeline.parseInsightJSON missingCoreFields keys=["alpha", "body", "title", "zeta"])"));
}

TEST_F(ReplyParsing, CitationTimes)
{
    // 3725000 ms is 3725 s, or 62 min 5 s: minutes run on past the hour. 59999 ms gives 0:59
    // because the fraction is cut; rounding would show 1:00.
    EXPECT_EQ(citationText(3725000), QStringLiteral("at 62:05"));
    EXPECT_EQ(citationText(59999), QStringLiteral("at 0:59"));
}

TEST_F(ReplyParsing, ClaimClassification)
{
    struct Case
    {
        const char *json;
        bool verifiable;
        const char *claimType;
        const char *normalized;
    };
    // Blank at both ends, to show that the statement is trimmed when it stands in for a missing
    // normalised claim.
    const QString statement = QStringLiteral("  I led 12 engineers \n");
    // The claim is taken from normalizedClaim, then normalized, then the statement, and blank text
    // passes on to the next: the last case skips "   " and ends at "n". Yes-words ignore case and
    // outer blanks, the number 1 counts as true and 0.5 does not. An empty or non-string claimType
    // becomes "general", while "Quantitative" keeps its capital.
    const Case cases[] = {
        {R"({"isVerifiable": true, "claimType": "Quantitative", "normalizedClaim": " led 12 engineers "})", true, "Quantitative", "led 12 engineers"},
        {R"({"isVerifiable": "yes"})", true, "general", "I led 12 engineers"},
        {R"({"isVerifiable": "  TRUE ", "normalized": "alt"})", true, "general", "alt"},
        {R"({"isVerifiable": 1, "claimType": ""})", true, "general", "I led 12 engineers"},
        {R"({"isVerifiable": 0.5})", false, "general", "I led 12 engineers"},
        {R"({"isVerifiable": "maybe"})", false, "general", "I led 12 engineers"},
        {R"({"isVerifiable": "no", "claimType": 4})", false, "general", "I led 12 engineers"},
        {R"({"isVerifiable": 0, "normalizedClaim": "   ", "normalized": "n"})", false, "general", "n"},
    };
    for (const Case &c : cases) {
        const auto result = parseClaimClassification(obj(c.json), statement);
        ASSERT_TRUE(result) << c.json;
        EXPECT_EQ(result->isVerifiable, c.verifiable) << c.json;
        EXPECT_EQ(result->claimType, QString::fromUtf8(c.claimType)) << c.json;
        EXPECT_EQ(result->normalizedClaim, QString::fromUtf8(c.normalized)) << c.json;
    }
    // A reply without an object gives no classification, rather than one marked unverifiable.
    EXPECT_FALSE(parseClaimClassification(std::nullopt, statement));
    EXPECT_FALSE(parseClaimClassification(obj(R"({"isVerifiable": true})"), QStringLiteral("   ")))
        << "nothing to normalise";
}

} // namespace InsightReplyParserTestFile
