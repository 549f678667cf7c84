// SPDX-License-Identifier: MIT
#include "live/SessionContext.h"

#include "Utilities/Graphemes.h"
#include "ScopedConfiguration.h"

#include <gtest/gtest.h>

// Checks two stages of a session context: makeSessionContext filling it from a source, and
// promptText turning it into text. The first two tests set fields by hand and compare the whole
// prompt string, so any change to a label, the line order or a separator fails them. The other two
// fill a source, convert it and look at which value wins when interview and candidate both supply
// one, and at trimming, length limits and defaults. They keep a ScopedConfiguration alive while
// they convert.
TEST(SessionContext, PromptTextOfABareContext)
{
    SessionContext c;
    c.candidateName = QStringLiteral("Ada");
    EXPECT_EQ(c.promptText(), QStringLiteral("Candidate: Ada\nResume: Not provided"));
    // A score of 0 is a value, not an absence: the line must appear as 0/100. Testing the number
    // for truth instead of testing whether it is set would drop it.
    c.matchScore = 0;
    EXPECT_EQ(c.promptText(), QStringLiteral("Candidate: Ada\nResume: Not provided\nMatch Score: 0/100"));
}

TEST(SessionContext, PromptTextOfAFullContext)
{
    SessionContext c;
    c.candidateName = QStringLiteral("Ada Lovelace");
    c.resumeSummary = QStringLiteral("Analyst.\nLed teams.");
    c.extractedSkills = {QStringLiteral("SQL"), QStringLiteral("Python")};
    c.experienceTimeline = QStringLiteral("2019-2024 Acme");
    c.hasResume = true;
    c.jobTitle = QStringLiteral("Data Lead");
    // Longer than the prompt allows: 1000 characters go in and the expected text holds 300, with
    // the next label following after a plain line feed and no ellipsis.
    c.roleDescription = QString(1000, QLatin1Char('d'));
    c.mustHaveSkills = {QStringLiteral("SQL")};
    c.niceToHaveSkills = {QStringLiteral("dbt"), QStringLiteral("Looker")};
    c.hasJobPosting = true;
    c.matchScore = 82;
    c.skillGaps = {QStringLiteral("Spark")};
    c.standoutFactors = {QStringLiteral("Mentoring")};
    c.redFlags = {QStringLiteral("Short tenure")};
    c.focusAreas = {QStringLiteral("SQL"), QStringLiteral("Leadership")};
    // Lists are joined with a comma and a space, the resume summary starts on its own line because
    // it may span several, and the last line has no line feed.
    EXPECT_EQ(c.promptText(), QStringLiteral("Candidate: Ada Lovelace\n"
                                             "Resume Summary:\nAnalyst.\nLed teams.\n"
                                             "Skills: SQL, Python\n"
                                             "Experience: 2019-2024 Acme\n"
                                             "Role: Data Lead\n"
                                             "Description: ")
                                  + QString(300, QLatin1Char('d'))
                                  + QStringLiteral("\nMust-Have Skills: SQL\n"
                                                   "Nice-to-Have: dbt, Looker\n"
                                                   "Match Score: 82/100\n"
                                                   "Skill Gaps: Spark\n"
                                                   "Standout: Mentoring\n"
                                                   "Red Flags: Short tenure\n"
                                                   "Focus Areas: SQL, Leadership"));
}

TEST(SessionContext, BuiltFromTheInterviewFirstThenTheCandidate)
{
    TestSupport::ScopedConfiguration config;
    SessionContextSource source;
    // The spaces and line feed around the name check trimming, and the empty score leaves room for
    // the 71 from the match details.
    source.candidate = SessionContextSource::Candidate{QStringLiteral("  Grace Hopper \n"), QStringLiteral("COBOL résumé"),
                                                       {QStringLiteral("COBOL")}, QStringLiteral("Navy"), std::nullopt};
    source.matchDetails = SessionContextSource::MatchDetails{71, {QStringLiteral("Go")}, {QStringLiteral("Compilers")}};
    source.prepGuide = SessionContextSource::PrepGuide{{QStringLiteral("Gap in 1950")}, {QStringLiteral("Leadership")}};

    SessionContext c = makeSessionContext(source);
    EXPECT_EQ(c.candidateName, QStringLiteral("Grace Hopper"));
    EXPECT_EQ(c.resumeSummary, QStringLiteral("COBOL résumé"));
    EXPECT_TRUE(c.hasResume);
    EXPECT_EQ(c.matchScore, 71) << "the match result's score when the candidate has none";
    EXPECT_EQ(c.skillGaps, QStringList{QStringLiteral("Go")});
    EXPECT_EQ(c.redFlags, QStringList{QStringLiteral("Gap in 1950")});
    EXPECT_EQ(c.focusAreas, QStringList{QStringLiteral("Leadership")});
    EXPECT_FALSE(c.hasJobPosting);
    EXPECT_TRUE(c.jobTitle.isEmpty());

    // The same source is extended and converted again, so each new value competes with an older
    // one: 90 beats 71, and the interview's name beats the candidate's.
    source.candidate->matchScore = 90;
    source.interviewCandidateName = QStringLiteral("G. Hopper");
    source.interviewResumeText = QString(); // present but empty: no fallback to the candidate's
    source.jobPosting = SessionContextSource::JobPosting{QStringLiteral("Engineer"), QStringLiteral("Build"), {}, {}};
    c = makeSessionContext(source);
    EXPECT_EQ(c.candidateName, QStringLiteral("G. Hopper"));
    EXPECT_EQ(c.matchScore, 90);
    // The flag follows the text that was chosen, not whether some resume exists: the candidate
    // still has one here.
    EXPECT_FALSE(c.hasResume);
    EXPECT_TRUE(c.resumeSummary.isEmpty());
    EXPECT_TRUE(c.hasJobPosting);
    EXPECT_EQ(c.jobTitle, QStringLiteral("Engineer"));
}

TEST(SessionContext, NoNameGivesUnknownAndLongResumesAreCut)
{
    TestSupport::ScopedConfiguration config;
    SessionContextSource source;
    // Only blanks, so nothing is left after trimming, and there is no candidate to supply a name.
    source.interviewCandidateName = QStringLiteral("   ");
    // 100 characters over the limit, so exactly 4000 must remain. A cut resume still counts as a
    // resume.
    source.interviewResumeText = QStringLiteral("é").repeated(4100);
    const SessionContext c = makeSessionContext(source);
    EXPECT_EQ(c.candidateName, QStringLiteral("Unknown"));
    EXPECT_EQ(Graphemes::count(c.resumeSummary), 4000);
    EXPECT_TRUE(c.hasResume);
    EXPECT_FALSE(c.matchScore.has_value());
}
