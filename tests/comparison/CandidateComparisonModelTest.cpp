// SPDX-License-Identifier: MIT
// The comparison's model over a real store: widths, the top match, the columns' badges and
// sections, and how it follows its records.
#include "../model/StoreFixture.h"

#include "CandidateComparisonModel.h"
#include "KeyedRowsModel.h"
#include "TextPicker.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace CandidateComparisonModelTestFile {

namespace {

class Comparison : public StoreFixture
{
protected:
    JobPosting *role()
    {
        JobPosting::Fields f;
        f.title = QStringLiteral("Product Designer");
        f.mustHaveSkills = {QStringLiteral("Figma"), QStringLiteral("SQL")};
        f.niceToHaveSkills = {QStringLiteral("Prototyping")};
        f.createdAt = time.now();
        return context().insert(new JobPosting(f));
    }
    Candidate *candidate(JobPosting *posting, const QString &name, std::optional<qint64> score,
                         const QList<SkillMatch> &skills = {}, bool withMatch = true)
    {
        Candidate::Fields f;
        f.name = name;
        f.jobPosting = posting;
        f.addedAt = time.now();
        auto *c = context().insert(new Candidate(f));
        c->setMatchScore(score);
        if (withMatch) {
            MatchResult m;
            m.skillMatches = skills;
            m.recommendation = MatchResult::Recommendation::StrongMatch;
            c->setMatchDetails(m);
        }
        return c;
    }
    static SkillMatch skill(const QString &name, double confidence, bool found = true)
    {
        return SkillMatch{name, found, confidence, std::nullopt, std::nullopt};
    }
    static QVariantMap column(const CandidateComparisonModel &m, int i) { return m.columns()->rows().at(i); }
    static QVariantMap section(const QVariantMap &column, const QString &kind)
    {
        for (const QVariant &s : column.value(QStringLiteral("sections")).toList()) {
            if (s.toMap().value(QStringLiteral("kind")).toString() == kind)
                return s.toMap();
        }
        return {};
    }
    static QVariantMap row(const QVariantMap &section, const QString &skill)
    {
        for (const QVariant &r : section.value(QStringLiteral("rows")).toList()) {
            if (r.toMap().value(QStringLiteral("skill")).toString() == skill)
                return r.toMap();
        }
        return {};
    }
    static void settle() { QCoreApplication::processEvents(); }
};

} // namespace

TEST_F(Comparison, WidthsGrowWithTheColumnsUpToTheScreen)
{
    struct Case
    {
        int count, column, sheet;
    };
    const Case cases[] = {{0, 280, 520}, {1, 280, 520}, {2, 280, 616}, {3, 300, 972}, {4, 300, 1288}, {6, 300, 1920}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(CandidateComparisonModel::columnWidthFor(c.count), c.column);
        EXPECT_EQ(CandidateComparisonModel::sheetWidthFor(c.count), c.sheet);
    }

    JobPosting *posting = role();
    QList<Candidate *> four;
    for (int i = 0; i < 4; ++i)
        four.append(candidate(posting, QStringLiteral("C%1").arg(i), 60 + i));
    CandidateComparisonModel model(four, posting);
    EXPECT_EQ(model.sheetWidth(), 1288);
    EXPECT_FALSE(model.scrollsSideways());
    QSignalSpy width(&model, &CandidateComparisonModel::widthChanged);
    model.setAvailableWidth(1100);
    EXPECT_EQ(model.sheetWidth(), 1100);
    EXPECT_TRUE(model.scrollsSideways()) << "the strip scrolls instead of the sheet passing the screen";
    EXPECT_EQ(width.count(), 1);
    model.setAvailableWidth(300);
    EXPECT_EQ(model.sheetWidth(), 520) << "never narrower than the sheet's least width";
}

TEST_F(Comparison, TheTopMatchAsATable)
{
    using S = std::optional<qint64>;
    struct Case
    {
        const char *name;
        QList<S> scores;
        int top;
    };
    const QList<Case> cases = {
        {"none", {}, -1},
        {"one alone is never the top match", {S(95)}, -1},
        {"a tie at 80 marks nobody", {S(80), S(80)}, -1},
        {"55 against unscored", {S(55), S()}, 0},
        {"unscored against 55", {S(), S(55)}, 1},
        {"72, 90, 85", {S(72), S(90), S(85)}, 1},
        {"nobody scored", {S(), S()}, -1},
        {"a tie below the top does not matter", {S(70), S(90), S(70)}, 1},
        {"zero is a score", {S(0), S()}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CandidateComparisonModel::topMatchOf(c.scores), c.top);
    }
}

