// SPDX-License-Identifier: MIT
// Match scoring: its prompts word for word, its reading of model replies, the choice between
// the model and the local scorer over the loopback fakes, and the stale-run rule of stored
// candidates against a real store file.
#include "Golden.h"
#include "ScoringFixture.h"

#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "TestPaths.h"
#include "ai/AIModelError.h"
#include "ai/AITranslationService.h"
#include "ai/CandidateMatchScoring.h"
#include "ai/MatchScoringError.h"
#include "ai/MatchScoringService.h"
#include "platform/core/NetworkError.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QFile>

#include <utility>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace MatchScoringTestFile {

using TestSupport::awaitTask;

namespace {

// Changes the stored user setting, not a copy for the test. MatchPrompts::TearDown and the
// ScoringServices destructor remove the key again; a test that sets a language without one of
// those two would leak it into later tests.
void setInterfaceLanguage(const QString &code)
{
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code);
}

// Set VELQ_UPDATE_GOLDEN=1 to write the files anew after a deliberate change of wording.
void expectGolden(const QString &name, const QString &actual)
{
    // The qualification is needed: an unqualified call would find this function first and recurse
    // without end.
    TestSupport::expectGolden(QStringLiteral("ai/") + name, actual);
}

// The input behind both golden files, so changing a word here changes the expected prompts too.
// The texts are shorter than the cuts at 500 and 12000 characters, which therefore play no part in
// those files.
MatchScoringService::Request fixedRequest()
{
    MatchScoringService::Request r;
    r.resumeText = QStringLiteral("Ada Lovelace\nAnalytics engineer, 6 years.\nSQL, dbt, Looker.");
    r.mustHaveSkills = {QStringLiteral("SQL"), QStringLiteral("dbt")};
    r.niceToHaveSkills = {QStringLiteral("Airflow")};
    r.roleDescription = QStringLiteral("Own the metrics layer.\nPartner with finance.");
    return r;
}

// Builds a profile with three offers and the remaining decisions as rejections: 4 gives 3 and 1, 5
// gives 3 and 2. Pass at least 3, or the rejected count goes negative.
CalibrationProfile profileOf(qint64 decisions)
{
    CalibrationProfile p;
    p.decisionCount = decisions;
    p.offeredCount = 3;
    p.rejectedCount = decisions - 3;
    // The tests use 4 and 5 to stand on either side of the threshold at which the prompt gains its
    // calibration section, and the weights appear from 5 on. Their keys are lower case although
    // the request spells "SQL" and "Airflow"; "machine learning" matches no skill of
    // fixedRequest().
    if (decisions >= 5) {
        p.skillWeights.insert(QStringLiteral("sql"), SkillWeight{1.33, 3, 1});
        p.skillWeights.insert(QStringLiteral("machine learning"), SkillWeight{2.0, 3, 0});
        p.skillWeights.insert(QStringLiteral("airflow"), SkillWeight{0.5, 0, 2});
    }
    return p;
}

// Joins both prompts with a visible separator, so that one golden file holds the whole request and
// text moving from one prompt to the other shows up.
QString render(const MatchScoringService::Request &r)
{
    return MatchScoringService::systemInstruction(r) + QStringLiteral("\n----8<----\n") + MatchScoringService::userPrompt(r);
}

const QString kModelReply = QStringLiteral(
    R"({"overallScore": 78, "skillMatches": [{"skill": "SQL", "found": true, "confidence": 0.9, "evidence": "Wrote SQL daily"}],)"
    R"( "skillGaps": ["Airflow"], "standoutFactors": ["Led a migration"], "summary": "Solid.", "recommendation": "good_match"})");

/// The model reply with @p from replaced by @p to.
QString replyWith(const char *from, const char *to)
{
    QString r = kModelReply;
    // Replaces every occurrence and does nothing when the fragment is absent, so a fragment should
    // occur in kModelReply exactly once, down to its spacing. "78", for example, is the score and
    // appears nowhere else.
    r.replace(QLatin1String(from), QLatin1String(to));
    return r;
}

} // namespace

// --- prompts ------------------------------------------------------------------------------

class MatchPrompts : public ::testing::Test
{
protected:
    void TearDown() override { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }
    TestSupport::ScopedConfiguration config;
};

