// SPDX-License-Identifier: MIT
#include "live/InsightGenerator.h"
#include "live/LiveInsightPipeline.h"
#include "live/SessionContext.h"

#include "../model/StoreFixture.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "LiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

/// An interview with its candidate and posting, written to a real store and read back.
class SessionContextFromStore : public StoreFixture
{
protected:
    // Links one interview to a candidate and a posting, with a different text or number behind
    // nearly every value the tests check, so a mixed-up field shows as a wrong value. The
    // exception is "SQL", which is both a must-have skill and an extracted one.
    Interview *interviewWithCandidateAndPosting()
    {
        Interview *interview = newInterview(QStringLiteral("Ada"));
        auto *posting = context().insert(new JobPosting({.title = QStringLiteral("Data Lead"),
                                                          .roleDescription = QStringLiteral("Own the metrics."),
                                                          .mustHaveSkills = {QStringLiteral("SQL")},
                                                          .niceToHaveSkills = {QStringLiteral("dbt")},
                                                          .createdAt = time.now()}));
        auto *candidate = context().insert(new Candidate({.jobPosting = posting, .name = QStringLiteral("Ada Lovelace"),
                                                          .addedAt = time.now()}));
        candidate->setResumeText(QStringLiteral("Analyst at Acme"));
        candidate->setExtractedSkills({QStringLiteral("SQL"), QStringLiteral("Python")});
        candidate->setExtractedExperience(QStringLiteral("Acme 2019-2024"));
        // The score of 64, the gap and the standout factor go in together through the match
        // details; the second test later overwrites those details and the score separately.
        MatchResult match;
        match.overallScore = 64;
        match.skillGaps = {QStringLiteral("Spark")};
        match.standoutFactors = {QStringLiteral("Mentoring")};
        candidate->setMatchDetails(match);
        InterviewPrepGuide guide;
        // Only the first text of the red flag and of the focus area is expected back in the
        // context; the other texts just fill the structs.
        guide.redFlags = {RedFlag{QStringLiteral("Short tenure"), QStringLiteral("resume"), QStringLiteral("Ask why")}};
        guide.focusAreas = {FocusArea{QStringLiteral("Leadership"), QStringLiteral("r"), QStringLiteral("a")}};
        candidate->setPrepGuide(guide);
        interview->setCandidate(candidate);
        interview->setJobPosting(posting);
        // With the interview's own name cleared, the "Ada Lovelace" the first test expects has to
        // come through the link to the candidate.
        interview->setCandidateName(std::nullopt);
        return interview;
    }

    TestSupport::ScopedConfiguration config;
};

} // namespace

TEST_F(SessionContextFromStore, TheInterviewsLinksFillTheContext)
{
    // Only the id is kept from the record, as a string, so that after reopen() the interview is
    // looked up afresh and its links are read from the store.
    const QString id = interviewWithCandidateAndPosting()->syncID().value();
    reopen();
    const QList<Interview *> found =
        context().fetch<Interview>({.predicate = [id](const Interview &i) { return i.syncID() == id; }});
    // This has to end the test on failure, because first() on an empty list is undefined.
    ASSERT_EQ(found.size(), 1);
    Interview *interview = found.first();

    const SessionContext c = makeSessionContext(sessionContextSource(*interview));
    EXPECT_EQ(c.candidateName, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(c.resumeSummary, QStringLiteral("Analyst at Acme"));
    EXPECT_TRUE(c.hasResume);
    EXPECT_EQ(c.extractedSkills, (QStringList{QStringLiteral("SQL"), QStringLiteral("Python")}));
    EXPECT_EQ(c.experienceTimeline, QStringLiteral("Acme 2019-2024"));
    EXPECT_EQ(c.jobTitle, QStringLiteral("Data Lead"));
    EXPECT_EQ(c.mustHaveSkills, QStringList{QStringLiteral("SQL")});
    EXPECT_EQ(c.niceToHaveSkills, QStringList{QStringLiteral("dbt")});
    EXPECT_TRUE(c.hasJobPosting);
    EXPECT_EQ(c.matchScore, 64);
    EXPECT_EQ(c.skillGaps, QStringList{QStringLiteral("Spark")});
    EXPECT_EQ(c.standoutFactors, QStringList{QStringLiteral("Mentoring")});
    EXPECT_EQ(c.redFlags, QStringList{QStringLiteral("Short tenure")});
    EXPECT_EQ(c.focusAreas, QStringList{QStringLiteral("Leadership")});

    LiveInsightPipeline pipeline(time, time);
    pipeline.start(*interview, AudioMode::System);
    // The pipeline builds its own context from the same interview. Comparing the prompt texts ties
    // start() to the result of makeSessionContext(), whose fields are checked above.
    EXPECT_EQ(pipeline.generator()->context().promptText(), c.promptText());
    pipeline.stop();
}

TEST_F(SessionContextFromStore, UnreadableStoredValuesLeaveTheirFieldsEmpty)
{
    Interview *interview = interviewWithCandidateAndPosting();
    // This text does not parse as JSON at all, while the prep guide below gets valid JSON of the
    // wrong shape: an array without named fields.
    interview->candidate()->setMatchDetailsData(QByteArray("{not json"));
    interview->candidate()->setPrepGuideData(QByteArray("[]"));
    // Set after the details are spoiled, so the score does not depend on them: 250 comes out as
    // 100, not as the earlier 64.
    interview->candidate()->setMatchScore(250);
    const SessionContext c = makeSessionContext(sessionContextSource(*interview));
    EXPECT_EQ(c.matchScore, 100) << "a stored score outside 0 to 100 is held to the range";
    EXPECT_TRUE(c.skillGaps.isEmpty());
    EXPECT_TRUE(c.redFlags.isEmpty());
    EXPECT_TRUE(c.focusAreas.isEmpty());
    // The title comes from the posting, so spoiled candidate data must not affect it.
    EXPECT_EQ(c.jobTitle, QStringLiteral("Data Lead"));
}
