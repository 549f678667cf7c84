// SPDX-License-Identifier: MIT
#include "live/AnalysisReplyParser.h"
#include "live/FallbackAnalyses.h"
#include "live/InsightPrompts.h"
#include "live/LiveInsightPipeline.h"

#include "live/SessionState.h"
#include "AwaitTask.h"
#include "LiveTestSupport.h"
#include "VirtualTime.h"
#include "../model/StoreFixture.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

using TestSupport::awaitTask;

namespace {

// Text that does not parse gives an empty object rather than an error, so a typing mistake in a
// test's JSON shows up as missing fields.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The body is the same for every insight because the prompt test expects it literally, as in
// "[followUp] Metrics: body". Tests tell insights apart by title, type, urgency and verdict.
AIInsight insight(InsightType type, const char *title, InsightUrgency urgency,
                  std::optional<InsightVerdict> verdict = std::nullopt, QStringList keywords = {})
{
    AIInsight i;
    i.type = type;
    i.title = QString::fromUtf8(title);
    i.body = QStringLiteral("body");
    i.urgency = urgency;
    i.verdict = verdict;
    i.keywords = std::move(keywords);
    return i;
}

using T = InsightType;
using U = InsightUrgency;
using V = InsightVerdict;

} // namespace

TEST(AnalysisReplies, FitAndRatingWordsAreNormalised)
{
    struct FitCase
    {
        QJsonValue value;
        std::optional<FitLevel> fit;
    };
    // Letter case, outer spaces, inner spaces and underscores do not matter, and synonyms such as
    // "HIRE" are understood. A hyphen is not treated as a separator, so "strong-fit" gives no
    // level, just like a number or a blank text.
    const FitCase fits[] = {
        {QStringLiteral("strongFit"), FitLevel::StrongFit}, {QStringLiteral(" Strong Fit "), FitLevel::StrongFit},
        {QStringLiteral("HIRE"), FitLevel::StrongFit},      {QStringLiteral("borderline"), FitLevel::PartialFit},
        {QStringLiteral("not_fit"), FitLevel::NotAFit},     {QStringLiteral("notAFit"), FitLevel::NotAFit},
        {QStringLiteral("strong-fit"), std::nullopt},       {3, std::nullopt},
        {QStringLiteral("   "), std::nullopt},
    };
    // The value goes through QVariant so that the row holding the number 3 also prints something
    // readable on failure.
    for (const FitCase &c : fits)
        EXPECT_EQ(AnalysisReplyParser::normalizeFit(c.value), c.fit) << qPrintable(c.value.toVariant().toString());

    struct RatingCase
    {
        const char *value;
        std::optional<InterviewerRating> rating;
    };
    // Synonyms map onto the four ratings: "Solid" is good, "weak" is poor, "great" is excellent.
    // An unknown word such as "ok" gives none here; choosing a default is left to
    // parseInterviewerAnalysis().
    const RatingCase ratings[] = {
        {"Needs Improvement", InterviewerRating::NeedsImprovement}, {"needs_improvement", InterviewerRating::NeedsImprovement},
        {"needsImprovement", InterviewerRating::NeedsImprovement},   {"Solid", InterviewerRating::Good},
        {"weak", InterviewerRating::Poor},                           {"great", InterviewerRating::Excellent},
        {"ok", std::nullopt},
    };
    for (const RatingCase &c : ratings)
        EXPECT_EQ(AnalysisReplyParser::normalizeRating(QString::fromUtf8(c.value)), c.rating) << c.value;
}