TEST_F(MatchPrompts, WithoutCalibrationMatchesItsGoldenFile)
{
    setInterfaceLanguage(QStringLiteral("en"));
    MatchScoringService::Request r = fixedRequest();
    expectGolden(QStringLiteral("match_scoring.txt"), render(r));
    r.calibration = profileOf(4);
    EXPECT_EQ(render(r), render(fixedRequest())) << "four decisions add nothing";
}

TEST_F(MatchPrompts, CalibrationSectionFollowsTheLanguageSuffixAndMatchesItsGoldenFile)
{
    // Russian makes the prompt carry its language suffix, so the golden file fixes the order of
    // suffix and calibration section.
    setInterfaceLanguage(QStringLiteral("ru"));
    MatchScoringService::Request r = fixedRequest();
    r.calibration = profileOf(5);
    expectGolden(QStringLiteral("match_scoring_calibrated.txt"), render(r));
}

TEST_F(MatchPrompts, RoleDescriptionAndResumeAreCutByCharacters)
{
    MatchScoringService::Request r = fixedRequest();
    // Each character is a letter with a combining accent: two code units, one character.
    QString description;
    // 800 characters in 1600 code units; a cut at 500 units would end after 250 characters and
    // fail the check below.
    for (int i = 0; i < 800; ++i)
        description += QChar(QLatin1Char('a' + i % 26)) + QChar(0x0301);
    r.roleDescription = description;
    r.resumeText = QString(12005, QLatin1Char('r'));
    const QString system = MatchScoringService::systemInstruction(r);
    // The text after the prefix matters: "\n- Must" has to follow the 500th character directly, so
    // a longer cut fails as well as a shorter one.
    EXPECT_TRUE(system.contains(QStringLiteral("- Role: ") + Graphemes::prefix(description, 500) + QStringLiteral("\n- Must")));
    EXPECT_EQ(MatchScoringService::userPrompt(r), QString(12000, QLatin1Char('r')));
}

// --- replies ------------------------------------------------------------------------------

namespace {

enum class Failure { None, Json };

// The defaults describe kModelReply unchanged, so a row states what its edit alters. Fields are
// filled by position, which is why the evidence rows repeat 78 and 0.9 before giving their own
// value.
struct ReplyCase
{
    const char *name;
    QString reply;
    Failure failure = Failure::None;
    qint64 score = 78;
    double confidence = 0.9;
    std::optional<QString> evidence = QStringLiteral("Wrote SQL daily");
};

void PrintTo(const ReplyCase &c, std::ostream *os) { *os << c.name; }

// Structure is strict and numbers are lenient. A missing summary, an unknown recommendation, a
// score given as text or prose around the object is refused, while a number out of range is pulled
// back: 120 gives 100, -4 gives 0, a confidence of 1.7 gives 1.0. A score of 72.5 rounds to 73.
// 1e300 still fits a double and is clamped to 100; 1e999 does not, and the reply is refused as
// JSON. Null evidence and absent evidence both read as no value.
const ReplyCase kReplies[] = {
    {"Bare", kModelReply},
    {"FenceTaggedJson", QStringLiteral("```json\n") + kModelReply + QStringLiteral("\n```")},
    {"UntaggedFenceAndBlankLines", QStringLiteral("\n  ```\n") + kModelReply + QStringLiteral("\n```\n")},
    {"ProseBefore", QStringLiteral("Here is the assessment: ") + kModelReply, Failure::Json},
    {"ProseAfter", kModelReply + QStringLiteral("\nHope this helps."), Failure::Json},
    {"UpperCaseFenceTagStays", QStringLiteral("```JSON\n") + kModelReply + QStringLiteral("\n```"), Failure::Json},
    {"MissingSummary", replyWith(R"("summary": "Solid.", )", ""), Failure::Json},
    {"UnknownRecommendation", replyWith("good_match", "excellent"), Failure::Json},
    {"ScoreAsText", replyWith("78", "\"78\""), Failure::Json},
    {"NaNIsNotJson", replyWith("78", "NaN"), Failure::Json},
    {"EvidenceNull", replyWith(R"("Wrote SQL daily")", "null"), Failure::None, 78, 0.9, std::nullopt},
    {"EvidenceMissing", replyWith(R"(, "evidence": "Wrote SQL daily")", ""), Failure::None, 78, 0.9, std::nullopt},
    {"ScoreAboveRangeIsClamped", replyWith("78", "120"), Failure::None, 100},
    {"ScoreBelowRangeIsClamped", replyWith("78", "-4"), Failure::None, 0},
    {"FractionalScoreIsRounded", replyWith("78", "72.5"), Failure::None, 73},
    {"HugeScoreIsClamped", replyWith("78", "1e300"), Failure::None, 100},
    {"OverflowingScoreIsNotJson", replyWith("78", "1e999"), Failure::Json},
    {"ConfidenceAboveOneIsClamped", replyWith("0.9", "1.7"), Failure::None, 78, 1.0},
    {"ConfidenceBelowZeroIsClamped", replyWith("0.9", "-0.5"), Failure::None, 78, 0.0},
    {"OverflowingConfidenceIsNotJson", replyWith("0.9", "-1e999"), Failure::Json},
};

class MatchReplies : public ::testing::TestWithParam<ReplyCase>
{
};

} // namespace

