// SPDX-License-Identifier: MIT
// What the candidate card reads of a candidate: the score or the empty ring, the role and
// role-in-workspace lines, the skill badges with their styles and the "+N", the status
// colours; and the card itself drawn offscreen in both states without a QML warning.
#include "../app/ShellScreenDriver.h"
#include "../model/StoreFixture.h"

#include "CandidateCardContent.h"
#include "AwaitTask.h"
#include "QmlSmoke.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QQuickItem>

namespace {

// Creates records in a real store, so the content is read from candidates as the application keeps
// them. The screen test further down derives from it to use the same helpers.
class CandidateCard : public StoreFixture
{
protected:
    // Without a posting argument the candidate belongs to no job. Score, role and match details
    // are left for each test to set, so a fresh candidate is also the "nothing known yet" case.
    Candidate *candidate(const QString &name, JobPosting *posting = nullptr)
    {
        return context().insert(new Candidate({.jobPosting = posting, .name = name, .addedAt = time.now()}));
    }
    JobPosting *posting(const QString &title)
    {
        return context().insert(new JobPosting({.title = title, .createdAt = time.now()}));
    }
    // The overall score of 80 belongs to the match details only. It does not set the candidate's
    // own match score, which needs setMatchScore().
    static MatchResult matchOf(const QList<SkillMatch> &skills)
    {
        MatchResult m;
        m.overallScore = 80;
        m.skillMatches = skills;
        return m;
    }
    // Names run from "Skill 0" up, so a test can tell which ones were kept. Each is found with 0.9
    // confidence, and a count of 0 gives an empty list.
    static QList<SkillMatch> skills(int count)
    {
        QList<SkillMatch> out;
        for (int i = 0; i < count; ++i)
            out.append(SkillMatch{.skill = QStringLiteral("Skill %1").arg(i), .found = true, .confidence = 0.9});
        return out;
    }
};

// Pins the border between matched and partial: a found skill at 0.7 is matched, at 0.69 only
// partial. A skill not found is missing even at 0.95 confidence.
TEST_F(CandidateCard, BadgesAreStyledByFoundAndConfidence)
{
    // One match per case, in stored order: what the card's three badges show.
    const QList<SkillMatch> matches{{.skill = QStringLiteral("Go"), .found = true, .confidence = 0.7},
                                    {.skill = QStringLiteral("SQL"), .found = true, .confidence = 0.69},
                                    {.skill = QStringLiteral("Rust"), .found = false, .confidence = 0.95}};
    Candidate *ada = candidate(QStringLiteral("Ada"));
    ada->setMatchDetails(matchOf(matches));
    const CandidateCardContent card = CandidateCardContent::of(*ada);
    ASSERT_EQ(card.badges.size(), 3);
    EXPECT_EQ(card.badges.at(0), (CandidateCardContent::Badge{QStringLiteral("Go"), SkillBadgeStatus::Matched}));
    EXPECT_EQ(card.badges.at(1), (CandidateCardContent::Badge{QStringLiteral("SQL"), SkillBadgeStatus::Partial}));
    EXPECT_EQ(card.badges.at(2), (CandidateCardContent::Badge{QStringLiteral("Rust"), SkillBadgeStatus::Missing}));
    // The map is the form the QML card receives, and there the status travels as the enum's
    // integer value.
    const QVariantList shown = card.toVariantMap().value(QStringLiteral("badges")).toList();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(1).toMap().value(QStringLiteral("status")).toInt(), int(SkillBadgeStatus::Partial));
}

// The card keeps the first three skills and counts the others: 4 gives "+1" and 10 gives "+7".
// Exactly 3 leaves the text empty, not "+0".
TEST_F(CandidateCard, ThreeBadgesAtMostAndTheRestCounted)
{
    struct Case
    {
        int matches;
        int badges;
        QString more;
    };
    const Case cases[] = {{0, 0, {}}, {1, 1, {}}, {3, 3, {}}, {4, 3, QStringLiteral("+1")}, {10, 3, QStringLiteral("+7")}};
    for (const Case &c : cases) {
        Candidate *ada = candidate(QStringLiteral("Ada"));
        ada->setMatchDetails(matchOf(skills(c.matches)));
        const CandidateCardContent card = CandidateCardContent::of(*ada);
        EXPECT_EQ(card.badges.size(), c.badges) << c.matches;
        EXPECT_EQ(card.moreSkillsText, c.more) << c.matches;
        // first() must not be called on an empty list, which is what the case without matches
        // gives. "Skill 0" in front shows that badges are taken from the start of the stored
        // order.
        if (!card.badges.isEmpty()) {
            EXPECT_EQ(card.badges.first().skill, QStringLiteral("Skill 0"));
        }
    }
}

