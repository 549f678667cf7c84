// SPDX-License-Identifier: MIT
// The comparison's skill matrix on values: which skills are compared, which entry answers for
// each, the bars and percentages, who leads and how often.
#include "ComparisonMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ComparisonMatrixTestFile {

namespace {

using Entry = ComparisonMatrix::Entry;
using Section = ComparisonMatrix::Section;

int indexOf(const ComparisonMatrix &m, const QString &skill)
{
    return int(m.allSkills().indexOf(skill));
}

} // namespace

TEST(ComparisonMatrix, AnEntryWithATrailingSpaceIsThePostingsSkill)
{
    const ComparisonMatrix m({QStringLiteral("Figma")}, {}, {{Entry{QStringLiteral("figma "), 0.7}}});
    EXPECT_EQ(m.allSkills(), QStringList{QStringLiteral("Figma")});
    EXPECT_EQ(m.skillTexts(Section::MustHave), QStringList{QStringLiteral("Figma")});
    EXPECT_TRUE(m.skillTexts(Section::Other).isEmpty());
    ASSERT_TRUE(m.entry(0, 0).has_value());
    EXPECT_DOUBLE_EQ(m.entry(0, 0)->confidence, 0.7);
}

TEST(ComparisonMatrix, AnEntryNotFoundStillCountsWithItsConfidence)
{
    // found is not consulted: an entry at 0.18 is a bar of 10.8 points and 18 %.
    const ComparisonMatrix m({QStringLiteral("Kotlin"), QStringLiteral("Swift")}, {}, {{Entry{QStringLiteral("Kotlin"), 0.18}}});
    const std::optional<Entry> e = m.entry(indexOf(m, QStringLiteral("Kotlin")), 0);
    ASSERT_TRUE(e.has_value());
    EXPECT_NEAR(60 * e->confidence, 10.8, 1e-9);
    EXPECT_EQ(ComparisonMatrix::percent(e->confidence), 18);
    EXPECT_EQ(m.matchedSkills(Section::MustHave, 0).size(), 1);
}

