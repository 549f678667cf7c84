// SPDX-License-Identifier: MIT
#include "ScoringFixture.h"

#include "ai/Calibration.h"

#include <gtest/gtest.h>

namespace {

// Checks how the hiring decisions on a posting turn into skill weights. The table tests cover the
// arithmetic alone: from four counts to a bounded weight, and from that weight to its multiplier
// text and label. The store tests build candidates with the scoring fixture, recalibrate their
// posting, and read back the profile and the prompt section made from it. Weights need five
// decisions; below that a profile holds counts only.
struct WeightCase
{
    // Candidates with the skill, out of all who had that outcome: 3, 3, 0, 2 means three of three
    // offered and none of two rejected.
    qint64 offeredWith, offered, rejectedWith, rejected;
    // Rounded to two decimals, so a ratio of 1.333 is expected as 1.33.
    double value;
    const char *multiplier;
    // Follows the weight, not the rounded text: 0.75 and 0.8 both print as "0.8", but only 0.8 is
    // "Neutral".
    const char *label;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WeightCase. A failing case then prints as "3/3 vs 0/2".
void PrintTo(const WeightCase &c, std::ostream *os)
{
    *os << c.offeredWith << "/" << c.offered << " vs " << c.rejectedWith << "/" << c.rejected;
}

class Weights : public ::testing::TestWithParam<WeightCase>
{
};

} // namespace

TEST_P(Weights, BoundedRoundedAndLabelled)
{
    const WeightCase &c = GetParam();
    const double value = Calibration::weightValue(c.offeredWith, c.offered, c.rejectedWith, c.rejected);
    EXPECT_DOUBLE_EQ(value, c.value);
    // Text and label are made from the computed weight, not from the expected one, so the three
    // functions are tested as a chain.
    EXPECT_EQ(Calibration::multiplierText(value), QLatin1String(c.multiplier));
    EXPECT_EQ(Calibration::weightLabel(value), QLatin1String(c.label));
}

// The ratio is (offeredWith + 1) / (offered + 2) divided by (rejectedWith + 1) / (rejected + 2),
// held between 0.5 and 2.0. For 3 of 3 against 0 of 2 that is (4/5) / (1/4) = 3.2, capped at 2.0.
// The added counts keep a zero from making the ratio zero or dividing by zero: 0 of 3 against 0 of
// 2 gives (1/5) / (1/4) = 0.8.
INSTANTIATE_TEST_SUITE_P(
    Calibration, Weights,
    ::testing::Values(WeightCase{3, 3, 0, 2, 2.0, "2.0", "Highly valued"}, // ratio 3.2, capped
                      WeightCase{0, 3, 2, 2, 0.5, "0.5", "Less decisive"}, // ratio 0.267, floored
                      WeightCase{3, 4, 1, 2, 1.33, "1.3", "Valued"},       // ratio 1.333
                      WeightCase{2, 2, 1, 2, 1.5, "1.5", "Highly valued"}, // exactly the first threshold
                      WeightCase{2, 3, 1, 2, 1.2, "1.2", "Valued"},        // exactly the second
                      WeightCase{1, 3, 1, 2, 0.8, "0.8", "Neutral"},       // 0.8 is not below 0.8
                      WeightCase{0, 3, 0, 2, 0.8, "0.8", "Neutral"},
                      WeightCase{2, 4, 3, 4, 0.75, "0.8", "Less decisive"})); // "%.1f" rounds the tie to even

class CalibrationStore : public ScoringFixture
{
};

TEST_F(CalibrationStore, FourDecisionsGiveCountsOnlyAndFiveGiveWeightsAndASection)
{
    JobPosting *role = newRole({QStringLiteral("Kubernetes")});
    for (int i = 0; i < 3; ++i)
        decided(role, PipelineStatus::Offered, {QStringLiteral("Kubernetes+")});
    decided(role, PipelineStatus::Rejected, {QStringLiteral("Kubernetes-")});
    // An interviewed candidate is not a decision yet, so the count below stays at four.
    newCandidate(role, PipelineStatus::Interviewed);

    const std::optional<CalibrationProfile> four = Calibration::recalibrate(role);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->decisionCount, 4);
    EXPECT_EQ(four->offeredCount, 3);
    EXPECT_EQ(four->rejectedCount, 1);
    EXPECT_TRUE(four->skillWeights.isEmpty());
    EXPECT_EQ(four->computedAt, time.now());
    // No weights, no section: the prompt gets nothing from a profile that has only counts.
    EXPECT_EQ(Calibration::promptSection(*four), std::nullopt);

    // The fifth decision gives 3 of 3 offered against 0 of 2 rejected, the first row of the table
    // above, hence the capped 2.0.
    decided(role, PipelineStatus::Rejected, {QStringLiteral("Kubernetes-")});
    const std::optional<CalibrationProfile> five = Calibration::recalibrate(role);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->decisionCount, 5);
    // Keys are in lower case although the posting says "Kubernetes".
    ASSERT_TRUE(five->skillWeights.contains(QStringLiteral("kubernetes")));
    EXPECT_DOUBLE_EQ(five->skillWeights[QStringLiteral("kubernetes")].value, 2.0);
    EXPECT_TRUE(Calibration::promptSection(*five));
}

