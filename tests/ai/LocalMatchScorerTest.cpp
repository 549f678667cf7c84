// SPDX-License-Identifier: MIT
#include "ai/LocalMatchScorer.h"
#include "ai/WordTokenizer.h"

#include <gtest/gtest.h>

namespace {

// The single standout factor expected where no found skill and no year count supplies another.
const QString kBaseline = QStringLiteral("Resume provides baseline signal but limited role-specific evidence");

/// One worked example: the inputs and what the result must show. Unset expectations are
/// not checked by that row.
struct ScorerCase
{
    const char *name;
    QString resume;
    QStringList must;
    QStringList nice;
    QString description;
    int score;
    MatchResult::Recommendation recommendation;
    /// Each finding as "skill+" (found) or "skill-" (missing), in order.
    QStringList findings;
    std::optional<QStringList> evidence = std::nullopt; ///< per finding; "" for none
    std::optional<QStringList> factors = std::nullopt;
    std::optional<QString> summary = std::nullopt;
    std::optional<QStringList> gaps = std::nullopt;
};

void PrintTo(const ScorerCase &c, std::ostream *os) { *os << c.name; }

using R = MatchResult::Recommendation;

// 200 characters: the ten of "Ran Kafka " and 190 more, enough to go past the 160-character
// evidence cut.
const QString kLongSentence = QStringLiteral("Ran Kafka ") + QString(190, QLatin1Char('x'));

// With no skills and no description, the years rows show the experience bonus alone: 10 years give
// 6, 7 give 5, 5 give 4, 3 give 2 and 2 give nothing. Matching ignores case and looks inside
// words, so "C" is found in "record" and "Go" in "good". A skill of several words counts when its
// words occur apart, as in "machine vision" and "deep learning" for "Machine Learning", but then
// has no evidence. The summary names two gaps while skillGaps keeps the full list, and at most
// three skills become standout factors.
const ScorerCase kCases[] = {
    {"SkillsNormaliseToOneTrimmedSpelling", QStringLiteral("Built models in Excel."),
     {QStringLiteral(" Excel "), QStringLiteral("excel"), QString()}, {}, QString(), 100, R::StrongMatch,
     {QStringLiteral("Excel+")}, QStringList{QStringLiteral("Built models in Excel")},
     QStringList{QStringLiteral("Demonstrates Excel with resume-backed evidence")},
     QStringLiteral("Local scoring indicates a strong match (100%): 1/1 target skills are supported by resume evidence. "
                    "Role context: .")},
    {"EveryWordOfASkillCountsAnywhereWithoutEvidence", QStringLiteral("Studied machine vision. Later, deep learning."),
     {QStringLiteral("Machine Learning")}, {}, QString(), 100, R::StrongMatch, {QStringLiteral("Machine Learning+")},
     QStringList{QString()}},
    {"ShortSkillsMatchInsideOtherWords", QStringLiteral("A good record"), {QStringLiteral("C"), QStringLiteral("Go")}, {},
     QString(), 100, R::StrongMatch, {QStringLiteral("C+"), QStringLiteral("Go+")},
     QStringList{QStringLiteral("A good record"), QStringLiteral("A good record")}},
    {"TenPlusYearsGiveSix", QStringLiteral("Over 10+ years in finance"), {}, {}, QString(), 6, R::WeakMatch, {}, std::nullopt,
     QStringList{QStringLiteral("Shows approximately 10+ years of relevant experience")}},
    {"SevenYrsGiveFive", QStringLiteral("7 yrs of audit"), {}, {}, QString(), 5, R::WeakMatch, {}},
    {"FiveYearsGiveFour", QStringLiteral("5\n years"), {}, {}, QString(), 4, R::WeakMatch, {}},
    {"ThreeYearsGiveTwo", QStringLiteral("3years"), {}, {}, QString(), 2, R::WeakMatch, {}},
    {"TwoYearsGiveNothing", QStringLiteral("2 YEARS"), {}, {}, QString(), 0, R::WeakMatch, {}},
    {"HundredYearsReadAsZero", QStringLiteral("a 100 years old firm"), {}, {}, QString(), 0, R::WeakMatch, {}, std::nullopt,
     QStringList{QStringLiteral("Shows approximately 0+ years of relevant experience")}},
    {"WeightedBaseRoundsHalfUpWithMustHaveBonus",
     QStringLiteral("SQL and Python daily. Tableau dashboards. dbt models."),
     {QStringLiteral("SQL"), QStringLiteral("Python"), QStringLiteral("Tableau"), QStringLiteral("Kubernetes")},
     {QStringLiteral("dbt"), QStringLiteral("Airflow")}, QString(), 72, R::GoodMatch,
     {QStringLiteral("SQL+"), QStringLiteral("Python+"), QStringLiteral("Tableau+"), QStringLiteral("Kubernetes-"),
      QStringLiteral("dbt+"), QStringLiteral("Airflow-")},
     std::nullopt,
     QStringList{QStringLiteral("Demonstrates SQL with resume-backed evidence"),
                 QStringLiteral("Demonstrates Python with resume-backed evidence"),
                 QStringLiteral("Demonstrates Tableau with resume-backed evidence")},
     QStringLiteral("Local scoring indicates a good match (72%): 4/6 target skills were found. Key gaps to validate: "
                    "Kubernetes, Airflow. Role context: .")},
    {"OnlyNiceToHaveNoneFoundWithRoleCoverage", QStringLiteral("I design payments ledger tools and reconcile data."), {},
     {QStringLiteral("Rust")}, QStringLiteral("Design payments ledger, reconcile accounts"), 5, R::WeakMatch,
     {QStringLiteral("Rust-")}, std::nullopt, QStringList{kBaseline},
     QStringLiteral("Local scoring indicates a light match (5%): 0/1 target skills were found. Key gaps to validate: Rust. "
                    "Role context: Design payments ledger, reconcile accounts.")},
    {"FullBaseWithEveryBonusCapsAtHundred", QStringLiteral("SQL for 12 years on warehouse analytics"),
     {QStringLiteral("SQL")}, {}, QStringLiteral("Senior warehouse analytics"), 100, R::StrongMatch, {QStringLiteral("SQL+")}},
    {"ThreeStandoutSkillsMustHaveFirst", QStringLiteral("Python, Looker, Tableau, SQL, Excel"),
     {QStringLiteral("SQL"), QStringLiteral("Excel")}, {QStringLiteral("Python"), QStringLiteral("Looker"), QStringLiteral("Tableau")},
     QString(), 100, R::StrongMatch,
     {QStringLiteral("SQL+"), QStringLiteral("Excel+"), QStringLiteral("Python+"), QStringLiteral("Looker+"), QStringLiteral("Tableau+")},
     std::nullopt,
     QStringList{QStringLiteral("Demonstrates SQL with resume-backed evidence"),
                 QStringLiteral("Demonstrates Excel with resume-backed evidence"),
                 QStringLiteral("Demonstrates Python with resume-backed evidence")}},
    {"EvidenceIsCutAndComesFromTheFirstLineWithTheSkill",
     QStringLiteral("Summary line\r\n") + kLongSentence + QStringLiteral("\nKafka again!"), {QStringLiteral("kafka")}, {}, QString(),
     100, R::StrongMatch, {QStringLiteral("kafka+")}, QStringList{kLongSentence.left(160)}},
    {"SummaryNamesTwoGapsAndKeepsThree", QStringLiteral("Linux admin"),
     {QStringLiteral("Kubernetes"), QStringLiteral("Terraform"), QStringLiteral("AWS")}, {}, QString(), 0, R::WeakMatch,
     {QStringLiteral("Kubernetes-"), QStringLiteral("Terraform-"), QStringLiteral("AWS-")}, std::nullopt, QStringList{kBaseline},
     QStringLiteral("Local scoring indicates a light match (0%): 0/3 target skills were found. Key gaps to validate: "
                    "Kubernetes, Terraform. Role context: ."),
     QStringList{QStringLiteral("Kubernetes"), QStringLiteral("Terraform"), QStringLiteral("AWS")}},
    {"ASkillInBothListsCountsTwiceAsMustHave", QStringLiteral("Postgres"), {QStringLiteral("SQL")}, {QStringLiteral("SQL")},
     QString(), 0, R::WeakMatch, {QStringLiteral("SQL-"), QStringLiteral("SQL-")}},
    {"RoleContextIsTheFirstLineWhateverEndsIt", QStringLiteral("SQL"), {QStringLiteral("SQL")}, {},
     QStringLiteral("  Data engineer for the payments team\r\nOwns pipelines"), 100, R::StrongMatch, {QStringLiteral("SQL+")},
     std::nullopt, std::nullopt,
     QStringLiteral("Local scoring indicates a strong match (100%): 1/1 target skills are supported by resume evidence. "
                    "Role context: Data engineer for the payments team.")},
};

class LocalScorer : public ::testing::TestWithParam<ScorerCase>
{
};

} // namespace

