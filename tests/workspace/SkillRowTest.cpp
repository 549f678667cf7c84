// SPDX-License-Identifier: MIT
// A skill row's connections over a real store holding two users' workspaces: who else holds
// the skill surely (0.6 in, 0.59 out, the first match of the name only, letter case set
// aside, the row's own candidate and other workspaces' candidates never), which roles ask
// for it (must-have winning), the compare count; and the hover wait and the delayed choices
// in virtual time, including a row that goes before its choice is reported.
#include "../app/DashboardFixture.h"

#include "ScopedRecordLists.h"
#include "SkillRowModel.h"
#include "Utilities/Localization.h"
#include "model/MatchResult.h"

#include <QSignalSpy>

namespace SkillRowTestFile {

using namespace std::chrono_literals;
using ShellTest::InterfaceLanguage;

namespace {

struct Finding
{
    const char *skill;
    bool found;
    double confidence;
};

class SkillRow : public DashboardTest::DashboardFixture
{
protected:
    void SetUp() override
    {
        DashboardFixture::SetUp();
        role = posting(QStringLiteral("Backend Engineer"), home, ada);
        lists = std::make_unique<ScopedRecordLists>(context(), *auth);
    }
    void TearDown() override
    {
        lists.reset();
        DashboardFixture::TearDown();
    }

    Candidate *holder(const QString &name, const std::vector<Finding> &findings, JobPosting *at = nullptr)
    {
        Candidate *c = candidate(name, at ? at : role);
        c->setExtractedRole(name + QStringLiteral("'s role"));
        MatchResult result;
        for (const Finding &f : findings)
            result.skillMatches.append(SkillMatch{QString::fromUtf8(f.skill), f.found, f.confidence, std::nullopt, std::nullopt});
        c->setMatchDetails(result);
        return c;
    }
    std::unique_ptr<SkillRowModel> row(Candidate *of, const QString &skill, bool found = true, double confidence = 0.9)
    {
        auto model = std::make_unique<SkillRowModel>();
        model->setLists(lists.get());
        model->setSleeper(&time);
        model->setCandidateId(of->persistentModelID().toString());
        model->setSkill(skill);
        model->setFound(found);
        model->setConfidence(confidence);
        return model;
    }
    static QStringList names(const QList<SkillConnections::Entry> &entries)
    {
        QStringList out;
        for (const auto &e : entries)
            out.append(e.name);
        return out;
    }

