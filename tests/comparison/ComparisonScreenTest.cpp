// SPDX-License-Identifier: MIT
// The comparison on screen, offscreen, in English and Russian: three candidates with the top
// match marked (motion reduced), damaged confidences that leave the view drawn, more columns
// than the screen holds scrolling sideways, the moving border on the kit's clock, and "Done".
#include "../app/ShellScreenDriver.h"
#include "../model/StoreFixture.h"

#include "AnimationClock.h"
#include "AwaitTask.h"
#include "CandidateComparisonModel.h"
#include "Motion.h"
#include "TopMatchBorder.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace ComparisonScreenTestFile {

using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;

namespace {

const QUrl kSheet(QStringLiteral("qrc:/VELQ/Comparison/CandidateComparison.qml"));

class ComparisonScreen : public StoreFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        Motion::instance().setReduceMotion(true);
        animation = std::make_unique<AnimationClock>(time, time);
        AnimationClock::setShared(animation.get());
        JobPosting::Fields f;
        f.title = QStringLiteral("Product Designer");
        f.mustHaveSkills = {QStringLiteral("Figma"), QStringLiteral("User Research"), QStringLiteral("SQL")};
        f.niceToHaveSkills = {QStringLiteral("Prototyping"), QStringLiteral("Motion Design")};
        f.createdAt = time.now();
        posting = context().insert(new JobPosting(f));
    }
    void TearDown() override
    {
        AnimationClock::setShared(nullptr);
        animation.reset();
        Motion::instance().setReduceMotion(false);
        StoreFixture::TearDown();
    }
    Candidate *candidate(const QString &name, std::optional<qint64> score, const QString &role, PipelineStatus status,
                         std::optional<MatchResult::Recommendation> recommendation, const QList<SkillMatch> &skills)
    {
        Candidate::Fields f;
        f.name = name;
        f.jobPosting = posting;
        f.status = status;
        f.addedAt = time.now();
        auto *c = context().insert(new Candidate(f));
        c->setMatchScore(score);
        c->setExtractedRole(role);
        if (recommendation) {
            MatchResult m;
            m.skillMatches = skills;
            m.recommendation = *recommendation;
            c->setMatchDetails(m);
        }
        return c;
    }
    static SkillMatch skill(const QString &name, double confidence, bool found = true)
    {
        return SkillMatch{name, found, confidence, std::nullopt, std::nullopt};
    }
    QList<Candidate *> three()
    {
        using R = MatchResult::Recommendation;
            return {
            candidate(QStringLiteral("Mira Chen"), 72, QStringLiteral("Product Designer"), PipelineStatus::Screening,
                      R::GoodMatch,
                      {skill(QStringLiteral("Figma"), 0.9), skill(QStringLiteral("User Research"), 0.6),
                       skill(QStringLiteral("PostgreSQL"), 0.18, false), skill(QStringLiteral("Illustration"), -3)}),
            candidate(QStringLiteral("Jonas Berg"), 90, QStringLiteral("Senior UX Designer"), PipelineStatus::Interviewed,
                      R::StrongMatch,
                      {skill(QStringLiteral("figma "), 0.9), skill(QStringLiteral("User Research"), 0.85),
                       skill(QStringLiteral("Prototyping"), 1e300), skill(QStringLiteral("Motion Design"), 0.4)}),
            candidate(QStringLiteral("Ana Ruiz"), 85, QString(), PipelineStatus::New, R::WeakMatch,
                      {skill(QStringLiteral("User Research"), 0.7), skill(QStringLiteral("Docker"), 0.3)}),
        };
    }

    std::unique_ptr<AnimationClock> animation;
    JobPosting *posting = nullptr;
};

/// The border draws no text: one language is enough.
class ComparisonBorder : public ComparisonScreen
{
};

} // namespace

