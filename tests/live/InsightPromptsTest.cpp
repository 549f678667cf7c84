// SPDX-License-Identifier: MIT
#include "Golden.h"
#include "TestPaths.h"
#include "live/InsightPrompts.h"

#include "Utilities/Graphemes.h"
#include "LiveTestSupport.h"
#include "ScopedConfiguration.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

SessionContext fixedContext()
{
    SessionContext c;
    c.candidateName = QStringLiteral("Ada Lovelace");
    c.resumeSummary = QStringLiteral("Senior analyst at Acme, 2019-2024. Led a team of 6.");
    c.extractedSkills = {QStringLiteral("SQL"), QStringLiteral("Tableau")};
    c.experienceTimeline = QStringLiteral("Acme 2019-2024; Initech 2016-2019");
    c.hasResume = true;
    c.jobTitle = QStringLiteral("Analytics Lead");
    c.roleDescription = QStringLiteral("Own the metrics platform.");
    c.mustHaveSkills = {QStringLiteral("SQL")};
    c.niceToHaveSkills = {QStringLiteral("dbt")};
    c.hasJobPosting = true;
    c.matchScore = 78;
    return c;
}

QString fixedTranscript()
{
    return QStringLiteral("[interviewer @ 0:05]: Tell me about your last role.\n"
                          "[candidate @ 0:12]: I managed 12 engineers at Acme for \"four\" years.\n");
}

AnalysisTrigger claimTrigger()
{
    const QString text = QStringLiteral("I managed 12 engineers at Acme for \"four\" years.");
    return {TriggerType::quantitativeClaim(text), text, QStringLiteral("candidate"), 12000};
}

// Set VELQ_UPDATE_GOLDEN=1 to write the files anew after a deliberate change of wording.
void expectGolden(const char *name, const QString &actual)
{
    TestSupport::expectGolden(QStringLiteral("live/") + QString::fromLatin1(name), actual);
}

// A golden file holds the system instruction, a line "----8<----" and the user prompt.
QString render(const ModelPrompt &p)
{
    return p.systemInstruction + QStringLiteral("\n----8<----\n") + p.userPrompt;
}

class InsightPrompts_ : public ::testing::Test
{
protected:
    TestSupport::ScopedConfiguration config;
    LiveTest::ScopedLanguage language{QStringLiteral("en")};
};

} // namespace

TEST_F(InsightPrompts_, ClassificationMatchesItsGoldenFile)
{
    const ModelPrompt p = InsightPrompts::classifyClaim(fixedTranscript(), claimTrigger().segmentText);
    EXPECT_EQ(p.operation, QStringLiteral("classifyClaim"));
    EXPECT_DOUBLE_EQ(p.temperature, 0.1);
    expectGolden("classify_claim.txt", render(p));
}

TEST_F(InsightPrompts_, VerificationMatchesItsGoldenFile)
{
    const ModelPrompt p = InsightPrompts::verifyClaim(fixedContext(), fixedTranscript(), claimTrigger(),
                                                      QStringLiteral("quantitative"));
    EXPECT_EQ(p.operation, QStringLiteral("verifyClaimInsight"));
    EXPECT_DOUBLE_EQ(p.temperature, 0.3);
    expectGolden("verify_claim.txt", render(p));
}

TEST_F(InsightPrompts_, FollowUpMatchesItsGoldenFile)
{
    AnalysisTrigger t = claimTrigger();
    t.type = TriggerType::skillMention(t.segmentText, QStringLiteral("SQL"));
    const ModelPrompt p = InsightPrompts::suggestFollowUp(fixedContext(), fixedTranscript(), {}, {}, t);
    EXPECT_EQ(p.operation, QStringLiteral("suggestFollowUp"));
    EXPECT_DOUBLE_EQ(p.temperature, 0.5);
    expectGolden("suggest_follow_up.txt", render(p));
}

TEST_F(InsightPrompts_, FollowUpListsTopicsAndDescribesTheTrigger)
{
    AnalysisTrigger t = claimTrigger();
    const ModelPrompt claim = InsightPrompts::suggestFollowUp(fixedContext(), QString(), {QStringLiteral("b topic"), QStringLiteral("a topic")},
                                                              {QStringLiteral("scaling")}, t);
    EXPECT_TRUE(claim.userPrompt.endsWith(QStringLiteral("\n\nTOPICS ALREADY DISCUSSED: a topic, b topic\n"
                                                         "PREVIOUSLY SUGGESTED TOPICS: scaling\n\n"
                                                         "TRIGGER: Conversation flow suggests a probing opportunity")))
        << qPrintable(claim.userPrompt);
    t.type = TriggerType::candidateTurnEnd(t.segmentText);
    const QString turnEnd = InsightPrompts::triggerDescription(t.type);
    EXPECT_EQ(turnEnd.toUtf8().size(), 52);
    EXPECT_EQ(turnEnd, QStringLiteral("Candidate turn ended \u2014 good moment for a follow-up"));
}