    JobPosting *role = nullptr;
    std::unique_ptr<ScopedRecordLists> lists;
};

} // namespace

TEST_F(SkillRow, StrongCandidatesAndRequiringRolesOfTheWorkspaceOnly)
{
    Candidate *self = holder(QStringLiteral("Ada"), {{"Go", true, 0.95}});
    holder(QStringLiteral("At 0.6"), {{"Go", true, 0.6}});
    holder(QStringLiteral("At 0.59"), {{"Go", true, 0.59}});
    holder(QStringLiteral("First not found"), {{"go", false, 0.9}, {"Go", true, 0.99}});
    holder(QStringLiteral("Capitals"), {{"Rust", true, 0.9}, {"GO", true, 0.8}});
    holder(QStringLiteral("Leading space"), {{" Go", true, 0.9}});
    candidate(QStringLiteral("No details"), role);
    candidate(QStringLiteral("Unreadable"), role)->setMatchDetailsData(QByteArray("{not json"));
    // Another user's workspace in the same file: its candidate and role never show.
    JobPosting *theirs = posting(QStringLiteral("Their Go role"), other, bob);
    theirs->setMustHaveSkillsData(QByteArray(R"(["Go"])"));
    holder(QStringLiteral("Bob's candidate"), {{"Go", true, 0.99}}, theirs);

    role->setMustHaveSkillsData(QByteArray(R"(["go","sql"])"));
    JobPosting *nice = posting(QStringLiteral("Platform"), home, ada);
    nice->setNiceToHaveSkillsData(QByteArray(R"(["GO"])"));
    JobPosting *both = posting(QStringLiteral("Both lists"), home, ada);
    both->setMustHaveSkillsData(QByteArray(R"(["Go"])"));
    both->setNiceToHaveSkillsData(QByteArray(R"(["go"])"));
    JobPosting *unrelated = posting(QStringLiteral("Design"), home, ada);
    unrelated->setMustHaveSkillsData(QByteArray(R"(["Figma"])"));
    settle();

    auto model = row(self, QStringLiteral("Go"));
    // Most confident first; the row's own candidate is in the workspace but never listed.
    EXPECT_EQ(names(model->strongCandidates()), (QStringList{QStringLiteral("Capitals"), QStringLiteral("At 0.6")}));
    // A match rewritten since the last look is read anew, and so is one taken away.
    Candidate *rescored = holder(QStringLiteral("Rescored"), {{"Go", true, 0.5}});
    settle();
    EXPECT_EQ(names(model->strongCandidates()), (QStringList{QStringLiteral("Capitals"), QStringLiteral("At 0.6")}));
    MatchResult stronger;
    stronger.skillMatches.append(SkillMatch{QStringLiteral("Go"), true, 0.97, std::nullopt, std::nullopt});
    rescored->setMatchDetails(stronger);
    EXPECT_EQ(names(model->strongCandidates()),
              (QStringList{QStringLiteral("Rescored"), QStringLiteral("Capitals"), QStringLiteral("At 0.6")}));
    rescored->setMatchDetailsData(std::nullopt);
    EXPECT_EQ(names(model->strongCandidates()), (QStringList{QStringLiteral("Capitals"), QStringLiteral("At 0.6")}));
    rescored->setMatchDetails(stronger);
    EXPECT_EQ(names(model->strongCandidates()),
              (QStringList{QStringLiteral("Rescored"), QStringLiteral("Capitals"), QStringLiteral("At 0.6")}));
    context().deleteRecord(rescored);
    settle();

    QStringList postings;
    for (const auto &p : model->requiringPostingList())
        postings.append(p.title + (p.mustHave ? QStringLiteral(": must") : QStringLiteral(": nice")));
    postings.sort();
    EXPECT_EQ(postings, (QStringList{QStringLiteral("Backend Engineer: must"), QStringLiteral("Both lists: must"),
                                     QStringLiteral("Platform: nice")}));

    model->openPopover();
    EXPECT_TRUE(model->popoverOpen());
    EXPECT_EQ(model->strongCount(), 2);
    EXPECT_EQ(model->compareText(), QStringLiteral("Compare 3 Candidates"));
    ASSERT_EQ(model->strongEntries().size(), 2);
    const QVariantMap first = model->strongEntries().first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("percentText")).toString(), QStringLiteral("80%"));
    EXPECT_EQ(first.value(QStringLiteral("role")).toString(), QStringLiteral("Capitals's role"));
    EXPECT_EQ(first.value(QStringLiteral("status")).toInt(), int(SkillBadgeStatus::Matched));
    const QVariantMap second = model->strongEntries().at(1).toMap();
    EXPECT_EQ(second.value(QStringLiteral("status")).toInt(), int(SkillBadgeStatus::Partial));

    // A skill nobody else holds and no role asks for: the empty note's case.
    auto lonely = row(self, QStringLiteral("COBOL"));
    lonely->openPopover();
    EXPECT_EQ(lonely->strongCount(), 0);
    EXPECT_TRUE(lonely->requiringPostings().isEmpty());
}

TEST_F(SkillRow, FiveOfSevenAreListedAndComparedWithTheRowsCandidate)
{
    Candidate *self = holder(QStringLiteral("Ada"), {{"SQL", true, 0.9}});
    const double confidences[] = {0.61, 0.95, 0.7, 0.88, 0.7, 0.65, 0.99};
    for (int i = 0; i < 7; ++i)
        holder(QStringLiteral("Peer %1").arg(i), {{"SQL", true, confidences[i]}});
    settle();
    auto model = row(self, QStringLiteral("sql"));
    model->openPopover();
    EXPECT_EQ(model->strongCount(), 7);
    ASSERT_EQ(model->strongEntries().size(), 5);
    QStringList shown;
    for (const QVariant &e : model->strongEntries())
        shown.append(e.toMap().value(QStringLiteral("name")).toString());
    // Equal confidences keep the workspace list's order (newest first).
    const QList<SkillConnections::Entry> all = model->strongCandidates();
    EXPECT_EQ(shown, names(all.mid(0, 5)));
    EXPECT_EQ(shown.mid(0, 3), (QStringList{QStringLiteral("Peer 6"), QStringLiteral("Peer 1"), QStringLiteral("Peer 3")}));
    EXPECT_EQ(model->compareText(), QStringLiteral("Compare 6 Candidates"));
    {
        InterfaceLanguage russian(QStringLiteral("ru"));
        EXPECT_EQ(model->compareText(), QStringLiteral("Сравнить 6 кандидатов"));
    }

    QSignalSpy compared(model.get(), &SkillRowModel::comparisonRequested);
    model->compare();
    EXPECT_FALSE(model->popoverOpen());
    time.advance(249ms);
    EXPECT_EQ(compared.count(), 0);
    time.advance(1ms);
    ASSERT_EQ(compared.count(), 1);
    QStringList expected{self->persistentModelID().toString()};
    for (const auto &e : all.mid(0, 5))
        expected.append(e.id.toString());
    EXPECT_EQ(compared.first().first().toStringList(), expected);

    // With a single strong candidate the comparison holds two.
    Candidate *loner = holder(QStringLiteral("Loner"), {{"Haskell", true, 0.9}});
    holder(QStringLiteral("Other Haskeller"), {{"haskell", true, 0.75}});
    settle();
    auto single = row(loner, QStringLiteral("Haskell"));
    single->openPopover();
    EXPECT_EQ(single->compareText(), QStringLiteral("Compare 2 Candidates"));
}