// Scores a row and compares the result piece by piece. Score, recommendation, findings,
// confidences and gaps are checked for each row; evidence, factors and summary where the row sets
// them.
TEST_P(LocalScorer, WorkedExample)
{
    const ScorerCase &c = GetParam();
    const MatchResult r = LocalMatchScorer::score(c.resume, c.must, c.nice, c.description);
    EXPECT_EQ(r.overallScore, c.score);
    // Compared as text so that a failure prints the recommendation's name and not a bare enum
    // value.
    EXPECT_EQ(rawValue(r.recommendation), rawValue(c.recommendation));

    QStringList findings;
    QStringList evidence;
    QStringList gaps;
    for (const SkillMatch &m : r.skillMatches) {
        findings.append(m.skill + (m.found ? QLatin1Char('+') : QLatin1Char('-')));
        // Absent evidence and empty evidence both become "", which keeps this list in step with
        // the findings, one entry per skill.
        evidence.append(m.evidence.value_or(QString()));
        // The must-have list is asked by name and not by position. A skill in both lists therefore
        // expects must-have confidence for both its findings: the row with "SQL" in each list
        // expects 0.18 two times. Normalising first matters because the result carries the trimmed
        // spelling, "Excel" for " Excel ".
        const bool must = LocalMatchScorer::normalizedSkills(c.must).contains(m.skill);
        // Found skills rate 0.86 as must-have and 0.74 as nice-to-have; missing ones rate 0.18 and
        // 0.24, so a missing must-have gets the lowest value.
        const double expected = must ? (m.found ? 0.86 : 0.18) : (m.found ? 0.74 : 0.24);
        EXPECT_DOUBLE_EQ(m.confidence, expected) << qPrintable(m.skill);
        if (!m.found) {
            gaps.append(m.skill);
            EXPECT_FALSE(m.evidence) << "a missing skill has no evidence";
        }
    }
    EXPECT_EQ(findings, c.findings);
    // Unless the row spells them out, the gaps must be the missing skills in the order of the
    // findings, must-have ones first.
    EXPECT_EQ(r.skillGaps, c.gaps.value_or(gaps));
    // An unset optional skips the check, while a set but empty list would demand an empty result.
    if (c.evidence) {
        EXPECT_EQ(evidence, *c.evidence);
    }
    if (c.factors) {
        EXPECT_EQ(r.standoutFactors, *c.factors);
    }
    if (c.summary) {
        EXPECT_EQ(r.summary, *c.summary);
    }
}

