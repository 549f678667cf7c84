// SPDX-License-Identifier: MIT
// The live interview's screens in real windows, driven with the mouse and keys: the
// interview detail view of the main window (status strip, tabs, the error of a failed start) and the
// floating panel's content, expanded and compact. Saved as PNG in English and Russian.
#include "LiveScreenFixture.h"
#include "OverlayState.h"
#include "OverlayWindowController.h"
#include "VirtualAnimationDriver.h"
#include "audio/ScreenRecordingPermission.h"

#include <QScopeGuard>

using ShellTest::InterfaceLanguage;

namespace {

using TestSupport::Among;
using TestSupport::findItem;
using TestSupport::VirtualAnimationDriver;

/// The main window's live interview view over @p session, 900 by 640.
QObject *loadDetailView(TestSupport::QmlSmoke &smoke, LiveSessionViewModel &session)
{
    return smoke.load(QUrl(QStringLiteral("qrc:/VELQ/Live/InterviewDetailView.qml")),
                      {{QStringLiteral("session"), QVariant::fromValue(&session)},
                       {QStringLiteral("width"), 900},
                       {QStringLiteral("height"), 640}});
}

/// A microphone check that finds no microphone.
QCoro::Task<void> refuseMicrophone()
{
    throw CaptureError::microphonePermissionDenied();
    co_return;
}

class LiveScreens : public LiveScreenFixture, public ::testing::WithParamInterface<QString>
{
};

/// What the live screens do between frames: what moves, how often, and what stays put.
class LiveScreenMotion : public LiveScreenFixture
{
};

} // namespace

