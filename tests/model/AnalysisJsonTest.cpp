// SPDX-License-Identifier: MIT
#include "Utilities/Json.h"
#include "model/InterviewAnalysis.h"
#include "model/InterviewerAnalysis.h"

#include <gtest/gtest.h>

namespace {

// Writes an analysis, turns it into bytes and reads it back. The reader refuses missing keys, so
// the writer must put out all five even when a list is empty.
TEST(AnalysisJson, CandidateAnalysisRoundTripWritesEveryKey)
{
    // Concerns are left empty on purpose: the key must still be written, as an empty array.
    const InterviewAnalysis a{FitLevel::StrongFit, QStringLiteral("Great."), {QStringLiteral("Go")}, {}, QStringLiteral("Hire.")};
    const QJsonObject json = a.toJson();
    EXPECT_EQ(json.keys().size(), 5);
    EXPECT_TRUE(json.value(QStringLiteral("concerns")).isArray());
    EXPECT_EQ(json.value(QStringLiteral("overallFit")).toString(), QStringLiteral("strongFit"));
    const InterviewAnalysis back = InterviewAnalysis::fromJson(Json::parseObject(Json::compact(json)));
    EXPECT_EQ(back.overallFit, FitLevel::StrongFit);
    EXPECT_TRUE(back.concerns.isEmpty());
    EXPECT_EQ(back.recommendation, QStringLiteral("Hire."));
}

// Reading fails as a whole on the first thing that doesn't fit; no default is filled in for a
// missing or mistyped value.
TEST(AnalysisJson, StrictReading)
{
    // An unknown key is accepted, so added keys don't break reading, unlike missing ones.
    const char *valid = R"({"overallFit":"goodFit","summary":"s","strengths":[],"concerns":["c"],"recommendation":"r","extra":1})";
    EXPECT_NO_THROW((void)InterviewAnalysis::fromJson(Json::parseObject(valid)));
    // One fault each: no recommendation, a fit level with a wrong capital, null instead of text,
    // and a number among the strengths.
    for (const char *bad : {
             R"({"overallFit":"goodFit","summary":"s","strengths":[],"concerns":[]})",
             R"({"overallFit":"GoodFit","summary":"s","strengths":[],"concerns":[],"recommendation":"r"})",
             R"({"overallFit":"goodFit","summary":null,"strengths":[],"concerns":[],"recommendation":"r"})",
             R"({"overallFit":"goodFit","summary":"s","strengths":[1],"concerns":[],"recommendation":"r"})",
         })
        EXPECT_THROW((void)InterviewAnalysis::fromJson(Json::parseObject(bad)), Json::JsonError) << bad;

    EXPECT_NO_THROW((void)InterviewerAnalysis::fromJson(Json::parseObject(
        R"({"rating":"needsImprovement","summary":"s","strengths":[],"improvements":[],"tips":[]})")));
    EXPECT_THROW((void)InterviewerAnalysis::fromJson(Json::parseObject(
                     R"({"rating":"Poor","summary":"s","strengths":[],"improvements":[],"tips":[]})")),
                 Json::JsonError);
    // The rating is valid here; the missing tips are what must make it fail.
    EXPECT_THROW((void)InterviewerAnalysis::fromJson(Json::parseObject(
                     R"({"rating":"poor","summary":"s","strengths":[],"improvements":[]})")),
                 Json::JsonError);
}

// Display names are worded apart from the stored values: "poor" in JSON is shown as "Needs work".
// The cases run from best to worst, which matters to code that lists them in order.
TEST(AnalysisJson, DisplayNamesAndCaseOrder)
{
    EXPECT_EQ(displayName(FitLevel::NotAFit), QStringLiteral("Not the right match"));
    EXPECT_EQ(displayName(InterviewerRating::NeedsImprovement), QStringLiteral("Room to grow"));
    EXPECT_EQ(displayName(InterviewerRating::Poor), QStringLiteral("Needs work"));
    EXPECT_EQ(allCases<FitLevel>().first(), FitLevel::StrongFit);
    EXPECT_EQ(allCases<FitLevel>().last(), FitLevel::NotAFit);
    EXPECT_EQ(allCases<InterviewerRating>().first(), InterviewerRating::Excellent);
    EXPECT_EQ(allCases<InterviewerRating>().last(), InterviewerRating::Poor);
}

} // namespace