TEST_P(MatchReplies, Read)
{
    const ReplyCase &c = GetParam();
    switch (c.failure) {
    case Failure::Json:
        EXPECT_THROW((void)MatchScoringService::parseResponse(c.reply), Json::JsonError);
        return;
    case Failure::None:
        break;
    }
    const MatchResult r = MatchScoringService::parseResponse(c.reply);
    EXPECT_EQ(r.overallScore, c.score);
    // A fatal check, since first() must not be called on an empty list.
    ASSERT_EQ(r.skillMatches.size(), 1);
    EXPECT_DOUBLE_EQ(r.skillMatches.first().confidence, c.confidence);
    EXPECT_EQ(r.skillMatches.first().evidence, c.evidence);
    EXPECT_EQ(r.skillGaps, QStringList{QStringLiteral("Airflow")});
    EXPECT_EQ(rawValue(r.recommendation), QStringLiteral("good_match"));
}

INSTANTIATE_TEST_SUITE_P(Replies, MatchReplies, ::testing::ValuesIn(kReplies),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MatchRepliesOwnership, TheModelCannotClaimAScoredName)
{
    // sourceSkill keeps the name that was scored once translation has replaced the visible one. A
    // value in the reply is dropped, or this match could count for "Rust" while it speaks of
    // "SQL".
    const MatchResult r = MatchScoringService::parseResponse(
        replyWith(R"("skill": "SQL")", R"("skill": "SQL", "sourceSkill": "Rust")"));
    EXPECT_EQ(r.skillMatches.first().sourceSkill, std::nullopt);
}

// --- the model or the local scorer, over the loopback fakes --------------------------------

namespace {

// Wires the real scoring service and translator to loopback servers. It is a plain class and not a
// fixture, so tests built on ScoringFixture and tests with no fixture can both create one in their
// body. Replies and API keys are set through its members before score() is awaited.
class ScoringServices
{
public:
    ScoringServices()
    {
        // EXPECT and not ASSERT: the latter returns from the function with a value, which a
        // constructor does not allow.
        EXPECT_TRUE(openaiServer.listen());
        EXPECT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
        setInterfaceLanguage(QStringLiteral("en"));
    }
    // Runs on an early return from a failed ASSERT too, so the language setting does not stay
    // behind.
    ~ScoringServices() { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }

    /// Answers scoring requests with @p scoring and translation requests as a translator
    /// that prefixes "RU:".
    void answer(const FakeReply &scoring)
    {
        openai.replyToOrTranslate(QStringLiteral("You are an expert HR recruiter"), scoring);
    }