TEST_P(LiveScreens, DetailViewSwitchesTabsShowsTheErrorAndReachesTheCoordinator)
{
    const QString language = GetParam();
    const bool russian = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    Interview *interview = startInterview();
    converse();

    TestSupport::QmlSmoke smoke;
    QObject *root = loadDetailView(smoke, *session);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    WindowDriver screen(smoke.window());
    screen.settle();

    // The strip, the insights tab with its count, and no banner.
    ASSERT_TRUE(screen.shows(QStringLiteral("interviewStatusStrip")));
    EXPECT_EQ(screen.text(QStringLiteral("stripElapsed")), QStringLiteral("07:09"));
    EXPECT_EQ(screen.text(QStringLiteral("detailTabTitle")), russian ? QString::fromUtf8("Инсайты") : QStringLiteral("Insights"));
    EXPECT_EQ(screen.text(QStringLiteral("detailInsightBadgeText")), QStringLiteral("2"));
    EXPECT_FALSE(screen.shows(QStringLiteral("errorBanner")));
    // Behind the workspace the glow, faded to 70 %; the strip's aurora fades out before the
    // strip's lower edge instead of ending in a hard band there.
    QQuickItem *glow = screen.item(QStringLiteral("liveGlow"));
    ASSERT_NE(glow, nullptr);
    EXPECT_DOUBLE_EQ(glow->opacity(), 0.7);
    QQuickItem *stripAurora = screen.item(QStringLiteral("statusStripAurora"));
    ASSERT_NE(stripAurora, nullptr);
    EXPECT_GE(stripAurora->property("bottomFade").toDouble(), 24.0);
    QQuickItem *insights = screen.item(QStringLiteral("detailInsightsLayer"));
    ASSERT_NE(insights, nullptr);
    EXPECT_TRUE(insights->isEnabled());
    // The cards' entrance, on the interface's clock.
    time.advance(std::chrono::milliseconds(400));
    screen.settle();
    screen.shoot(QStringLiteral("live-detail-insights"), language);

    // The elapsed time follows virtual time while the view shows.
    time.advance(std::chrono::seconds(2));
    screen.settle();
    EXPECT_EQ(screen.text(QStringLiteral("stripElapsed")), QStringLiteral("07:11"));

    // Transcript by the mouse: the layers switch at once, the badge goes.
    ASSERT_TRUE(screen.click(QStringLiteral("tab:1")));
    EXPECT_EQ(session->selectedTab(), int(InterviewCoordinator::DetailTab::Transcript));
    EXPECT_EQ(screen.text(QStringLiteral("detailTabTitle")), russian ? QString::fromUtf8("Расшифровка") : QStringLiteral("Transcript"));
    EXPECT_FALSE(screen.shows(QStringLiteral("detailInsightBadge")));
    QQuickItem *transcript = screen.item(QStringLiteral("detailTranscriptLayer"));
    ASSERT_NE(transcript, nullptr);
    EXPECT_EQ(transcript->opacity(), 1.0);
    EXPECT_TRUE(transcript->isEnabled());
    EXPECT_EQ(insights->opacity(), 0.0);
    EXPECT_FALSE(insights->isEnabled());
    // Left out of the window, not only faded: nothing in the hidden layer draws or animates.
    EXPECT_FALSE(insights->isVisible());
    EXPECT_TRUE(transcript->isVisible());

    // Back to the insights by the keyboard.
    screen.item(QStringLiteral("tab:0"))->forceActiveFocus();
    QTest::keyClick(smoke.window(), Qt::Key_Space);
    screen.settle();
    EXPECT_EQ(session->selectedTab(), int(InterviewCoordinator::DetailTab::Insights));
    EXPECT_TRUE(insights->isEnabled());

    // The strip's mute switch and stop button reach the coordinator.
    ASSERT_TRUE(screen.click(QStringLiteral("stripMuteButton")));
    EXPECT_TRUE(coordinator->isMicMuted());
    EXPECT_EQ(screen.item(QStringLiteral("stripMuteButton"))->property("accessibleName").toString(),
              russian ? QString::fromUtf8("Включить микрофон") : QStringLiteral("Unmute Microphone"));
    screen.shoot(QStringLiteral("live-detail-muted"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("stripMuteButton")));
    EXPECT_FALSE(coordinator->isMicMuted());
    ASSERT_TRUE(screen.click(QStringLiteral("stripStopButton")));
    EXPECT_TRUE(coordinator->isStopping());
    finishStop();
    screen.settle();
    // Stopped: the strip empties and takes no space.
    EXPECT_FALSE(screen.shows(QStringLiteral("interviewStatusStrip")));

    // The next start fails (no microphone): the coordinator's error, verbatim, above the
    // workspace; gone when a start goes through.
    InterviewCoordinator::CaptureGate refusing;
    refusing.ensureMicrophonePermission = [](QString) { return refuseMicrophone(); };
    coordinator->setCaptureGate(refusing);
    EXPECT_THROW(TestSupport::awaitTask(coordinator->startScheduledInterview(interview, interviewer(),
                                                                             AudioMode::Microphone, &context())),
                 CaptureError);
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("errorBanner")));
    const QString message = coordinator->errorText();
    EXPECT_EQ(message, ScreenRecordingPermission::userFacingCaptureError(CaptureError::microphonePermissionDenied()));
    EXPECT_EQ(screen.text(QStringLiteral("errorBannerText")), message);
    screen.shoot(QStringLiteral("live-detail-start-failed"), language);
    coordinator->setCaptureGate({});
    LiveTest::RunningInterview::start(*coordinator, interview, context(), interviewer());
    screen.settle();
    EXPECT_FALSE(screen.shows(QStringLiteral("errorBanner")));
    EXPECT_TRUE(screen.shows(QStringLiteral("interviewStatusStrip")));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(LiveScreens, FloatingPanelExpandsCollapsesSwitchesTabsAndStops)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    TestSupport::QmlSmoke smoke;
    OverlayWindowController overlay(*coordinator, smoke.engine(), session.get());
    EXPECT_EQ(overlay.panel(), nullptr);

    // The interview starts: the panel shows, expanded on the insights.
    overlay.state()->setIsExpanded(false);
    overlay.state()->setSelectedTab(1);
    startInterview();
    converse();
    ASSERT_NE(overlay.panel(), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.state()->isExpanded());
    EXPECT_EQ(overlay.state()->selectedTab(), 0);
    EXPECT_EQ(overlay.panel()->size(), OverlayWindowController::kExpandedSize);
    WindowDriver panel(overlay.panel());
    panel.settle();
    EXPECT_EQ(panel.text(QStringLiteral("toolbarElapsed")), QStringLiteral("07:09"));
    EXPECT_EQ(panel.text(QStringLiteral("tabBadgeText")), QStringLiteral("2"));
    time.advance(std::chrono::milliseconds(400));
    panel.settle();
    panel.shoot(QStringLiteral("overlay-expanded-insights"), language);

    // The toolbar: mute, the transcript tab.
    ASSERT_TRUE(panel.click(QStringLiteral("toolbarMuteButton")));
    EXPECT_TRUE(coordinator->isMicMuted());
    ASSERT_TRUE(panel.click(QStringLiteral("tab:1")));
    EXPECT_EQ(overlay.state()->selectedTab(), 1);
    EXPECT_EQ(panel.item(QStringLiteral("overlayTranscriptLayer"))->opacity(), 1.0);
    EXPECT_FALSE(panel.shows(QStringLiteral("overlayInsightsLayer")));
    panel.shoot(QStringLiteral("overlay-expanded-transcript"), language);

    // Collapse: the compact bar at its size; the menu command expands it again.
    ASSERT_TRUE(panel.click(QStringLiteral("toolbarCollapseButton")));
    EXPECT_FALSE(overlay.state()->isExpanded());
    EXPECT_EQ(overlay.panel()->size(), OverlayWindowController::kCompactSize);
    panel.settle();
    ASSERT_TRUE(panel.shows(QStringLiteral("compactElapsed")));
    EXPECT_TRUE(panel.shows(QStringLiteral("compactLiveDot")));
    panel.shoot(QStringLiteral("overlay-compact"), language);
    ASSERT_TRUE(panel.click(QStringLiteral("compactExpandButton")));
    EXPECT_TRUE(overlay.state()->isExpanded());
    EXPECT_EQ(overlay.panel()->size(), OverlayWindowController::kExpandedSize);
    overlay.toggleExpanded();
    EXPECT_EQ(overlay.panel()->size(), OverlayWindowController::kCompactSize);
    panel.settle();

    // The compact bar's stop reaches the coordinator, and the panel hides as the interview ends.
    ASSERT_TRUE(panel.click(QStringLiteral("compactStopButton")));
    EXPECT_TRUE(coordinator->isStopping());
    finishStop();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(LiveScreenMotion, ListsKeepNoHighlightMovingAndNoCardMadeForIt)
{
    // The transcript draws no highlight: the empty one its list keeps for the current row
    // must not slide and grow towards the row for seconds, repainting the window at every
    // frame of it. The insights list keeps no current card at all: it would stay made and in
    // the window's scene however far the list scrolled away from it.
    startInterview();
    converse();
    TestSupport::QmlSmoke smoke;
    QObject *root = loadDetailView(smoke, *session);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    WindowDriver screen(smoke.window());
    screen.settle();

    session->setSelectedTab(int(InterviewCoordinator::DetailTab::Insights));
    screen.settle();
    QQuickItem *insights = screen.item(QStringLiteral("insightList"));
    ASSERT_NE(insights, nullptr);
    ASSERT_GT(insights->property("count").toInt(), 0);
    EXPECT_EQ(insights->property("currentItem").value<QQuickItem *>(), nullptr);
    EXPECT_EQ(insights->property("highlightItem").value<QQuickItem *>(), nullptr);

    // Each list on its own tab: the hidden tab is out of the window.
    session->setSelectedTab(int(InterviewCoordinator::DetailTab::Transcript));
    screen.settle();
    QQuickItem *list = screen.item(QStringLiteral("transcriptList"));
    ASSERT_NE(list, nullptr);
    auto *current = list->property("currentItem").value<QQuickItem *>();
    auto *highlight = list->property("highlightItem").value<QQuickItem *>();
    ASSERT_TRUE(current && highlight);
    EXPECT_GT(current->width(), 100.0);
    EXPECT_EQ(highlight->width(), current->width());
    EXPECT_EQ(highlight->height(), current->height());
    EXPECT_EQ(highlight->y(), current->y());
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(LiveScreenMotion, LiveDotPulsesOnTheAnimationClockAndRestsUnderReduceMotion)
{
    TestSupport::QmlSmoke smoke;
    OverlayWindowController overlay(*coordinator, smoke.engine(), session.get());
    startInterview();
    ASSERT_NE(overlay.panel(), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    WindowDriver panel(overlay.panel());
    panel.settle();
    QQuickItem *dot = panel.item(QStringLiteral("toolbarLiveDot"));
    ASSERT_NE(dot, nullptr);
    // Motion reduced (as the fixture starts): the dot stands at full opacity.
    time.advance(std::chrono::milliseconds(700));
    EXPECT_EQ(dot->opacity(), 1.0);

    // With motion the pulse starts from full: half its two-second cycle later the dot is at
    // its faintest, a whole cycle later full again.
    Motion::instance().setReduceMotion(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(dot->opacity(), 1.0);
    time.advance(std::chrono::milliseconds(1000));
    EXPECT_NEAR(dot->opacity(), 0.4, 0.02);
    time.advance(std::chrono::milliseconds(1000));
    EXPECT_NEAR(dot->opacity(), 1.0, 0.02);
    time.advance(std::chrono::milliseconds(500));
    EXPECT_LT(dot->opacity(), 0.9);

    // Reduced again: back to full at once, and still.
    Motion::instance().setReduceMotion(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(dot->opacity(), 1.0);
    time.advance(std::chrono::milliseconds(700));
    EXPECT_EQ(dot->opacity(), 1.0);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(LiveScreenMotion, ATranscriptRowRisesIntoPlaceOnlyWhereItIsSeen)
{
    // A new row of the shown transcript rises into place; the same row reaching the
    // transcript on the hidden tab waits outside its list, and starts no animation there.
    VirtualAnimationDriver driver(time);
    driver.install();
    const auto uninstall = qScopeGuard([&] { driver.uninstall(); });
    Motion::instance().setReduceMotion(false);
    startInterview();
    converse();
    TestSupport::QmlSmoke smoke;
    QObject *root = loadDetailView(smoke, *session);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    WindowDriver screen(smoke.window());
    screen.settle();
    LiveSegmentListModel &live = *coordinator->liveSegmentModel();
    struct Case
    {
        const char *name;
        InterviewCoordinator::DetailTab tab;
        bool rises;
    };
    const Case cases[] = {
        {"transcript shown", InterviewCoordinator::DetailTab::Transcript, true},
        {"transcript on the hidden tab", InterviewCoordinator::DetailTab::Insights, false},
    };
    int n = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session->setSelectedTab(int(c.tab));
        screen.settle();
        const QString id = QStringLiteral("L%1").arg(n++);
        live.upsert(LiveSegment{id, QStringLiteral("candidate"), QStringLiteral("We moved invoices to an event log."),
                                n * 6000.0, n * 6000.0 + 4000, 0.9, true});
        screen.settle();
        QQuickItem *bubble = findItem(smoke.window()->contentItem(), QStringLiteral("bubble:") + id, Among::All);
        if (!c.rises) {
            EXPECT_EQ(bubble, nullptr);
            continue;
        }
        ASSERT_NE(bubble, nullptr);
        // Animations stand still until the driver moves: a rising row is at its start.
        EXPECT_EQ(bubble->property("rise").toDouble() < 1.0, c.rises);
        for (int frame = 0; frame < 30; ++frame) {
            time.advance(std::chrono::milliseconds(16));
            driver.advance();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(bubble->property("rise").toDouble(), 1.0);
    }
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(LiveScreenMotion, TheHiddenTranscriptWaitsAndShowsTheNewestRowWhenOpened)
{
    // While the insights show, the transcript behind them does not scroll after each new
    // row (nor make the rows it would pass); opened, it is at its newest row at once.
    startInterview();
    converse();
    TestSupport::QmlSmoke smoke;
    QObject *root = loadDetailView(smoke, *session);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    WindowDriver screen(smoke.window());
    session->setSelectedTab(int(InterviewCoordinator::DetailTab::Insights));
    screen.settle();
    QQuickItem *list = findItem(smoke.window()->contentItem(), QStringLiteral("transcriptList"), Among::All);
    ASSERT_NE(list, nullptr);
    const double restingY = list->property("contentY").toDouble();
    const int rowsBefore = list->property("count").toInt();
    LiveSegmentListModel &live = *coordinator->liveSegmentModel();
    for (int n = 3; n < 40; ++n) {
        live.upsert(LiveSegment{QStringLiteral("L%1").arg(n), n % 2 ? QStringLiteral("candidate") : QStringLiteral("interviewer"),
                                QStringLiteral("We moved invoices to an event log, one line of many (%1).").arg(n), n * 6000.0,
                                n * 6000.0 + 4000, 0.9, true});
        time.advance(std::chrono::seconds(1));
        screen.settle();
    }
    EXPECT_EQ(list->property("contentY").toDouble(), restingY) << "the hidden transcript stands still";
    EXPECT_EQ(findItem(list, QStringLiteral("bubble:L39"), Among::All), nullptr) << "nor makes the rows it would scroll to";
    EXPECT_EQ(list->property("count").toInt(), rowsBefore) << "nor takes in rows nobody sees";

    session->setSelectedTab(int(InterviewCoordinator::DetailTab::Transcript));
    screen.settle();
    EXPECT_EQ(list->property("count").toInt(), rowsBefore + 37);
    EXPECT_TRUE(list->property("atYEnd").toBool());
    EXPECT_TRUE(screen.shows(QStringLiteral("bubble:L39")));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, LiveScreens, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")));