TEST_F(InsightPrompts_, TranscriptWindowsCutAtTheirCharacterLimits)
{
    // 2,000 characters, each a letter with a combining accent (two code units).
    QString recent;
    for (int i = 0; i < 2000; ++i)
        recent += QChar(QLatin1Char('a' + i % 26)) + QChar(0x0301);
    const ModelPrompt classify = InsightPrompts::classifyClaim(recent, QStringLiteral("x"));
    EXPECT_EQ(classify.userPrompt, QStringLiteral("Recent transcript context:\n") + Graphemes::suffix(recent, 800)
                                       + QStringLiteral("\n\nDetected statement to classify:\n\"x\""));
    EXPECT_EQ(Graphemes::count(Graphemes::suffix(recent, 800)), 800);

    const ModelPrompt verify = InsightPrompts::verifyClaim(SessionContext{}, recent, claimTrigger(), QStringLiteral("general"));
    EXPECT_TRUE(verify.userPrompt.contains(QStringLiteral("RECENT TRANSCRIPT:\n") + Graphemes::suffix(recent, 1200)
                                           + QStringLiteral("\n\nCLAIM TO VERIFY (general):\n")));
    EXPECT_FALSE(verify.userPrompt.contains(Graphemes::suffix(recent, 1201)));

    const ModelPrompt empty = InsightPrompts::classifyClaim(QString(), QStringLiteral("I said \"hi\""));
    EXPECT_EQ(empty.userPrompt, QStringLiteral("Recent transcript context:\n\n\nDetected statement to classify:\n\"I said \"hi\"\""));
}

TEST_F(InsightPrompts_, LanguageInstructionFollowsTheInterfaceLanguage)
{
    LiveTest::ScopedLanguage::set(QStringLiteral("ru"));
    const ModelPrompt verify = InsightPrompts::verifyClaim(fixedContext(), fixedTranscript(), claimTrigger(), QStringLiteral("skill"));
    EXPECT_TRUE(verify.systemInstruction.contains(QStringLiteral("- Keep total response under 500 tokens\n\nIMPORTANT: Respond entirely in Russian.")));
    const ModelPrompt follow = InsightPrompts::suggestFollowUp(fixedContext(), fixedTranscript(), {}, {}, claimTrigger());
    EXPECT_TRUE(follow.systemInstruction.endsWith(
        QStringLiteral("must be written in Russian.\n\nAll JSON text fields must be in the language required by the prompt language instruction.\n"
                       "Keep title under 8 words and body as one clear question sentence.")))
        << qPrintable(follow.systemInstruction.right(300));
    const ModelPrompt classify = InsightPrompts::classifyClaim(fixedTranscript(), QStringLiteral("x"));
    EXPECT_FALSE(classify.systemInstruction.contains(QStringLiteral("IMPORTANT")));
}

TEST(InsightPromptHelpers, FormatInsightsAndCountExploredFollowUps)
{
    AIInsight a;
    a.type = InsightType::ResumeMatch;
    a.verdict = InsightVerdict::Confirmed;
    a.title = QStringLiteral("Team size");
    a.body = QStringLiteral("Matches the résumé.");
    AIInsight b;
    b.type = InsightType::FollowUp;
    b.title = QStringLiteral("Metrics");
    b.body = QStringLiteral("How was it measured?");
    b.keywords = {QString(), QStringLiteral("BASELINE")};
    AIInsight c;
    c.type = InsightType::FollowUp;
    c.title = QStringLiteral("No keywords");
    c.body = QStringLiteral("?");
    EXPECT_EQ(InsightPrompts::formatInsightsForPrompt({a, b}),
              QStringLiteral("[resumeMatch (confirmed)] Team size: Matches the résumé.\n[followUp] Metrics: How was it measured?"));
    EXPECT_EQ(InsightPrompts::formatInsightsForPrompt({}), QString());

    EXPECT_EQ(InsightPrompts::countExploredFollowUps({a, b, c}, QStringLiteral("[interviewer @ 0:01]: what baselines?")), 1)
        << "case and word boundaries are ignored; no keywords never count";
    EXPECT_EQ(InsightPrompts::countExploredFollowUps({a}, QStringLiteral("baseline")), 0);
}
