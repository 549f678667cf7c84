// SPDX-License-Identifier: MIT
// Prep guides: the template made on the device text by text, the model's prompts word for
// word, its replies as read, the road over the loopback fakes, and the guide stored on a
// candidate in a real store file and read back.
#include "Golden.h"
#include "ScoringFixture.h"

#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "TestPaths.h"
#include "ai/AIModelError.h"
#include "ai/AITranslationService.h"
#include "ai/GenerationError.h"
#include "ai/PrepGuideGenerator.h"
#include "model/Interview.h"
#include "Utilities/Json.h"

#include <QFile>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace PrepGuideTestFile {

using TestSupport::awaitTask;

namespace {

// The call must stay qualified with TestSupport. Without it the name would resolve to this
// wrapper, which would call itself.
void expectGolden(const QString &name, const QString &actual)
{
    TestSupport::expectGolden(QStringLiteral("ai/") + name, actual);
}

/// "category: question | rationale | follow-up" of each question.
QStringList lines(const InterviewPrepGuide &guide)
{
    // Covers the questions only, in guide order. Focus areas, red flags and weak areas have to be
    // checked separately. A missing follow-up prints as "-", so it can be told from an empty one.
    QStringList out;
    for (const PrepQuestion &q : guide.questions)
        out.append(rawValue(q.category) + QStringLiteral(": ") + q.question + QStringLiteral(" | ") + q.rationale
                   + QStringLiteral(" | ") + q.followUp.value_or(QStringLiteral("-")));
    return out;
}

// Leaves the evidence unset, and a test that needs it fills it in afterwards. Found and confidence
// are independent, so a skill can be missing with a confidence of 0.9.
SkillMatch finding(const char *skill, bool found, double confidence)
{
    SkillMatch m;
    m.skill = QString::fromUtf8(skill);
    m.found = found;
    m.confidence = confidence;
    return m;
}

// Runs the generator against loopback fakes of both AI services, with helpers that create the
// peers and interviews it draws on. Tests add the API keys they need, so without one the on-device
// template is used.
class PrepGuide : public ScoringFixture
{
protected:
    void SetUp() override
    {
        ScoringFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
        // English is pinned so that guides are compared as written. A test that cares about
        // translation overrides it.
        config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", "en");
    }
    // Adds a new candidate to the role whose match holds nothing but skill gaps, which is enough
    // to count as a peer in the gap statistics.
    Candidate *withGaps(JobPosting *role, const QStringList &gaps)
    {
        Candidate *c = newCandidate(role);
        MatchResult m;
        m.skillGaps = gaps;
        c->setMatchDetails(m);
        return c;
    }
    // Creates an interview for the candidate at a given time. With withAnalysis false it stays
    // without an analysis, which is how a test makes a newer interview hide an older analysed one.
    Interview *analysed(Candidate *c, const QDateTime &at, bool withAnalysis)
    {
        Interview *i = newInterview(c->name());
        i->setCandidate(c);
        i->setCreatedAt(at);
        if (withAnalysis)
            i->setAnalysis(InterviewAnalysis{FitLevel::PartialFit, QStringLiteral("s"), {QStringLiteral("Calm")},
                                             {QStringLiteral("Shallow SQL"), QStringLiteral("Late")}, QStringLiteral("r")});
        return i;
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    // Both fakes point at the servers declared above them, so that order of members must be kept.
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
    AITranslationService translator;
};

TEST_F(PrepGuide, TemplateWithoutSkillsOrMatchHasFiveQuestionsAndPeersWeakAreas)
{
    // With no key at all the translator has no service either: the template stays English.
    config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", "ru");
    // With no skills on the role the probing question has nothing to name and falls back to "core
    // role skills", and no technical question is made.
    JobPosting *role = newRole({}, {});
    Candidate *ada = newCandidate(role);
    // The only peer with a gap. Ada herself has no match, so SQL in the weak areas and in the
    // summary can only come from this candidate.
    withGaps(role, {QStringLiteral("SQL")});
    const InterviewPrepGuide guide =
        awaitTask(PrepGuideGenerator::generate(translator, *ada, *role, role->candidates(), QStringLiteral("Acme")));
    // The template yields three questions here: behavioral, probing and cultural fit. This growth
    // question is then appended until there are five, so the same text appears twice.
    const QString growth = QStringLiteral("probing: What is one area where you still want to grow for this role? | "
                                          "Assesses self-awareness and coachability. | How are you currently closing that gap?");
    EXPECT_EQ(lines(guide),
              (QStringList{
                  QStringLiteral("behavioral: Describe a challenging delivery situation and how you handled it. | Assesses "
                                 "ownership, communication, and resilience under pressure. | What would you do differently now?"),
                  QStringLiteral("probing: Your profile mentions core role skills. Can you break down your decision-making "
                                 "process on a specific task? | Tests depth and separates broad claims from concrete decision "
                                 "quality. | Which metrics or signals informed your decisions?"),
                  QStringLiteral("culturalFit: What type of team environment helps you do your best work, and what do you "
                                 "expect from Acme? | Surfaces collaboration expectations and long-term fit risks. | Describe a "
                                 "mismatch you've experienced and how you handled it."),
                  growth, growth}));
    EXPECT_TRUE(guide.focusAreas.isEmpty());
    EXPECT_TRUE(guide.redFlags.isEmpty());
    EXPECT_EQ(guide.predictedWeakAreas, QStringList{QStringLiteral("SQL")});
    EXPECT_EQ(guide.summary, QStringLiteral("Local prep mode suggests prioritizing SQL. Focus on evidence-based probes for "
                                            "role-critical skills and behavioral ownership signals."));
    // The Russian target is set but no key is, so neither the guide nor a translation may reach a
    // server.
    EXPECT_EQ(geminiServer.requests().size() + openaiServer.requests().size(), 0);
}

TEST_F(PrepGuide, TemplateSkillsGapsFocusAreasAndRedFlags)
{
    // The second list repeats React in lower case with a leading space. The technical questions
    // still begin with React, Go and SQL in the order of the first list.
    JobPosting *role = newRole({QStringLiteral("React"), QStringLiteral("Go"), QStringLiteral("SQL"), QStringLiteral("Rust"),
                                QStringLiteral("AWS")},
                               {QStringLiteral(" react")});
    Candidate *ada = newCandidate(role);
    // Written as "react" against the role's "React", and without Go, Rust and AWS, so AWS is a
    // must-have with neither a finding nor a mention among the skills.
    ada->setExtractedSkills({QStringLiteral("react"), QStringLiteral("SQL")});
    MatchResult m;
    // One finding per situation: Go is found but weak at 0.5, SQL is strong, Rust is not found
    // despite its 0.9, and React is found at just 0.2. Rust must therefore be treated as missing
    // whatever its confidence says.
    m.skillMatches = {finding("Go", true, 0.5), finding("SQL", true, 0.9), finding("Rust", false, 0.9),
                      finding("React", true, 0.2)};
    m.standoutFactors = {QStringLiteral("Shipped a compiler"), QStringLiteral("Other")};
    ada->setMatchDetails(m);

    // A company name of blanks counts as no name and becomes "our team" in the cultural-fit
    // question. Ada is the only candidate passed, so there are no peers to learn from.
    const InterviewPrepGuide guide = PrepGuideGenerator::localGuide(*ada, *role, {ada}, QStringLiteral("   "));
    const QStringList l = lines(guide);
    // Three technical questions plus one behavioral, one probing and one cultural-fit question.
    // Rust and AWS get no technical question, and with six questions no growth question is added.
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l.at(0), QStringLiteral("technical: Walk me through a recent project where you applied React end-to-end. | "
                                      "Confirms practical depth and ownership, not just keyword familiarity. | What tradeoffs "
                                      "did you make and why?"));
    EXPECT_TRUE(l.at(1).startsWith(QStringLiteral("technical: Walk me through a recent project where you applied Go ")));
    EXPECT_TRUE(l.at(2).startsWith(QStringLiteral("technical: Walk me through a recent project where you applied SQL ")));
    // The first standout factor is quoted, and the second does not appear. Without such a factor
    // the general question about a delivery situation is asked, as in the first template test.
    EXPECT_EQ(l.at(3), QStringLiteral("behavioral: Tell me about a time you demonstrated: Shipped a compiler. | Validates "
                                      "whether standout claims translate into concrete behavior. | What was the measurable result?"));
    // The first skill below 0.6 in stored order.
    EXPECT_TRUE(l.at(4).startsWith(QStringLiteral("probing: Your profile mentions Go. Can you")));
    EXPECT_TRUE(l.at(5).contains(QStringLiteral("what do you expect from our team? |")));