// Three ways to have no usable match give the same card: details never set, stored bytes that
// can't be parsed, and details set to nothing.
TEST_F(CandidateCard, NoMatchOrAnUnreadableOneDrawsNoBadges)
{
    Candidate *none = candidate(QStringLiteral("None"));
    Candidate *broken = candidate(QStringLiteral("Broken"));
    // Written as raw bytes, because setMatchDetails() takes a finished result and could not store
    // broken JSON. The closing brace is missing.
    broken->setMatchDetailsData(QByteArrayLiteral("{\"overallScore\": 7"));
    Candidate *nulled = candidate(QStringLiteral("Nulled"));
    nulled->setMatchDetails(std::nullopt);
    for (Candidate *c : {none, broken, nulled}) {
        const CandidateCardContent card = CandidateCardContent::of(*c);
        EXPECT_TRUE(card.badges.isEmpty()) << qPrintable(c->name());
        EXPECT_TRUE(card.moreSkillsText.isEmpty()) << qPrintable(c->name());
    }
}

// Zero is a valid score, so the card needs a separate hasScore flag. The number can't tell the two
// apart: a missing value also reads as 0 through toInt().
TEST_F(CandidateCard, ScoreZeroIsAScoreAndNoneIsTheEmptyRing)
{
    Candidate *unscored = candidate(QStringLiteral("Unscored"));
    Candidate *zero = candidate(QStringLiteral("Zero"));
    zero->setMatchScore(0);
    const QVariantMap a = CandidateCardContent::of(*unscored).toVariantMap();
    const QVariantMap b = CandidateCardContent::of(*zero).toVariantMap();
    EXPECT_FALSE(a.value(QStringLiteral("hasScore")).toBool());
    EXPECT_TRUE(b.value(QStringLiteral("hasScore")).toBool());
    EXPECT_EQ(b.value(QStringLiteral("score")).toInt(), 0);
}

// The extracted role is passed on as stored. An empty one stays empty, and a single space is
// neither trimmed nor treated as empty. The posting line depends only on whether the candidate has
// a posting.
TEST_F(CandidateCard, RoleAndPostingLinesFollowTheRecord)
{
    JobPosting *ios = posting(QStringLiteral("iOS Engineer"));
    Candidate *withRole = candidate(QStringLiteral("A"), ios);
    withRole->setExtractedRole(QStringLiteral("Staff Engineer"));
    Candidate *emptyRole = candidate(QStringLiteral("B"));
    emptyRole->setExtractedRole(QString());
    Candidate *spaceRole = candidate(QStringLiteral("C"));
    spaceRole->setExtractedRole(QStringLiteral(" "));

    const CandidateCardContent a = CandidateCardContent::of(*withRole);
    EXPECT_EQ(a.role, QStringLiteral("Staff Engineer"));
    EXPECT_TRUE(a.hasPosting);
    EXPECT_EQ(a.postingTitle, QStringLiteral("iOS Engineer"));
    const CandidateCardContent b = CandidateCardContent::of(*emptyRole);
    EXPECT_TRUE(b.role.isEmpty());
    EXPECT_FALSE(b.hasPosting);
    EXPECT_EQ(CandidateCardContent::of(*spaceRole).role, QStringLiteral(" "));
}