    // Built top to bottom and destroyed in reverse: the scoring service goes before the translator
    // and the clock it was given, and the fakes go before their servers.
    TestSupport::ScopedConfiguration config;
    TestSupport::VirtualTime clock;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
    AITranslationService translator{&clock};
    MatchScoringService scoring{translator, &clock};
};

struct PathCase
{
    const char *name;
    bool openAIKey;
    bool geminiKey;
    int geminiStatus = 200;
    int openAIStatus = 200;
    /// "local", "model" or the error text.
    QString outcome;
    qsizetype geminiRequests = 0;
    qsizetype openAIRequests = 0;
    QString resume = QStringLiteral("SQL and dbt for 6 years.");
    QString description = QStringLiteral("Analytics");
    QStringList must = {QStringLiteral("SQL")};
};

void PrintTo(const PathCase &c, std::ostream *os) { *os << c.name; }

// The OpenAI key decides between the model and the local scorer: a Gemini key alone still scores
// locally and sends nothing. With both keys Gemini is asked first and OpenAI after a failure; when
// both fail, OpenAI's error is the one reported. The blank-resume row also lacks skills and a
// description, so its message shows that the resume is checked first. A description of three
// spaces is not empty and lets a role without skills be scored.
const PathCase kPaths[] = {
    {"NoKeyScoresLocally", false, false, 200, 200, QStringLiteral("local")},
    {"GeminiKeyAloneScoresLocally", false, true, 200, 200, QStringLiteral("local")},
    {"GeminiAnswers", true, true, 200, 200, QStringLiteral("model"), 1, 0},
    {"GeminiFailureFallsToOpenAI", true, true, 500, 200, QStringLiteral("model"), 1, 1},
    {"OpenAIFailureReachesTheCaller", true, false, 200, 503, QStringLiteral("OpenAI API returned status 503."), 0, 1},
    {"BothFailingNeverFallBackToLocal", true, true, 500, 503, QStringLiteral("OpenAI API returned status 503."), 1, 1},
    {"BlankResumeFailsFirst", true, true, 200, 200, QStringLiteral("We need a resume to score this candidate."), 0, 0,
     QStringLiteral(" \n\t "), QString(), QStringList()},
    {"NoSkillsAndAnEmptyDescription", false, false, 200, 200,
     QStringLiteral("Add some must-have skills to this role first."), 0, 0, QStringLiteral("SQL"), QString(), QStringList()},
    {"NoSkillsButABlankDescriptionIsScored", false, false, 200, 200, QStringLiteral("local"), 0, 0, QStringLiteral("SQL"),
     QStringLiteral("   "), QStringList()},
};

class ScoringPaths : public ::testing::TestWithParam<PathCase>
{
};

} // namespace