    // Very weak or missing first (Rust, React), then weak (Go), then must-haves off the résumé (AWS).
    QStringList focus;
    for (const FocusArea &f : guide.focusAreas)
        focus.append(f.skill);
    // Three areas are kept, so AWS, which would come fourth, drops out. Rust precedes React
    // because findings of the same rank keep their stored order, not an order by confidence.
    EXPECT_EQ(focus, (QStringList{QStringLiteral("Rust"), QStringLiteral("React"), QStringLiteral("Go")}));
    EXPECT_EQ(guide.focusAreas.first().reason, QStringLiteral("Current evidence for Rust is incomplete or inconsistent."));
    EXPECT_EQ(guide.focusAreas.first().suggestedApproach,
              QStringLiteral("Ask for one recent project, concrete responsibilities, and outcome metrics."));
    // Red flags stop at the missing or very weak skills, Rust and React. Go at 0.5 is a focus area
    // but not a red flag.
    ASSERT_EQ(guide.redFlags.size(), 2);
    EXPECT_EQ(guide.redFlags.at(1).description, QStringLiteral("Potential gap in React relative to role expectations."));
    EXPECT_EQ(guide.redFlags.at(1).source, QStringLiteral("Match Analysis"));
    EXPECT_EQ(guide.redFlags.at(1).suggestedProbe,
              QStringLiteral("Request specific examples, scope, and ownership boundaries for React."));
    EXPECT_TRUE(guide.predictedWeakAreas.isEmpty());
    // The first two focus areas are named and the third, Go, is left out.
    EXPECT_EQ(guide.summary, QStringLiteral("Local prep mode suggests prioritizing Rust, React. Focus on evidence-based "
                                            "probes for role-critical skills and behavioral ownership signals."));
}

TEST_F(PrepGuide, TemplateWithoutGapsAndTheEmptySummary)
{
    JobPosting *role = newRole({QStringLiteral("SQL")});
    Candidate *ada = newCandidate(role);
    // Matches the must-have "SQL" regardless of case. Otherwise SQL would count as absent from the
    // résumé and become a focus area.
    ada->setExtractedSkills({QStringLiteral("sql")});
    MatchResult m;
    // Exactly on the limit: 0.6 is not weak, so it gives neither a focus area nor a red flag.
    m.skillMatches = {finding("SQL", true, 0.6)};
    ada->setMatchDetails(m);
    const InterviewPrepGuide guide = PrepGuideGenerator::localGuide(*ada, *role, {ada}, QStringLiteral("Acme"));
    EXPECT_TRUE(guide.focusAreas.isEmpty());
    EXPECT_TRUE(guide.redFlags.isEmpty());
    // With no weak finding to probe, the question falls back to a skill of the role. It is third,
    // after one technical and one behavioral question.
    EXPECT_TRUE(lines(guide).at(2).startsWith(QStringLiteral("probing: Your profile mentions SQL. Can you")));
    EXPECT_EQ(guide.summary, QStringLiteral("Local prep mode suggests prioritizing . Focus on evidence-based probes for "
                                            "role-critical skills and behavioral ownership signals."));
}

// Kubernetes is counted three times, AWS and GraphQL twice each, and lower-case "kubernetes" once
// as an entry of its own. AWS precedes GraphQL through the text order, although GraphQL was seen
// first.
TEST_F(PrepGuide, PeerGapPatternsCountEveryEntryTiesInTextOrder)
{
    JobPosting *role = newRole({QStringLiteral("SQL")});
    withGaps(role, {QStringLiteral("Kubernetes"), QStringLiteral("GraphQL")});
    withGaps(role, {QStringLiteral("Kubernetes"), QStringLiteral("AWS"), QStringLiteral("GraphQL")});
    withGaps(role, {QStringLiteral("Kubernetes"), QStringLiteral("AWS"), QStringLiteral("kubernetes")});
    // A candidate without a match must add nothing and must not disturb the count.
    newCandidate(role);
    EXPECT_EQ(PrepGuideGenerator::peerSkillGapPatterns(role->candidates()),
              (QStringList{QStringLiteral("Kubernetes"), QStringLiteral("AWS"), QStringLiteral("GraphQL"),
                           QStringLiteral("kubernetes")}));
}

TEST_F(PrepGuide, PromptsMatchTheirGoldenFileAndTheReplyIsStoredAndReadBack)
{
    // Only OpenAI has a key, so the single request is expected at that fake.
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    JobPosting *role = newRole({QStringLiteral("SQL"), QStringLiteral("dbt")}, {QStringLiteral("Airflow")},
                               QStringLiteral("Own the metrics layer."));
    Candidate *ada = newCandidate(role, PipelineStatus::Screening, QStringLiteral("Ada Lovelace\nSQL for 6 years."));
    ada->setExtractedRole(QStringLiteral("Analytics Engineer"));
    ada->setExtractedSummary(QStringLiteral("Builds models."));
    MatchResult m;
    m.overallScore = 72;
    m.recommendation = MatchResult::Recommendation::GoodMatch;
    m.skillMatches = {finding("SQL", true, 0.875), finding("dbt", false, 0)};
    m.skillMatches[0].evidence = QStringLiteral("6 years of SQL");
    m.skillGaps = {QStringLiteral("dbt")};
    m.summary = QStringLiteral("Good on SQL.");
    ada->setMatchDetails(m);
    // This peer qualifies in both ways, through a stored gap and through an analysed latest
    // interview.
    Candidate *peer = withGaps(role, {QStringLiteral("Airflow")});
    peer->setMatchScore(55);
    analysed(peer, time.now(), true);
    // Only the latest interview counts: an older analysed one does not make a peer qualify.
    Candidate *unqualified = newCandidate(role);
    analysed(unqualified, time.now().addDays(-3), true);
    analysed(unqualified, time.now(), false);

    // The reply is wrapped in a code fence and has one question with a null follow-up and one with
    // a text, so reading covers both forms.
    openai.replyWith(QStringLiteral(
        "```json\n{\"questions\":[{\"category\":\"probing\",\"question\":\"Q1?\",\"rationale\":\"R1\",\"followUp\":null},"
        "{\"category\":\"technical\",\"question\":\"Q2?\",\"rationale\":\"R2\",\"followUp\":\"F2\"}],"
        "\"focusAreas\":[{\"skill\":\"dbt\",\"reason\":\"r\",\"suggestedApproach\":\"a\"}],"
        "\"redFlags\":[{\"description\":\"d\",\"source\":\"Resume\",\"suggestedProbe\":\"p\"}],"
        "\"predictedWeakAreas\":[\"Airflow\"],\"summary\":\"Prep.\"}\n```"));
    const InterviewPrepGuide guide =
        awaitTask(PrepGuideGenerator::generate(translator, *ada, *role, role->candidates(), QStringLiteral("Acme")));
    ASSERT_EQ(openai.chatRequestCount(), 1);
    const QJsonObject body = openai.chatRequests().first().json();
    EXPECT_DOUBLE_EQ(body[QStringLiteral("temperature")].toDouble(), 0.5);
    const QJsonArray messages = body[QStringLiteral("messages")].toArray();
    // Both messages go into one golden file with a separator line between them, so a change in
    // either prompt, or text moved from one to the other, shows up as a difference.
    expectGolden(QStringLiteral("prep_guide_prompt.txt"), messages.at(0).toObject()[QStringLiteral("content")].toString()
                                                              + QStringLiteral("\n----8<----\n")
                                                              + messages.at(1).toObject()[QStringLiteral("content")].toString());

    ASSERT_EQ(guide.questions.size(), 2);
    EXPECT_FALSE(guide.questions.at(0).followUp.has_value());
    EXPECT_EQ(guide.questions.at(1).followUp, QStringLiteral("F2"));
    ada->setPrepGuide(guide);
    // Taken before the store is reopened, as the reference for what must come back from the file.
    const QJsonObject written = guide.toJson();
    // A follow-up that was null in the reply is left out when written, not stored as null.
    EXPECT_FALSE(written[QStringLiteral("questions")].toArray().at(0).toObject().contains(QStringLiteral("followUp")));
    // Copied out before reopen(), so that the lookup afterwards needs no pointer obtained from the
    // store before it was reopened.
    const QString name = ada->name();
    reopen();
    Candidate *stored = nullptr;
    for (Candidate *c : context().fetch<Candidate>())
        if (c->name() == name)
            stored = c;
    // Must be fatal, since the next lines dereference the pointer.
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->prepGuide().has_value());
    // Comparing the JSON covers the whole guide at once, including the order of its lists.
    EXPECT_EQ(stored->prepGuide()->toJson(), written);
}