// GoogleTest accepts letters, digits and underscores in these suffixes and needs them to be
// unique, which limits how rows can be named.
INSTANTIATE_TEST_SUITE_P(Examples, LocalScorer, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Covers the helpers on their own, with inputs small enough to check by hand. "c#/node.js" shows
// that slashes and dots split words, while "42x" shows that digits and letters stay together.
TEST(LocalScorerHelpers, WordsKeepHashAndPlusAndJoinCombiningMarks)
{
    // "é" written as e + combining acute stays inside its word.
    EXPECT_EQ(WordTokenizer::tokenizeWords(QStringLiteral("C++, c#/node.js  re\u0301sume\u0301 42x")),
              (QStringList{QStringLiteral("C++"), QStringLiteral("c#"), QStringLiteral("node"), QStringLiteral("js"),
                           QStringLiteral("re\u0301sume\u0301"), QStringLiteral("42x")}));
    // Plain Latin, Greek and Cyrillic are read a code unit at a time; a combining mark or an
    // emoji anywhere sends the text through the full character analysis. Both agree.
    const struct
    {
        QString text;
        QStringList words;
    } cases[] = {
        {QStringLiteral("Привет, мир\r\nёж-12 λόγος"),
         {QStringLiteral("Привет"), QStringLiteral("мир"), QStringLiteral("ёж"), QStringLiteral("12"), QStringLiteral("λόγος")}},
        {QStringLiteral("Приве\u0301т, мир 👩🏽‍💻 ёж"),
         {QStringLiteral("Приве\u0301т"), QStringLiteral("мир"), QStringLiteral("ёж")}},
        {QStringLiteral("  "), {}},
    };
    // Runs the copying and the view-returning tokenizer on the same text, since both must find the
    // same words in the same order. The last case has spaces alone and gives an empty list.
    for (const auto &c : cases) {
        EXPECT_EQ(WordTokenizer::tokenizeWords(c.text), c.words) << c.text.toStdString();
        QStringList viewed;
        // A QStringView owns no characters, so the text must outlive the views; toString() makes
        // the copies that are compared.
        for (const QStringView w : WordTokenizer::wordViews(c.text))
            viewed.append(w.toString());
        EXPECT_EQ(viewed, c.words);
    }
    // "data" occurs twice and is listed once, at its first place. "Lead", "the", "building", "for"
    // and "you" are left out, and the order of the text is kept.
    EXPECT_EQ(LocalMatchScorer::roleKeywords(QStringLiteral("Lead the data team, building data tools for you")),
              (QStringList{QStringLiteral("data"), QStringLiteral("team"), QStringLiteral("tools")}));
    // One found of eight is 12.5 percent, which rounds up to 13. A default SkillMatch counts as
    // not found.
    EXPECT_EQ(LocalMatchScorer::foundPercentage({SkillMatch{QStringLiteral("a"), true}, SkillMatch{}, SkillMatch{}, SkillMatch{},
                                                 SkillMatch{}, SkillMatch{}, SkillMatch{}, SkillMatch{}}),
              13);
    // Digits of other scripts match the pattern but are no number.
    EXPECT_EQ(LocalMatchScorer::yearsOfExperience(QStringLiteral("\u0663 years")), std::nullopt);
    // The role context ends at 80 characters. This letter takes two bytes in UTF-8, so the 80 that
    // remain also show that bytes are not what is counted.
    EXPECT_EQ(LocalMatchScorer::roleContext(QString(90, QChar(0x00E9))), QString(80, QChar(0x00E9)));
}