TEST_F(SkillRow, PopoverOpensAfterTheHoverRestsAndChoicesDieWithTheRow)
{
    Candidate *self = holder(QStringLiteral("Ada"), {{"Go", true, 0.9}});
    Candidate *peer = holder(QStringLiteral("Peer"), {{"Go", true, 0.9}});
    settle();
    auto model = row(self, QStringLiteral("Go"));

    // Leaving at 0.3 s opens nothing.
    model->setHovered(true);
    EXPECT_TRUE(model->hovered());
    time.advance(300ms);
    model->setHovered(false);
    time.advance(500ms);
    EXPECT_FALSE(model->popoverOpen());

    // Entering again starts the wait afresh; it opens at 0.35 s, not before.
    model->setHovered(true);
    time.advance(349ms);
    EXPECT_FALSE(model->popoverOpen());
    time.advance(1ms);
    EXPECT_TRUE(model->popoverOpen());
    // Leaving does not close it, and entering while it is open starts no wait: dismissed
    // right after, it stays closed however long the pointer rests.
    model->setHovered(false);
    model->setHovered(true);
    EXPECT_TRUE(model->popoverOpen());
    model->dismissPopover();
    time.advance(1s);
    EXPECT_FALSE(model->popoverOpen());
    model->openPopover();

    QSignalSpy chosen(model.get(), &SkillRowModel::candidateChosen);
    model->choose(peer->persistentModelID().toString());
    EXPECT_FALSE(model->popoverOpen());
    time.advance(250ms);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().toString(), peer->persistentModelID().toString());

    // A row that goes takes its pending waits with it: nothing is reported afterwards.
    auto leaving = row(self, QStringLiteral("Go"));
    bool reported = false;
    QObject::connect(leaving.get(), &SkillRowModel::candidateChosen, [&] { reported = true; });
    leaving->setHovered(true);
    leaving->openPopover();
    leaving->choose(peer->persistentModelID().toString());
    leaving.reset();
    time.advance(1s);
    EXPECT_FALSE(reported);
}

TEST(SkillRowLooks, ColourPercentAndBar)
{
    struct Case
    {
        bool found;
        double confidence;
        int status;
        const char *percent;
        double bar;
    };
    for (const Case &c : {Case{false, 0.95, SkillBadgeStatus::Missing, "95%", 0.95},
                          Case{true, 0.7, SkillBadgeStatus::Matched, "70%", 0.7},
                          Case{true, 0.69, SkillBadgeStatus::Partial, "69%", 0.69},
                          Case{true, 0.999, SkillBadgeStatus::Matched, "99%", 0.999},
                          Case{true, 0.29, SkillBadgeStatus::Partial, "29%", 0.29},
                          Case{true, 1.4, SkillBadgeStatus::Matched, "100%", 1.0},
                          Case{true, -0.2, SkillBadgeStatus::Partial, "0%", 0.0}}) {
        SkillRowModel model;
        model.setFound(c.found);
        model.setConfidence(c.confidence);
        EXPECT_EQ(model.status(), c.status) << c.confidence;
        EXPECT_EQ(model.percentText(), QString::fromLatin1(c.percent)) << c.confidence;
        EXPECT_DOUBLE_EQ(model.barFraction(), c.bar) << c.confidence;
    }
}

} // namespace SkillRowTestFile
