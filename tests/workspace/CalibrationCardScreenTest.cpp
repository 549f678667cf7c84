// SPDX-License-Identifier: MIT
// The calibration card on screen, offscreen, in English and Russian: the progress state,
// the calibrated state with boosted and reduced skills, and its two buttons driven by mouse
// and keyboard.
#include "../app/ShellScreenDriver.h"
#include "../model/StoreFixture.h"

#include "AnimationClock.h"
#include "CalibrationCardModel.h"
#include "ai/Calibration.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QQuickItem>

namespace CalibrationCardScreenTestFile {

using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;

namespace {

const QUrl kCard(QStringLiteral("qrc:/VELQ/Workspace/CalibrationCard.qml"));

class CalibrationCardScreen : public StoreFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // "Last calibrated" reads the interface's clock: virtual time here.
        animation = std::make_unique<AnimationClock>(time, time);
        AnimationClock::setShared(animation.get());
    }
    void TearDown() override
    {
        AnimationClock::setShared(nullptr);
        animation.reset();
        StoreFixture::TearDown();
    }

    Candidate *candidate(JobPosting *posting, PipelineStatus status, const QString &name, double goConfidence)
    {
        Candidate::Fields f;
        f.name = name;
        f.jobPosting = posting;
        f.status = status;
        f.addedAt = time.now();
        auto *c = context().insert(new Candidate(f));
        MatchResult match;
        match.skillMatches = {SkillMatch{QStringLiteral("Go"), goConfidence > 0.5, goConfidence, std::nullopt, std::nullopt},
                              SkillMatch{QStringLiteral("SQL"), goConfidence < 0.5, 0.8, std::nullopt, std::nullopt}};
        c->setMatchDetails(match);
        return c;
    }
    /// Fits the window to the card after its height changed with its state.
    static void fit(TestSupport::QmlSmoke &smoke, QObject *root)
    {
        smoke.renderFrames(2); // the card's columns lay out at polish
        auto *item = qobject_cast<QQuickItem *>(root);
        smoke.window()->resize(int(item->width()), int(item->implicitHeight()));
        item->setHeight(item->implicitHeight());
        smoke.renderFrames(2);
    }

    std::unique_ptr<AnimationClock> animation;
};

} // namespace

TEST_P(CalibrationCardScreen, ProgressThenCalibratedThenResetByMouseAndKeyboard)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    JobPosting::Fields f;
    f.title = QStringLiteral("Backend Engineer");
    f.mustHaveSkills = {QStringLiteral("Go"), QStringLiteral("SQL")};
    f.niceToHaveSkills = {QStringLiteral("Kubernetes")};
    f.createdAt = time.now();
    JobPosting *posting = context().insert(new JobPosting(f));
    candidate(posting, PipelineStatus::Offered, QStringLiteral("Ada"), 0.9);
    candidate(posting, PipelineStatus::Rejected, QStringLiteral("Bob"), 0.2);
    candidate(posting, PipelineStatus::Offered, QStringLiteral("Cy"), 0.8);
    CalibrationCardModel card(posting);

    TestSupport::QmlSmoke smoke;
    QObject *root = smoke.load(kCard, {{QStringLiteral("model"), QVariant::fromValue(&card)}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    fit(smoke, root);

    // Three of five: the bar 60 % of the track, no badge and no buttons.
    EXPECT_TRUE(screen.shows(QStringLiteral("calibrationProgress")));
    EXPECT_FALSE(screen.shows(QStringLiteral("calibrationActiveBadge")));
    EXPECT_FALSE(screen.shows(QStringLiteral("recalibrateButton")));
    EXPECT_EQ(screen.text(QStringLiteral("calibrationCountText")), QStringLiteral("3/5"));
    QQuickItem *track = screen.item(QStringLiteral("calibrationTrack"));
    QQuickItem *bar = screen.item(QStringLiteral("calibrationBar"));
    ASSERT_TRUE(track && bar);
    EXPECT_NEAR(bar->width(), track->width() * 0.6, 0.01);
    screen.shoot(QStringLiteral("calibration-card-progress"), language);

    // Two more decisions and a calibration from elsewhere: the card turns calibrated.
    candidate(posting, PipelineStatus::Rejected, QStringLiteral("Dee"), 0.1);
    Candidate *last = candidate(posting, PipelineStatus::Rejected, QStringLiteral("Eve"), 0.3);
    Calibration::onStatusChange(last, PipelineStatus::Rejected);
    QCoreApplication::processEvents();
    fit(smoke, root);
    screen.settle();
    ASSERT_TRUE(card.calibrated());
    EXPECT_TRUE(screen.shows(QStringLiteral("calibrationActiveBadge")));
    EXPECT_TRUE(screen.shows(QStringLiteral("calibrationBoosted")));
    EXPECT_TRUE(screen.shows(QStringLiteral("calibrationReduced")));
    EXPECT_TRUE(screen.shows(QStringLiteral("weightChip:go")));
    EXPECT_TRUE(screen.shows(QStringLiteral("weightChip:sql")));
    EXPECT_FALSE(screen.shows(QStringLiteral("calibrationProgress")));
    screen.shoot(QStringLiteral("calibration-card-calibrated"), language);

    // Recalibrate by mouse stamps a new time; Reset by keyboard (Tab to it, Space) drops
    // the profile at once.
    time.advance(std::chrono::minutes(5));
    ASSERT_TRUE(screen.click(QStringLiteral("recalibrateButton")));
    EXPECT_EQ(posting->calibration()->computedAt, time.now());
    QQuickItem *reset = screen.item(QStringLiteral("resetCalibrationButton"));
    ASSERT_NE(reset, nullptr);
    reset->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    QCoreApplication::processEvents();
    fit(smoke, root);
    screen.settle();
    EXPECT_FALSE(posting->calibration().has_value());
    EXPECT_TRUE(screen.shows(QStringLiteral("calibrationProgress")));
    EXPECT_EQ(screen.text(QStringLiteral("calibrationCountText")), QStringLiteral("5/5"));
    screen.shoot(QStringLiteral("calibration-card-after-reset"), language);

    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, CalibrationCardScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace CalibrationCardScreenTestFile