TEST_F(Comparison, ColumnsCarryTheBadgesAndTheSkillRows)
{
    JobPosting *posting = role();
    Candidate *ada = candidate(posting, QStringLiteral("Ada"), 72,
                               {skill(QStringLiteral("figma "), 0.9), skill(QStringLiteral("PostgreSQL"), 0.18, false),
                                skill(QStringLiteral("Rust"), 0.5)});
    Candidate *bob = candidate(posting, QStringLiteral("Bob"), 90, {skill(QStringLiteral("Figma"), 0.9)});
    Candidate *cy = candidate(posting, QStringLiteral("Cy"), 85, {}, false);
    cy->setExtractedRole(QString());
    bob->setExtractedRole(QStringLiteral("Designer"));
    bob->setStatus(PipelineStatus::Interviewed);
    CandidateComparisonModel model({ada, bob, cy}, posting);
    QAbstractItemModelTester tester(model.columns(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_EQ(model.count(), 3);
    EXPECT_EQ(model.topMatchColumn(), 1);
    EXPECT_TRUE(column(model, 1).value(QStringLiteral("isTopMatch")).toBool());
    EXPECT_FALSE(column(model, 0).value(QStringLiteral("isTopMatch")).toBool());
    EXPECT_EQ(column(model, 1).value(QStringLiteral("statusText")).toString(), QStringLiteral("Interviewed"));
    EXPECT_EQ(column(model, 1).value(QStringLiteral("statusTint")).toString(), QStringLiteral("purple"));
    EXPECT_EQ(column(model, 1).value(QStringLiteral("role")).toString(), QStringLiteral("Designer"));
    EXPECT_EQ(column(model, 2).value(QStringLiteral("role")).toString(), QString());
    EXPECT_EQ(column(model, 0).value(QStringLiteral("recommendationText")).toString(), QStringLiteral("Strong Match"));
    EXPECT_EQ(column(model, 2).value(QStringLiteral("recommendationText")).toString(), QString()) << "no match details, no badge";

    // Ada: Figma from "figma " at 0.9 (tied with Bob: both lead), SQL through PostgreSQL
    // though not found, and Rust among her other skills.
    const QVariantMap adaMust = section(column(model, 0), QStringLiteral("mustHave"));
    EXPECT_EQ(adaMust.value(QStringLiteral("countText")).toString(), QStringLiteral("2/2"));
    const QVariantMap figma = row(adaMust, QStringLiteral("Figma"));
    EXPECT_TRUE(figma.value(QStringLiteral("isBest")).toBool());
    EXPECT_EQ(figma.value(QStringLiteral("percentText")).toString(), QStringLiteral("90%"));
    const QVariantMap sql = row(adaMust, QStringLiteral("SQL"));
    EXPECT_TRUE(sql.value(QStringLiteral("hasEntry")).toBool());
    EXPECT_EQ(sql.value(QStringLiteral("percentText")).toString(), QStringLiteral("18%"));
    EXPECT_FALSE(sql.value(QStringLiteral("isBest")).toBool()) << "nobody else has SQL";
    EXPECT_EQ(row(section(column(model, 0), QStringLiteral("other")), QStringLiteral("Rust")).value(QStringLiteral("percentText")).toString(),
              QStringLiteral("50%"));
    EXPECT_EQ(column(model, 0).value(QStringLiteral("leadCount")).toInt(), 1);
    EXPECT_EQ(column(model, 0).value(QStringLiteral("leadsText")).toString(), QStringLiteral("1 lead"));

    // Cy: no details, every posting row "not found", no other section, no leads.
    const QVariantMap cyColumn = column(model, 2);
    EXPECT_EQ(section(cyColumn, QStringLiteral("mustHave")).value(QStringLiteral("countText")).toString(), QStringLiteral("0/2"));
    EXPECT_EQ(section(cyColumn, QStringLiteral("niceToHave")).value(QStringLiteral("countText")).toString(), QStringLiteral("0/1"));
    EXPECT_TRUE(section(cyColumn, QStringLiteral("other")).isEmpty());
    EXPECT_FALSE(row(section(cyColumn, QStringLiteral("mustHave")), QStringLiteral("Figma")).value(QStringLiteral("hasEntry")).toBool());
    EXPECT_EQ(cyColumn.value(QStringLiteral("leadCount")).toInt(), 0);
}

TEST_F(Comparison, LeadsTakeThePluralOfTheirNumber)
{
    struct Case
    {
        int n;
        const char *english;
        const char *russian;
    };
    const Case cases[] = {{1, "1 lead", "лидер в 1 навыке"}, {2, "2 leads", "лидер в 2 навыках"},
                          {5, "5 leads", "лидер в 5 навыках"}, {21, "21 leads", "лидер в 21 навыке"}};
    for (const Case &c : cases) {
        TextPicker::instance().setLanguage(QStringLiteral("en"));
        EXPECT_EQ(CandidateComparisonModel::leadsText(c.n), QString::fromUtf8(c.english));
        TextPicker::instance().setLanguage(QStringLiteral("ru"));
        EXPECT_EQ(CandidateComparisonModel::leadsText(c.n), QString::fromUtf8(c.russian));
    }
    TextPicker::instance().setLanguage(QStringLiteral("en"));
}

TEST_F(Comparison, ChangesAreReadOncePerTurnAndColumnsChangeInPlace)
{
    JobPosting *posting = role();
    Candidate *ada = candidate(posting, QStringLiteral("Ada"), 80, {skill(QStringLiteral("Figma"), 0.6)});
    Candidate *bob = candidate(posting, QStringLiteral("Bob"), 80, {skill(QStringLiteral("Figma"), 0.7)});
    Candidate *cy = candidate(posting, QStringLiteral("Cy"), 40);
    CandidateComparisonModel model({ada, bob, cy}, posting);
    QAbstractItemModelTester tester(model.columns(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    settle();
    EXPECT_EQ(model.topMatchColumn(), -1);
    const int builds = model.buildCount();
    QSignalSpy reset(model.columns(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(model.columns(), &QAbstractItemModel::dataChanged);

    // Three changes in one turn: one derivation.
    ada->setMatchScore(95);
    ada->setName(QStringLiteral("Ada L."));
    bob->setStatus(PipelineStatus::Offered);
    settle();
    EXPECT_EQ(model.buildCount(), builds + 1);
    EXPECT_EQ(model.topMatchColumn(), 0);
    EXPECT_EQ(column(model, 0).value(QStringLiteral("name")).toString(), QStringLiteral("Ada L."));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_GE(changed.count(), 2);

    // A deleted candidate leaves; the sheet narrows.
    QSignalSpy removed(model.columns(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy width(&model, &CandidateComparisonModel::widthChanged);
    context().deleteRecord(cy);
    settle();
    EXPECT_EQ(model.count(), 2);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.sheetWidth(), 616);
    EXPECT_GE(width.count(), 1);
}

// A match is decoded when its data changes, not on every derivation; other records' changes
// derive nothing.
TEST_F(Comparison, MatchesAreDecodedOncePerChangeOfTheirData)
{
    JobPosting *posting = role();
    Candidate *ada = candidate(posting, QStringLiteral("Ada"), 70, {skill(QStringLiteral("Figma"), 0.6)});
    Candidate *bob = candidate(posting, QStringLiteral("Bob"), 60, {skill(QStringLiteral("Figma"), 0.7)});
    Candidate *outsider = candidate(posting, QStringLiteral("Cy"), 50, {skill(QStringLiteral("SQL"), 0.9)});
    CandidateComparisonModel model({ada, bob}, posting);
    // How often the compared candidates' matches were decoded, by whoever read them.
    const auto decodeCount = [&] { return ada->matchDecodes() + bob->matchDecodes(); };
    settle();
    EXPECT_EQ(decodeCount(), 2);
    const int builds = model.buildCount();

    // A score: derived again, nothing decoded.
    ada->setMatchScore(90);
    settle();
    EXPECT_EQ(model.buildCount(), builds + 1);
    EXPECT_EQ(decodeCount(), 2);
    EXPECT_EQ(model.topMatchColumn(), 0);

    // A candidate outside the comparison: nothing at all.
    outsider->setMatchScore(99);
    outsider->setName(QStringLiteral("Cyrus"));
    settle();
    EXPECT_EQ(model.buildCount(), builds + 1);

    // Bob's findings: his match alone decoded again, and read.
    bob->setMatchDetails(MatchResult{.skillMatches = {skill(QStringLiteral("Figma"), 0.95)}});
    settle();
    EXPECT_EQ(model.buildCount(), builds + 2);
    EXPECT_EQ(decodeCount(), 3);
    EXPECT_TRUE(row(section(column(model, 1), QStringLiteral("mustHave")), QStringLiteral("Figma")).value(QStringLiteral("isBest")).toBool());
    EXPECT_FALSE(row(section(column(model, 0), QStringLiteral("mustHave")), QStringLiteral("Figma")).value(QStringLiteral("isBest")).toBool());

    // The role's skills: derived again from the kept matches.
    posting->setNiceToHaveSkillsData(QByteArray("[\"Figma\"]"));
    settle();
    EXPECT_EQ(model.buildCount(), builds + 3);
    EXPECT_EQ(decodeCount(), 3);
    EXPECT_EQ(column(model, 1).value(QStringLiteral("leadCount")).toInt(), 2) << "Figma is in both lists";
}

} // namespace CandidateComparisonModelTestFile