TEST_F(PrepGuide, RepliesReadOrRefused)
{
    // A complete guide with two deliberate oddities: no followUp key, and an extra key "x" that
    // the reader must ignore. The broken replies below are derived from it, so each differs in one
    // respect.
    const QString guide = QStringLiteral(
        R"({"questions":[{"category":"culturalFit","question":"Q","rationale":"R"}],"focusAreas":[],"redFlags":[],"predictedWeakAreas":[],"summary":"S","x":1})");
    // A code fence around the JSON is accepted, but a sentence before it is not: the reader does
    // not search prose for an object. One unknown category or a missing summary refuses the whole
    // guide instead of returning part of it.
    const struct
    {
        const char *name;
        QString reply;
        bool reads;
    } cases[] = {
        {"bare, no followUp key", guide, true},
        {"fenced", QStringLiteral("```json\n") + guide + QStringLiteral("```"), true},
        {"sentence first", QStringLiteral("Here: ") + guide, false},
        {"unknown category", QString(guide).replace(QStringLiteral("culturalFit"), QStringLiteral("culture")), false},
        {"summary missing", QString(guide).replace(QStringLiteral(",\"summary\":\"S\""), QString()), false},
    };
    for (const auto &c : cases) {
        try {
            // For a refused reply this line must throw. If it returns, the next check fails with
            // the name of the case.
            const InterviewPrepGuide g = PrepGuideGenerator::parseReply(c.reply);
            EXPECT_TRUE(c.reads) << c.name;
            EXPECT_FALSE(g.questions.at(0).followUp.has_value()) << c.name;
        } catch (const GenerationError &e) {
            EXPECT_FALSE(c.reads) << c.name;
            // Refusals must have the kind parseError, whether the JSON is unreadable or merely has
            // the wrong content. An exception of another type is not caught here and fails the
            // test.
            EXPECT_EQ(e.kind(), GenerationError::Kind::parseError) << c.name;
        }
    }
}

} // namespace

} // namespace PrepGuideTestFile