TEST_F(CalibrationStore, ShownSkillsMatchByUntranslatedNameInAnyCaseAndOnlyWhenFound)
{
    JobPosting *role = newRole({QStringLiteral("kubernetes"), QStringLiteral("Machine Learning")},
                               {QStringLiteral("KUBERNETES")});
    decided(role, PipelineStatus::Offered, {QStringLiteral("Kubernetes+"), QStringLiteral("machine learning+")});
    // "-" marks a skill that was looked for and not found. This offer raises the total to three
    // offers but not the number with Kubernetes.
    decided(role, PipelineStatus::Offered, {QStringLiteral("Kubernetes-")});
    // Scored as Kubernetes, shown in Russian: still the same skill.
    Candidate *translated = decided(role, PipelineStatus::Offered, {});
    MatchResult match;
    SkillMatch shown;
    // The display name and the source name differ on purpose: a count by display name would add a
    // separate entry and miss this candidate for "kubernetes".
    shown.skill = QStringLiteral("Кубернетес");
    shown.sourceSkill = QStringLiteral("Kubernetes");
    shown.found = true;
    match.skillMatches = {shown};
    translated->setMatchDetails(match);
    decided(role, PipelineStatus::Rejected, {QStringLiteral("Machine Learning+")});
    // Unreadable details add no skill, but the rejection still counts. It is the fifth decision,
    // without which there would be no weights at all.
    newCandidate(role, PipelineStatus::Rejected)->setMatchDetailsData(QByteArray("{not json"));

    const std::optional<CalibrationProfile> profile = Calibration::recalibrate(role);
    ASSERT_TRUE(profile);
    // One entry for the skill of both lists, none for the translated display name.
    EXPECT_EQ(profile->skillWeights.keys(), (QStringList{QStringLiteral("kubernetes"), QStringLiteral("machine learning")}));
    const SkillWeight k = profile->skillWeights[QStringLiteral("kubernetes")];
    // Two of three offers: the plain match and the one shown in Russian.
    EXPECT_EQ(k.offeredWith, 2);
    EXPECT_EQ(k.rejectedWith, 0);
    const SkillWeight ml = profile->skillWeights[QStringLiteral("machine learning")];
    EXPECT_EQ(ml.offeredWith, 1);
    EXPECT_EQ(ml.rejectedWith, 1);

    // (3/5) / (1/4) = 2.4 → 2.0; (2/5) / (2/4) = 0.8.
    EXPECT_EQ(*Calibration::promptSection(*profile),
              QStringLiteral("Skill Importance Calibration (based on 5 historical hiring decisions):\n"
                             "Adjust overallScore to reflect these learned preferences.\n"
                             "Weight > 1.0 = team values this more. Weight < 1.0 = less decisive.\n"
                             "\n"
                             "- Kubernetes: 2.0x (Highly valued)\n"
                             "- Machine Learning: 0.8x (Neutral)"));
}

TEST_F(CalibrationStore, OnlyOffersAndRejectionsRecalibrateAndARoleWithoutSkillsLosesItsProfile)
{
    JobPosting *role = newRole({QStringLiteral("SQL")});
    Candidate *candidate = decided(role, PipelineStatus::New, {QStringLiteral("SQL+")});
    CalibrationProfile stale;
    // A count that one candidate could never produce, so finding 99 later proves that the profile
    // was left alone.
    stale.decisionCount = 99;
    stale.computedAt = time.now();
    role->setCalibration(stale);

    candidate->setStatus(PipelineStatus::Interviewed);
    Calibration::onStatusChange(candidate, PipelineStatus::Interviewed);
    EXPECT_EQ(role->calibration()->decisionCount, 99);

    // The status is set before the call, because the count is taken from the statuses that the
    // posting's candidates hold.
    candidate->setStatus(PipelineStatus::Rejected);
    Calibration::onStatusChange(candidate, PipelineStatus::Rejected);
    // The profile is built anew, not added to: 99 becomes 1.
    EXPECT_EQ(role->calibration()->decisionCount, 1);
    EXPECT_EQ(role->calibration()->rejectedCount, 1);

    reopen();
    // Records are fetched again after reopening, and the pointers from before are no longer used.
    JobPosting *stored = context().fetch<JobPosting>().first();
    EXPECT_EQ(stored->calibration()->rejectedCount, 1) << "the profile reaches the file";
    // With no skill left to weigh, even an offer removes the profile instead of keeping the old
    // counts.
    stored->setMustHaveSkillsData(QByteArray("[]"));
    Candidate *again = stored->candidates().first();
    Calibration::onStatusChange(again, PipelineStatus::Offered);
    EXPECT_EQ(stored->calibration(), std::nullopt);
}