TEST_P(ScoringPaths, ChoosesAndFails)
{
    const PathCase &c = GetParam();
    ScoringServices s;
    if (c.openAIKey)
        s.config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    if (c.geminiKey)
        s.config.set("GEMINI_API_KEY", QStringLiteral("gm-test"));
    s.gemini.replyWith(c.geminiStatus == 200 ? FakeGemini::generateReply(kModelReply) : FakeReply::text("busy", c.geminiStatus));
    // OpenAI's reply scores 64 and Gemini's 78, so the score tells which provider answered.
    s.answer(c.openAIStatus == 200 ? FakeOpenAI::chatReply(replyWith("78", "64")) : FakeReply::text("down", c.openAIStatus));

    MatchScoringService::Request r;
    r.resumeText = c.resume;
    r.mustHaveSkills = c.must;
    r.roleDescription = c.description;
    // Stays empty when the score is not that of the provider expected to answer, and the
    // comparison below then fails.
    QString outcome;
    try {
        const MatchResult result = awaitTask(s.scoring.score(r));
        if (result.summary.startsWith(QStringLiteral("Local scoring indicates a ")))
            outcome = QStringLiteral("local");
        else if (result.overallScore == (c.geminiStatus == 200 && c.geminiKey ? 78 : 64))
            outcome = QStringLiteral("model");
    } catch (const MatchScoringError &e) {
        outcome = e.errorDescription();
    } catch (const AIModelError &e) {
        outcome = e.errorDescription();
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(s.gemini.generateRequestCount(), c.geminiRequests);
    EXPECT_EQ(s.openai.chatRequestCount(), c.openAIRequests) << "English results are never sent for translation";
}

INSTANTIATE_TEST_SUITE_P(Scoring, ScoringPaths, ::testing::ValuesIn(kPaths),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ScoringRequest, SendsThePromptsAtTheFixedTemperature)
{
    ScoringServices s;
    s.config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    s.answer(FakeOpenAI::chatReply(kModelReply));
    MatchScoringService::Request r = fixedRequest();
    r.calibration = profileOf(5);
    (void)awaitTask(s.scoring.score(r));
    ASSERT_EQ(s.openai.chatRequestCount(), 1);
    const QJsonObject body = s.openai.chatRequests().first().json();
    EXPECT_DOUBLE_EQ(body[QStringLiteral("temperature")].toDouble(), 0.2);
    const QJsonArray messages = body[QStringLiteral("messages")].toArray();
    EXPECT_EQ(messages[0][QStringLiteral("content")].toString(), MatchScoringService::systemInstruction(r));
    EXPECT_EQ(messages[1][QStringLiteral("content")].toString(), r.resumeText);
}

TEST(ScoringTranslation, ModelResultsFollowTheInterfaceAndKeepTheScoredSkillName)
{
    ScoringServices s;
    // Has to follow the construction of ScoringServices, whose constructor sets English.
    setInterfaceLanguage(QStringLiteral("ru"));
    s.answer(FakeOpenAI::chatReply(kModelReply));

    // Without an OpenAI key nothing can translate: the local sentences stay English.
    const MatchResult local = awaitTask(s.scoring.score(fixedRequest()));
    EXPECT_TRUE(local.summary.startsWith(QStringLiteral("Local scoring indicates a "))) << qPrintable(local.summary);
    EXPECT_EQ(local.skillMatches.first().sourceSkill, std::nullopt);

    s.config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    const MatchResult r = awaitTask(s.scoring.score(fixedRequest()));
    EXPECT_EQ(r.summary, QStringLiteral("RU:Solid."));
    EXPECT_EQ(r.skillGaps, QStringList{QStringLiteral("RU:Airflow")});
    const SkillMatch m = r.skillMatches.first();
    EXPECT_EQ(m.skill, QStringLiteral("RU:SQL"));
    EXPECT_EQ(m.evidence, QStringLiteral("RU:Wrote SQL daily"));
    EXPECT_EQ(m.sourceSkill, QStringLiteral("SQL"));
    // Translation has replaced the skill with "RU:SQL", so sourceName() must still give the scored
    // "SQL" after a trip through JSON.
    EXPECT_EQ(MatchResult::fromJson(r.toJson()).skillMatches.first().sourceName(), QStringLiteral("SQL"))
        << "the scored name survives storing";
    EXPECT_EQ(r.overallScore, 78);
}

// --- stored candidates: a run that went stale writes nothing -------------------------------

namespace {

// What changes while the reply is on its way. OtherRole moves the candidate to a second role, and
// NewerRun scores the same candidate again.
enum class Edit { Nothing, Resume, MustHaveSkills, RoleDescription, Calibration, OtherRole, Deleted, NewerRun };

struct StaleCase
{
    const char *name;
    Edit edit;
    CandidateMatchScoring::Outcome outcome;
    int status = 200;
};

void PrintTo(const StaleCase &c, std::ostream *os) { *os << c.name; }

using O = CandidateMatchScoring::Outcome;

class StaleRuns : public ScoringFixture, public ::testing::WithParamInterface<StaleCase>
{
};

} // namespace

// Starts a run, alters the data from inside the server's request signal, then lets the reply
// arrive. A run whose inputs changed must report Discarded and write nothing to the candidate,
// even when its request failed.
TEST_P(StaleRuns, ResultLandsOnlyOnWhatWasScored)
{
    const StaleCase &c = GetParam();
    ScoringServices s;
    s.config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    s.answer(c.status == 200 ? FakeOpenAI::chatReply(kModelReply) : FakeReply::text("down", c.status));
    CandidateMatchScoring runs(context(), s.scoring);

    JobPosting *role = newRole({QStringLiteral("SQL")}, {QStringLiteral("Airflow")});
    // Same skills as the first role, so a discard after the move comes from the role's identity
    // and not from different skills.
    JobPosting *other = newRole({QStringLiteral("SQL")}, {QStringLiteral("Airflow")});
    Candidate *candidate = newCandidate(role);
    const PersistentIdentifier id = candidate->persistentModelID();
    CalibrationProfile five = profileOf(5);

    // The edit happens while the model is thinking: after the request left, before the reply.
    std::optional<QCoro::Task<O>> newer;
    bool edited = false;
    QObject::connect(&s.openaiServer, &FakeHttpServer::requestReceived, &s.openaiServer, [&](const RecordedRequest &) {
        // The edit happens on the first request alone. In the NewerRun case the second run sends a
        // request of its own, which would otherwise start a third, and so on.
        if (std::exchange(edited, true))
            return;
        switch (c.edit) {
        case Edit::Nothing: break;
        case Edit::Resume: candidate->setResumeText(QStringLiteral("A different résumé: Rust and Go.")); break;
        case Edit::MustHaveSkills: role->setMustHaveSkillsData(QByteArray(R"(["Rust"])")); break;
        case Edit::RoleDescription: role->setRoleDescription(QStringLiteral("Now a platform role")); break;
        case Edit::Calibration: role->setCalibration(five); break;
        case Edit::OtherRole: candidate->setJobPosting(other); break;
        case Edit::Deleted: context().deleteRecord(candidate); break;
        // QCoro tasks start at once, so the second run is under way when emplace() returns;
        // keeping the task lets it be awaited further down.
        case Edit::NewerRun: newer.emplace(runs.scoreCandidate(id)); break;
        }
    });

    O outcome = O::Stored;
    try {
        outcome = awaitTask(runs.scoreCandidate(id));
    } catch (const AIModelError &e) {
        // The 503 row expects Discarded and not an exception: once the resume has been replaced,
        // the failure of the old run is of no use to the caller.
        ADD_FAILURE() << "a stale run's failure reached the caller: " << qPrintable(e.errorDescription());
    }
    EXPECT_EQ(outcome, c.outcome);
    // The record is gone, so the pointer must not be used past this point.
    if (c.edit == Edit::Deleted)
        return;
    // NewerRun is left out because its second run does write to the candidate.
    if (c.outcome == O::Discarded && c.edit != Edit::NewerRun) {
        EXPECT_EQ(candidate->matchDetailsData(), std::nullopt) << "nothing written";
        EXPECT_EQ(candidate->matchScore(), std::nullopt);
        return;
    }
    if (newer) {
        EXPECT_EQ(awaitTask(std::move(*newer)), O::Stored) << "the newer run writes";
    }
    // Reached by the unchanged run and by the newer one; both end with the model's 78 in the
    // details and in the score.
    ASSERT_TRUE(candidate->matchDetails());
    EXPECT_EQ(candidate->matchDetails()->overallScore, 78);
    EXPECT_EQ(candidate->matchScore(), 78);
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, StaleRuns,
    ::testing::Values(StaleCase{"NothingChanged", Edit::Nothing, O::Stored},
                      StaleCase{"ResumeReplaced", Edit::Resume, O::Discarded},
                      StaleCase{"ResumeReplacedAndTheRequestFailed", Edit::Resume, O::Discarded, 503},
                      StaleCase{"MustHaveSkillsChanged", Edit::MustHaveSkills, O::Discarded},
                      StaleCase{"RoleDescriptionChanged", Edit::RoleDescription, O::Discarded},
                      StaleCase{"RoleRecalibrated", Edit::Calibration, O::Discarded},
                      StaleCase{"MovedToAnIdenticalRole", Edit::OtherRole, O::Discarded},
                      StaleCase{"CandidateDeleted", Edit::Deleted, O::Discarded},
                      StaleCase{"ANewerRunStarted", Edit::NewerRun, O::Discarded}),
    [](const auto &info) { return std::string(info.param.name); });

// Counterpart of the stale 503 row: with nothing edited, the same failure is thrown to the caller,
// and the candidate still has no details.
TEST_F(ScoringFixture, CurrentRunFailureReachesTheCaller)
{
    ScoringServices s;
    s.config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    s.answer(FakeReply::text("down", 503));
    CandidateMatchScoring runs(context(), s.scoring);
    Candidate *candidate = newCandidate(newRole({QStringLiteral("SQL")}));
    EXPECT_THROW((void)awaitTask(runs.scoreCandidate(candidate->persistentModelID())), AIModelError);
    EXPECT_EQ(candidate->matchDetailsData(), std::nullopt);
}

} // namespace MatchScoringTestFile