TEST(AnalysisReplies, ListsFromArraysAndBulletedText)
{
    // Array entries are trimmed, and empty or non-text entries are dropped rather than converted,
    // so the 3 does not become "3".
    EXPECT_EQ(AnalysisReplyParser::readList(QJsonDocument::fromJson(R"([" a ", "", 3, "b"])").array()),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Text is split at line ends and also at a bullet within a line: "• Good depth • Calm" gives
    // two entries. Leading dashes, indentation, carriage returns and blank lines leave no trace in
    // the result.
    EXPECT_EQ(AnalysisReplyParser::readList(QStringLiteral("- Clear answers\n• Good depth • Calm\r\n\n  -  Honest")),
              (QStringList{QStringLiteral("Clear answers"), QStringLiteral("Good depth"), QStringLiteral("Calm"),
                           QStringLiteral("Honest")}));
    EXPECT_TRUE(AnalysisReplyParser::readList(QJsonValue(5)).isEmpty());
}

TEST(AnalysisReplies, CandidateAnalysisDefaultsFromTheInsights)
{
    // The list holds a repeated title, a contradiction and a low-urgency mismatch, so that removal
    // of duplicates and the sorting into strengths and concerns can be told apart below.
    const QList<AIInsight> insights{
        insight(T::ResumeMatch, "Team size confirmed", U::Low, V::Confirmed),
        insight(T::Contradiction, "Dates disagree", U::High),
        insight(T::ResumeMatch, "Mixed signal", U::Low, V::Mismatch),
        insight(T::ResumeMatch, "Team size confirmed", U::Low, V::Confirmed),
    };
    // The reply uses the alternative keys "overallSummary" and "nextStep", sends an empty
    // strengths list and leaves concerns out, so both lists have to be filled from the insights.
    const auto analysis = AnalysisReplyParser::parsePostInterviewAnalysis(
        obj(R"({"overallFit": "Strong Fit", "overallSummary": " Solid. ", "strengths": [], "nextStep": "Offer"})"), insights);
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->overallFit, FitLevel::StrongFit);
    EXPECT_EQ(analysis->summary, QStringLiteral("Solid."));
    // An empty list in the reply counts as missing. The repeated title appears once, and the
    // mismatch appears under strengths as well as concerns because a résumé match of low urgency
    // qualifies for both.
    EXPECT_EQ(analysis->strengths, (QStringList{QStringLiteral("Team size confirmed"), QStringLiteral("Mixed signal")}));
    EXPECT_EQ(analysis->concerns, (QStringList{QStringLiteral("Dates disagree"), QStringLiteral("Mixed signal")}));
    EXPECT_EQ(analysis->recommendation, QStringLiteral("Offer"));

    // With no insights to draw on, the fixed sentences step in. An unreadable fit such as 3
    // becomes GoodFit instead of rejecting the reply, since the summary is present.
    const auto bare = AnalysisReplyParser::parsePostInterviewAnalysis(obj(R"({"candidateSummary": "ok", "overallFit": 3})"), {});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->overallFit, FitLevel::GoodFit);
    EXPECT_EQ(bare->strengths, QStringList{QStringLiteral("Candidate presented relevant experience across the discussion.")});
    // Concerns have no filler sentence: an empty list here means that nothing was found.
    EXPECT_TRUE(bare->concerns.isEmpty());
    EXPECT_EQ(bare->recommendation, QStringLiteral("Schedule a focused follow-up interview to resolve remaining questions."));

    // The recorder has to exist before the parser runs to catch its trace line.
    LiveTest::TraceRecorder trace;
    // A blank summary rejects the whole reply, whatever else it holds and although insights are
    // available for defaults.
    EXPECT_FALSE(AnalysisReplyParser::parsePostInterviewAnalysis(obj(R"({"summary": "  ", "strengths": ["x"]})"), insights));
    // The trace lists the keys of the reply, in the sorted order QJsonObject keeps, and none of
    // the values, so interview content stays out of it.
    EXPECT_EQ(trace.lines, QStringList{QStringLiteral(R"(LiveInsightPipeline.postInterviewAnalysis parseFailed keys=["strengths", "summary"])")});
}