TEST_F(CandidateCard, StatusColoursAndNames)
{
    struct Case
    {
        PipelineStatus status;
        const char *tone;
        const char *name;
    };
    const Case cases[] = {
        {PipelineStatus::New, "teal", "New"},           {PipelineStatus::Screening, "orange", "Screening"},
        {PipelineStatus::Interviewed, "purple", "Interviewed"}, {PipelineStatus::Offered, "green", "Offered"},
        {PipelineStatus::Rejected, "red", "Rejected"},
    };
    for (const Case &c : cases) {
        Candidate *x = candidate(QStringLiteral("X"));
        x->setStatus(c.status);
        const CandidateCardContent card = CandidateCardContent::of(*x);
        EXPECT_EQ(card.statusTone, QLatin1String(c.tone));
        EXPECT_EQ(card.statusName, QLatin1String(c.name));
        // The colour is also asked for by the stored status text, so the card and the shared
        // lookup must agree on it.
        EXPECT_EQ(StatusTones::of(rawValue(c.status)), QLatin1String(c.tone));
    }
    // A status a newer version wrote: shown as stored, in gray.
    Candidate *future = candidate(QStringLiteral("Future"));
    // Goes past the enum, which has no value for this text. The card must then show the raw text
    // as the name instead of falling back to a known status.
    future->setStatusRaw(QStringLiteral("onHold"));
    const CandidateCardContent card = CandidateCardContent::of(*future);
    EXPECT_EQ(card.statusName, QStringLiteral("onHold"));
    EXPECT_EQ(card.statusTone, QStringLiteral("gray"));
}

// Adds the language parameter in a class of its own, so the tests above run once and only the
// drawing is repeated for each language.
class CandidateCardScreen : public CandidateCard, public ::testing::WithParamInterface<QString>
{
};

TEST_P(CandidateCardScreen, BothStatesDrawWithoutWarnings)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    JobPosting *role = posting(QStringLiteral("Senior Backend Engineer"));
    Candidate *scored = candidate(QStringLiteral("Grace Hopper"), role);
    scored->setExtractedRole(QStringLiteral("Principal Engineer"));
    scored->setMatchScore(82);
    // Four skills fill the three badges, ending with Rust as cardSkill2, and leave SQL for the
    // "+1".
    QList<SkillMatch> s{{.skill = QStringLiteral("Go"), .found = true, .confidence = 0.9},
                        {.skill = QStringLiteral("Kubernetes"), .found = true, .confidence = 0.5},
                        {.skill = QStringLiteral("Rust"), .found = false, .confidence = 0.8},
                        {.skill = QStringLiteral("SQL"), .found = true, .confidence = 0.8}};
    scored->setMatchDetails(matchOf(s));
    scored->setStatus(PipelineStatus::Offered);
    Candidate *fresh = candidate(QStringLiteral("Alan Turing"));

    for (Candidate *c : {scored, fresh}) {
        // A new engine for each card keeps the warnings and items of the first out of the checks
        // on the second.
        TestSupport::QmlSmoke smoke;
        QObject *card = smoke.load(QUrl(QStringLiteral("qrc:/VELQ/Workspace/CandidateCardView.qml")),
                                   {{QStringLiteral("content"), CandidateCardContent::of(*c).toVariantMap()},
                                    {QStringLiteral("width"), 560}});
        ASSERT_NE(card, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
        // The card fades in, so full opacity marks the end of its entrance. Frames are drawn
        // before the warnings are read, because some appear only while rendering.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return card->property("opacity").toDouble() == 1.0; }));
        smoke.renderFrames();
        EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
        ShellTest::ScreenDriver screen(smoke);
        if (c == scored) {
            EXPECT_TRUE(screen.shows(QStringLiteral("cardPosting")));
            EXPECT_TRUE(screen.shows(QStringLiteral("cardSkill2")));
            EXPECT_EQ(screen.text(QStringLiteral("cardMoreSkills")), QStringLiteral("+1"));
            EXPECT_FALSE(screen.shows(QStringLiteral("cardEmptyRing")));
            screen.shoot(QStringLiteral("candidate-card-scored"), language);
        } else {
            EXPECT_EQ(screen.text(QStringLiteral("cardNoScore")), QStringLiteral("--"));
            // A candidate with only a name must hide these parts altogether and leave no empty
            // lines or badge row behind.
            EXPECT_FALSE(screen.shows(QStringLiteral("cardPosting")));
            EXPECT_FALSE(screen.shows(QStringLiteral("cardRole")));
            EXPECT_FALSE(screen.shows(QStringLiteral("cardSkills")));
            screen.shoot(QStringLiteral("candidate-card-unscored"), language);
        }
    }
}

// Two languages with two cards each give four pictures.
INSTANTIATE_TEST_SUITE_P(Languages, CandidateCardScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")));

} // namespace