TEST_P(ComparisonScreen, ThreeCandidatesWithTheTopMatchMarked)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    CandidateComparisonModel model(three(), posting);
    QSignalSpy dismissed(&model, &CandidateComparisonModel::dismissRequested);
    TestSupport::QmlSmoke smoke;
    QObject *root = smoke.load(kSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}, {QStringLiteral("maximumWidth"), 4000}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    EXPECT_EQ(qobject_cast<QQuickItem *>(root)->width(), 972);
    EXPECT_EQ(screen.text(QStringLiteral("comparisonCount")), QStringLiteral("3"));
    EXPECT_TRUE(screen.shows(QStringLiteral("topMatchBadge")));
    QQuickItem *jonas = screen.item(QStringLiteral("comparisonColumn:Jonas Berg"));
    ASSERT_NE(jonas, nullptr);
    EXPECT_EQ(jonas->width(), 300);
    auto *border = jonas->findChild<TopMatchBorder *>(QStringLiteral("topMatchBorder"));
    ASSERT_NE(border, nullptr);
    EXPECT_TRUE(border->isVisible());
    EXPECT_FALSE(border->moving()) << "motion is reduced: the border stands still";
    EXPECT_EQ(border->angle(), 0);
    QQuickItem *ana = screen.item(QStringLiteral("comparisonColumn:Ana Ruiz"));
    ASSERT_NE(ana, nullptr);
    EXPECT_FALSE(ana->findChild<QQuickItem *>(QStringLiteral("topMatchBorder"))->isVisible());
    screen.shoot(QStringLiteral("comparison-three"), language);

    ASSERT_TRUE(screen.click(QStringLiteral("comparisonDoneButton")));
    EXPECT_EQ(dismissed.count(), 1);
    screen.key(Qt::Key_Escape);
    EXPECT_EQ(dismissed.count(), 2);
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(ComparisonScreen, MoreColumnsThanTheScreenHoldsScrollSideways)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    QList<Candidate *> six = three();
    for (int i = 0; i < 3; ++i)
        six.append(candidate(QStringLiteral("Extra %1").arg(i + 1), std::nullopt, QStringLiteral("Designer"),
                             PipelineStatus::Rejected, std::nullopt, {}));
    CandidateComparisonModel model(six, posting);
    TestSupport::QmlSmoke smoke;
    QObject *root = smoke.load(kSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}, {QStringLiteral("maximumWidth"), 1200}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    EXPECT_EQ(qobject_cast<QQuickItem *>(root)->width(), 1200);
    EXPECT_EQ(model.naturalWidth(), 1920);
    EXPECT_TRUE(model.scrollsSideways());
    QQuickItem *strip = screen.item(QStringLiteral("comparisonStrip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_GT(strip->property("contentWidth").toDouble(), strip->width());
    screen.shoot(QStringLiteral("comparison-six-scrolling"), language);
    strip->setProperty("contentX", strip->property("contentWidth").toDouble() - strip->width());
    screen.settle();
    EXPECT_TRUE(screen.shows(QStringLiteral("comparisonColumn:Extra 3")));
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(ComparisonBorder, TheTopMatchsBorderTravelsOnTheKitsClock)
{
    Motion::instance().setReduceMotion(false);
    CandidateComparisonModel model(three(), posting);
    TestSupport::QmlSmoke smoke;
    QObject *root = smoke.load(kSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}, {QStringLiteral("maximumWidth"), 4000}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    QQuickItem *jonas = screen.item(QStringLiteral("comparisonColumn:Jonas Berg"));
    ASSERT_NE(jonas, nullptr);
    auto *border = jonas->findChild<TopMatchBorder *>(QStringLiteral("topMatchBorder"));
    ASSERT_NE(border, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return border->moving(); }));
    const double start = border->angle();
    time.advance(std::chrono::seconds(2));
    // How far the band went, the short way round.
    auto turned = [&] {
        const double d = std::fmod(border->angle() - start + 720.0, 360.0);
        return std::min(d, 360.0 - d);
    };
    EXPECT_NEAR(turned(), 90.0, 2.0) << "a quarter turn in two seconds";
    time.advance(std::chrono::seconds(6));
    EXPECT_NEAR(turned(), 0.0, 2.0) << "once round in eight";

    // Reduced motion stops it where it rests.
    Motion::instance().setReduceMotion(true);
    EXPECT_FALSE(border->moving());
    EXPECT_EQ(border->angle(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ComparisonScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace ComparisonScreenTestFile