TEST(AnalysisReplies, InterviewerAnalysisDefaults)
{
    // Alternative keys again: "assessment" is read as the summary, "areasToImprove" as
    // improvements and "recommendations" as tips. The last one is bulleted text instead of an
    // array and gives the same kind of list.
    const auto alt = AnalysisReplyParser::parseInterviewerAnalysis(
        obj(R"({"rating": "ok", "assessment": "Fine", "areasToImprove": ["Probe"], "recommendations": "- Pause\n- Summarise"})"));
    ASSERT_TRUE(alt);
    // The word "ok" is not a known rating, so the default Good applies.
    EXPECT_EQ(alt->rating, InterviewerRating::Good);
    EXPECT_EQ(alt->summary, QStringLiteral("Fine"));
    EXPECT_EQ(alt->strengths, QStringList{QStringLiteral("Maintained interview flow and captured enough context.")});
    EXPECT_EQ(alt->improvements, QStringList{QStringLiteral("Probe")});
    EXPECT_EQ(alt->tips, (QStringList{QStringLiteral("Pause"), QStringLiteral("Summarise")}));

    const auto none = AnalysisReplyParser::parseInterviewerAnalysis(obj(R"({"summary": "S"})"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->improvements, QStringList{QStringLiteral("Probe major claims with at least one deeper follow-up.")});
    EXPECT_EQ(none->tips, QStringList{QStringLiteral("Ask one evidence-based follow-up after each major claim.")});
    // As with the candidate's analysis, the summary is the one field that cannot be defaulted: a
    // valid rating alone gives no analysis.
    EXPECT_FALSE(AnalysisReplyParser::parseInterviewerAnalysis(obj(R"({"rating": "good"})")));
}

TEST(AnalysisPrompts, TranscriptCutAndFollowUpCounts)
{
    TestSupport::ScopedConfiguration config;
    // The expected prompts below are compared word for word in English, so the language is fixed
    // for the length of the test.
    LiveTest::ScopedLanguage language(QStringLiteral("en"));
    SessionContext context;
    context.candidateName = QStringLiteral("Ada");
    // Exactly at the limit: 6,000 characters must come through whole, which pins the boundary as
    // inclusive.
    const QString exact(6000, QLatin1Char('t'));
    const ModelPrompt whole = InsightPrompts::postInterviewAnalysis(context, exact, {});
    // The whole prompt is spelled out to fix its layout. A missing résumé is written as "Not
    // provided", and without insights the last heading stays with nothing below it.
    EXPECT_EQ(whole.userPrompt, QStringLiteral("SESSION CONTEXT:\nCandidate: Ada\nResume: Not provided\n\nFULL TRANSCRIPT:\n") + exact
                                    + QStringLiteral("\n\nREAL-TIME INSIGHTS DURING SESSION:\n"));
    const ModelPrompt cut = InsightPrompts::postInterviewAnalysis(context, exact + QStringLiteral("MORE"), {});
    // The four characters past the limit disappear without any mark of the cut, so both prompts
    // are identical.
    EXPECT_EQ(cut.userPrompt, whole.userPrompt);
    EXPECT_DOUBLE_EQ(cut.temperature, 0.3);
    EXPECT_TRUE(whole.systemInstruction.endsWith(QStringLiteral("- Overall communication quality and interview engagement")));

    // Zero follow-ups must still give a well-formed sentence, and the empty insight list leaves
    // its blank lines in place.
    const ModelPrompt none = InsightPrompts::interviewerAnalysis(context, QStringLiteral("x"), {});
    EXPECT_TRUE(none.userPrompt.endsWith(QStringLiteral(
        "\n\nAI INSIGHTS GENERATED:\n\n\nAI suggested 0 follow-up topics. The interviewer explored approximately 0 of them.")));
    // The explored count searches the whole transcript, beyond the 6,000 shown.
    const QString transcript = exact + QStringLiteral(" Baseline");
    // The word "Baseline" starts after character 6,000, so it is found only if the full transcript
    // is searched. It matches the keyword "baseline" despite the capital letter, while "scope"
    // occurs nowhere: one of two topics explored.
    const ModelPrompt some = InsightPrompts::interviewerAnalysis(
        context, transcript,
        {insight(T::FollowUp, "Metrics", U::Low, std::nullopt, {QStringLiteral("baseline")}),
         insight(T::FollowUp, "Scope", U::Low, std::nullopt, {QStringLiteral("scope")})});
    EXPECT_TRUE(some.userPrompt.endsWith(QStringLiteral(
        "[followUp] Metrics: body\n[followUp] Scope: body\n\nAI suggested 2 follow-up topics. The interviewer explored approximately 1 of them.")));
    EXPECT_DOUBLE_EQ(some.temperature, 0.4);
}

TEST(AnalysisPipeline, AnalysesComeFromTheModelAfterStop)
{
    LiveTest::ModelServices services;
    services.openAIKeyOnly();
    // One reply carries the fields of both analyses, so the two calls below can read what each
    // needs from the same object.
    services.openai.replyWith(QStringLiteral(R"({"overallFit": "goodFit", "summary": "Good.", "rating": "excellent"})"));
    TestSupport::VirtualTime time;
    LiveInsightPipeline pipeline(time, time);
    // Without a started session there is nothing to analyse, so the call gives no result even
    // though a model is available.
    EXPECT_FALSE(awaitTask(pipeline.generatePostInterviewAnalysis({}))) << "never started";

    pipeline.start(SessionContext{}, AudioMode::System);
    pipeline.processSegment(QStringLiteral("speaker_2"), QStringLiteral("hello"), 1000);
    // The analyses are asked for after the stop, so the transcript and the session context have to
    // outlive it.
    pipeline.stop();
    const auto analysis = awaitTask(pipeline.generatePostInterviewAnalysis({}));
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->overallFit, FitLevel::GoodFit);
    const auto interviewer = awaitTask(pipeline.generateInterviewerAnalysis({}));
    ASSERT_TRUE(interviewer);
    EXPECT_EQ(interviewer->rating, InterviewerRating::Excellent);
    // Message 0 is the system instruction and message 1 the user prompt. Taking the first request
    // also shows that the call made before start() sent nothing, since its prompt could not have
    // held "hello".
    const QString prompt = services.openai.chatRequests().first().json().value(QLatin1String("messages")).toArray().at(1).toObject().value(QLatin1String("content")).toString();
    // The segment's 1,000 ms are written as 0:01, and the speaker's identifier is used as it was
    // received.
    EXPECT_TRUE(prompt.contains(QStringLiteral("FULL TRANSCRIPT:\n[speaker_2 @ 0:01]: hello\n\n")));

    services.openai.replyWith(QStringLiteral("no object"));
    // A reply without a JSON object gives no analysis. No local fallback is substituted at this
    // level; that is a separate step for the caller.
    EXPECT_FALSE(awaitTask(pipeline.generateInterviewerAnalysis({})));
}