TEST(ComparisonMatrix, ContainmentAnswersForARelatedSkill)
{
    struct Case
    {
        const char *asked;
        const char *entry;
        bool answers;
    };
    const Case cases[] = {
        {"SQL", "PostgreSQL", true},
        {"React Native", "react", true},
        {"Go", "Golang", true},
        {"Java", "Kotlin", false},
        {"C#", "c#", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        const ComparisonMatrix m({QString::fromUtf8(c.asked)}, {}, {{Entry{QString::fromUtf8(c.entry), 0.6}}});
        EXPECT_EQ(m.entry(0, 0).has_value(), c.answers);
    }
    // The exact key wins over an earlier entry that only contains it.
    const ComparisonMatrix exact({QStringLiteral("SQL")}, {},
                                 {{Entry{QStringLiteral("PostgreSQL"), 0.4}, Entry{QStringLiteral("sql"), 0.9}}});
    EXPECT_DOUBLE_EQ(exact.entry(0, 0)->confidence, 0.9);
    // A blank entry answers for nothing else.
    const ComparisonMatrix blank({QStringLiteral("Go")}, {}, {{Entry{QStringLiteral("  "), 0.9}}});
    EXPECT_FALSE(blank.entry(0, 0).has_value());
}

TEST(ComparisonMatrix, OneEntryCanAnswerForSeveralOtherSkills)
{
    // Docker answers for another candidate's Docker Compose too.
    const ComparisonMatrix m({}, {}, {{Entry{QStringLiteral("Docker"), 0.8}}, {Entry{QStringLiteral("Docker Compose"), 0.5}}});
    EXPECT_EQ(m.skillTexts(Section::Other), (QStringList{QStringLiteral("Docker"), QStringLiteral("Docker Compose")}));
    const QList<int> first = m.matchedSkills(Section::Other, 0);
    ASSERT_EQ(first.size(), 2);
    EXPECT_DOUBLE_EQ(m.entry(first.at(1), 0)->confidence, 0.8);
}

TEST(ComparisonMatrix, LeadsAsATable)
{
    struct Case
    {
        const char *name;
        QStringList mustHave;
        QStringList niceToHave;
        QList<QList<Entry>> entries;
        QList<int> leads;
    };
    const QList<Case> cases = {
        {"one candidate leads nothing", {QStringLiteral("Go")}, {}, {{Entry{QStringLiteral("Go"), 1.0}}}, {0}},
        {"two at 0.9 both lead", {QStringLiteral("Go")}, {},
         {{Entry{QStringLiteral("Go"), 0.9}}, {Entry{QStringLiteral("go"), 0.9}}}, {1, 1}},
        {"a skill held by one of two has no leader", {QStringLiteral("Go")}, {},
         {{Entry{QStringLiteral("Go"), 0.9}}, {}}, {0, 0}},
        {"a skill in both lists counts twice", {QStringLiteral("Go")}, {QStringLiteral("go")},
         {{Entry{QStringLiteral("Go"), 0.9}}, {Entry{QStringLiteral("Go"), 0.4}}}, {2, 0}},
        {"other skills count too", {}, {},
         {{Entry{QStringLiteral("Rust"), 0.9}, Entry{QStringLiteral("Zig"), 0.1}},
          {Entry{QStringLiteral("Rust"), 0.3}, Entry{QStringLiteral("Zig"), 0.2}}},
         {1, 1}},
        {"a candidate without match details", {QStringLiteral("Go")}, {QStringLiteral("SQL")},
         {{}, {Entry{QStringLiteral("Go"), 0.5}}}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ComparisonMatrix m(c.mustHave, c.niceToHave, c.entries);
        QList<int> leads;
        for (int i = 0; i < m.candidateCount(); ++i)
            leads.append(m.leadCount(i));
        EXPECT_EQ(leads, c.leads);
    }
}

TEST(ComparisonMatrix, ASkillInBothListsIsARowOfBothSections)
{
    const ComparisonMatrix m({QStringLiteral("Go"), QStringLiteral("SQL")}, {QStringLiteral("SQL "), QStringLiteral("Kafka")}, {{}});
    EXPECT_EQ(m.skillTexts(Section::MustHave), (QStringList{QStringLiteral("Go"), QStringLiteral("SQL")}));
    EXPECT_EQ(m.skillTexts(Section::NiceToHave), (QStringList{QStringLiteral("SQL"), QStringLiteral("Kafka")}));
    EXPECT_TRUE(m.matchedSkills(Section::MustHave, 0).isEmpty());
}

TEST(ComparisonMatrix, DamagedConfidencesAreBoundedAndCannotWinEveryLead)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double confidence;
        double fraction;
        int percent;
    };
    const Case cases[] = {{nan, 0, 0}, {1e300, 1, 100}, {inf, 1, 100}, {-inf, 0, 0}, {-0.5, 0, 0},
                          {0.29, 0.29, 29}, {0.999, 0.999, 99}, {1.0, 1.0, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.confidence);
        EXPECT_DOUBLE_EQ(ComparisonMatrix::boundedConfidence(c.confidence), c.fraction);
        EXPECT_EQ(ComparisonMatrix::percent(c.confidence), c.percent);
    }
    // NaN against 0.4: the 0.4 leads; 1e300 against 1.0 tie at the top.
    const ComparisonMatrix m({QStringLiteral("Go"), QStringLiteral("SQL")}, {},
                             {{Entry{QStringLiteral("Go"), nan}, Entry{QStringLiteral("SQL"), 1e300}},
                              {Entry{QStringLiteral("Go"), 0.4}, Entry{QStringLiteral("SQL"), 1.0}}});
    EXPECT_FALSE(m.isBest(0, 0));
    EXPECT_TRUE(m.isBest(1, 0));
    EXPECT_TRUE(m.isBest(0, 1));
    EXPECT_TRUE(m.isBest(1, 1));
}

TEST(ComparisonMatrix, NoSkillsAndNoDetailsMeanNoSections)
{
    const ComparisonMatrix m({}, {}, {{}, {}});
    EXPECT_TRUE(m.allSkills().isEmpty());
    for (Section s : {Section::MustHave, Section::NiceToHave, Section::Other})
        EXPECT_TRUE(m.skills(s).isEmpty());
}

} // namespace ComparisonMatrixTestFile