TEST(LocalFallbacks, CandidateAnalysisCountingRules)
{
    TestSupport::ScopedConfiguration config;
    LiveTest::ScopedLanguage language(QStringLiteral("en"));
    // Each entry exercises one rule: confirmed and low, confirmed but medium, a low flag that
    // belongs to neither list, a low follow-up, and a repeated title.
    const QList<AIInsight> insights{
        insight(T::ResumeMatch, "Confirmed A", U::Low, V::Confirmed),
        insight(T::ResumeMatch, "Medium confirmed", U::Medium, V::Confirmed),
        insight(T::Flag, "Low flag", U::Low),
        insight(T::FollowUp, "Low follow-up", U::Low),
        insight(T::ResumeMatch, "Confirmed A", U::Low, V::Confirmed),
    };
    InterviewAnalysis a = FallbackAnalyses::postInterviewAnalysis(QStringLiteral("Ada"), insights);
    // A medium insight with no high one gives GoodFit. The same list with a high insight gives
    // PartialFit, and an empty list gives StrongFit.
    EXPECT_EQ(a.overallFit, FitLevel::GoodFit);
    EXPECT_EQ(a.strengths, (QStringList{QStringLiteral("Confirmed A"), QStringLiteral("Medium confirmed"), QStringLiteral("Low follow-up")}));
    // Medium urgency makes an insight a concern even when its verdict is confirmed, so "Medium
    // confirmed" stands in both lists.
    EXPECT_EQ(a.concerns, QStringList{QStringLiteral("Medium confirmed")});
    // The summary counts the insights as given, the duplicate included: five, although the
    // strengths name three distinct titles.
    EXPECT_EQ(a.summary, QStringLiteral("Ada completed the interview with 5 notable AI-observed signals."));
    EXPECT_EQ(a.recommendation, QStringLiteral("Proceed, with targeted follow-up questions in the next round."));

    QList<AIInsight> withHigh = insights;
    // The new insight is uncertain as well as high, so it meets more than one condition for a
    // concern and must still be listed once.
    withHigh.prepend(insight(T::ResumeMatch, "Uncertain high", U::High, V::Uncertain));
    // Without a name the summary speaks of the "Candidate" instead.
    a = FallbackAnalyses::postInterviewAnalysis(std::nullopt, withHigh);
    EXPECT_EQ(a.overallFit, FitLevel::PartialFit);
    EXPECT_EQ(a.concerns, (QStringList{QStringLiteral("Uncertain high"), QStringLiteral("Medium confirmed")})) << "A then B, once each";
    EXPECT_TRUE(a.summary.startsWith(QStringLiteral("Candidate completed")));
    EXPECT_EQ(a.recommendation, QStringLiteral("Hold decision and schedule a focused follow-up interview."));

    // A name of blanks is treated like a missing one. This overload sees the insights and not the
    // transcript, so an empty list reads as "nothing against the candidate" and gives StrongFit.
    a = FallbackAnalyses::postInterviewAnalysis(QStringLiteral("  "), {});
    EXPECT_EQ(a.overallFit, FitLevel::StrongFit);
    EXPECT_EQ(a.strengths, QStringList{QStringLiteral("Completed interview with usable transcript context.")});
    EXPECT_TRUE(a.concerns.isEmpty());
    EXPECT_EQ(a.summary, QStringLiteral("Candidate completed the interview. Transcript was captured, and fallback analysis was "
                                        "applied because live AI insights were unavailable."));
    EXPECT_EQ(a.recommendation, QStringLiteral("Proceed to the next interview round."));
}

TEST(LocalFallbacks, InterviewerAssessmentCountingRules)
{
    TestSupport::ScopedConfiguration config;
    LiveTest::ScopedLanguage language(QStringLiteral("en"));
    const QList<AIInsight> three{insight(T::FollowUp, "F1", U::Low), insight(T::FollowUp, "F2", U::Low),
                                 insight(T::FollowUp, "F3", U::Low)};
    // Three follow-ups with nothing of high urgency reach the top rating.
    EXPECT_EQ(FallbackAnalyses::interviewerAnalysis(three).rating, InterviewerRating::Excellent);
    QList<AIInsight> risky = three;
    // A single high insight takes the rating down from Excellent to Good, although the three
    // follow-ups are still there and remain the strengths.
    risky << insight(T::ResumeMatch, "Risk", U::High);
    InterviewerAnalysis r = FallbackAnalyses::interviewerAnalysis(risky);
    EXPECT_EQ(r.rating, InterviewerRating::Good);
    EXPECT_EQ(r.strengths, (QStringList{QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3")}));
    EXPECT_EQ(r.improvements, QStringList{QStringLiteral("Risk")});
    EXPECT_EQ(r.tips.size(), 3);
    EXPECT_EQ(r.summary, QStringLiteral("Fallback interviewer assessment generated from transcript signals."));

    EXPECT_EQ(FallbackAnalyses::interviewerAnalysis({insight(T::FollowUp, "Hot", U::High)}).improvements,
              QStringList{QStringLiteral("Hot")}) << "a high follow-up is both a strength and an improvement";
    // No follow-ups at all gives NeedsImprovement, and the fixed sentences keep both lists from
    // being empty.
    r = FallbackAnalyses::interviewerAnalysis({});
    EXPECT_EQ(r.rating, InterviewerRating::NeedsImprovement);
    EXPECT_EQ(r.strengths, QStringList{QStringLiteral("Maintained interview flow and captured transcript.")});
    EXPECT_EQ(r.improvements, QStringList{QStringLiteral("Ask at least one deeper follow-up on each major candidate claim.")});
}

namespace {

// Runs the fallback that reads a stored interview, once per interface language. StoreFixture
// supplies the store and the helpers that create interviews and segments.
class LocalFallbackOverATranscript : public StoreFixture, public ::testing::WithParamInterface<QString>
{
protected:
    // Set up before the test body runs, so every text the body asks for is already in the language
    // of the parameter.
    LiveTest::ScopedLanguage language{GetParam()};
};

TEST_P(LocalFallbackOverATranscript, WithoutWordsOfTheCandidateNoFitIsJudgedAndNothingSaysProceed)
{
    const bool russian = GetParam() == QLatin1String("ru");
    // The recommendations that mean "go on" are obtained from the overload without a transcript.
    // That keeps them in the language under test and in step with any change of wording.
    const QStringList proceed{
        FallbackAnalyses::postInterviewAnalysis(QStringLiteral("Ada"), {}).recommendation,
        FallbackAnalyses::postInterviewAnalysis(QStringLiteral("Ada"), {insight(T::FollowUp, "F", U::Medium)}).recommendation};
    const QString usable = FallbackAnalyses::postInterviewAnalysis(QStringLiteral("Ada"), {}).strengths.value(0);

    // Transcription down (no segments), only the interviewer heard, the candidate's
    // segment blank: the same verdict, none.
    Interview *interview = newInterview(QStringLiteral("Ada"));
    struct Case
    {
        const char *speaker;
        const char *text;
    };
    // The rows build on each other: one interview is used throughout, so the third row sees the
    // interviewer's question as well as the blank segment. The null row adds no segment.
    for (const Case &c : {Case{nullptr, nullptr}, Case{"microphone", "Can you hear me?"}, Case{"system", "  "}}) {
        if (c.speaker)
            newSegment(interview, 0, 900, QString::fromUtf8(c.text))->setSpeakerId(QString::fromUtf8(c.speaker));
        const InterviewAnalysis a = FallbackAnalyses::postInterviewAnalysis(*interview, {});
        SCOPED_TRACE(c.speaker ? c.speaker : "no segments");
        // No fit is a result of its own here. The insight list is empty, which the counting rules
        // alone would turn into StrongFit.
        EXPECT_FALSE(a.overallFit);
        EXPECT_FALSE(proceed.contains(a.recommendation)) << qPrintable(a.recommendation);
        EXPECT_FALSE(a.strengths.contains(usable)) << "no claim that the transcript is usable";
        EXPECT_TRUE(a.summary.contains(QLatin1String("Ada")));
        // The name "Ada" is in Latin letters, so lower-case Cyrillic letters can only come from
        // the sentence around it. They must be present in Russian and absent in English.
        EXPECT_EQ(a.summary.contains(QRegularExpression(QStringLiteral("[а-я]"))), russian) << qPrintable(a.summary);
    }
    // Stored and read back, an analysis without a fit stays one.
    interview->setAnalysis(FallbackAnalyses::postInterviewAnalysis(*interview, {}));
    // The identifier is taken before the store is reopened, because the interview has to be looked
    // up again afterwards through the context then in use.
    const PersistentIdentifier id = interview->persistentModelID();
    reopen();
    interview = static_cast<Interview *>(context().model(id));
    ASSERT_TRUE(interview->analysis());
    // The analysis itself must be there while its fit is empty: a missing fit must not be stored
    // as some default level.
    EXPECT_FALSE(interview->analysis()->overallFit);

    // One word of the candidate, and the counting rules judge as before.
    newSegment(interview, 1000, 1900, QStringLiteral("I led the platform team."));
    // This segment keeps the speaker newSegment() gives it, which counts as the candidate. With no
    // insights the counting rules then give StrongFit and the first "go on" recommendation.
    const InterviewAnalysis heard = FallbackAnalyses::postInterviewAnalysis(*interview, {});
    EXPECT_EQ(heard.overallFit, FitLevel::StrongFit);
    EXPECT_EQ(heard.recommendation, proceed.first());
}

// The language code becomes the suffix of the test's name, which GoogleTest requires to be unique
// and made of plain characters.
INSTANTIATE_TEST_SUITE_P(Languages, LocalFallbackOverATranscript, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace
