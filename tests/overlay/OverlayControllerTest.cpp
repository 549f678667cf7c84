// SPDX-License-Identifier: MIT
// The floating panel's controller: it follows the interview, the menu commands act on it,
// and a new panel goes to its stored place unless no screen shows that place any more.
#include "LiveScreenFixture.h"
#include "OverlayState.h"
#include "OverlayWindowController.h"
#include "Utilities/UserDefaults.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

namespace {

class OverlayController : public LiveScreenFixture
{
protected:
    void SetUp() override
    {
        LiveScreenFixture::SetUp();
        clearPosition();
    }
    void TearDown() override
    {
        clearPosition();
        LiveScreenFixture::TearDown();
    }
    static void clearPosition()
    {
        auto defaults = UserDefaults::open();
        defaults->remove(QLatin1String(OverlayWindowController::kPositionXKey));
        defaults->remove(QLatin1String(OverlayWindowController::kPositionYKey));
    }
    static QPoint centred(QSize size)
    {
        return QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    }
    TestSupport::QmlSmoke smoke;
};

} // namespace

TEST_F(OverlayController, FollowsTheInterviewAndTheMenuCommands)
{
    OverlayWindowController overlay(*coordinator, smoke.engine());
    // Nothing to size while hidden.
    overlay.toggleExpanded();
    EXPECT_TRUE(overlay.state()->isExpanded());
    EXPECT_EQ(overlay.panel(), nullptr);

    startInterview();
    ASSERT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.panel()->flags() & (Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                                          | Qt::FramelessWindowHint),
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::FramelessWindowHint);
    EXPECT_EQ(overlay.panel()->minimumSize(), OverlayWindowController::kCompactSize);

    // Compacting keeps the top edge and the left edge.
    const QPoint origin = overlay.panel()->position();
    overlay.toggleExpanded();
    EXPECT_FALSE(overlay.state()->isExpanded());
    EXPECT_EQ(overlay.panel()->geometry(), QRect(origin, OverlayWindowController::kCompactSize));

    // Hidden by the user during the interview: it stays hidden while the interview goes on.
    overlay.toggle();
    EXPECT_FALSE(overlay.isVisible());
    coordinator->flagCurrentMoment();
    coordinator->muteMicrophone(true);
    EXPECT_FALSE(overlay.isVisible());
    overlay.toggleExpanded();
    EXPECT_FALSE(overlay.state()->isExpanded());
    // Shown again: expanded, on the insights.
    overlay.state()->setSelectedTab(1);
    overlay.toggle();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.state()->isExpanded());
    EXPECT_EQ(overlay.state()->selectedTab(), 0);
    EXPECT_EQ(overlay.panel()->size(), OverlayWindowController::kExpandedSize);

    // The panel is made once and reused.
    QQuickWindow *first = overlay.panel();
    Interview *interview = coordinator->currentInterview();
    LiveTest::RunningInterview::stop(*coordinator, &time);
    EXPECT_FALSE(overlay.isVisible());
    LiveTest::RunningInterview::start(*coordinator, interview, context(), interviewer());
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.panel(), first);
    LiveTest::RunningInterview::stop(*coordinator, &time);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(OverlayController, ShowsAtOnceWhenMadeDuringAnInterview)
{
    startInterview();
    OverlayWindowController overlay(*coordinator, smoke.engine());
    EXPECT_TRUE(overlay.isVisible());
    LiveTest::RunningInterview::stop(*coordinator, &time);
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(OverlayController, GoesToItsStoredPlaceOnlyWhenAScreenShowsIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint middle = centred(OverlayWindowController::kExpandedSize);
    const struct
    {
        const char *what;
        QVariant x;
        QVariant y;
        QPoint expected;
    } cases[] = {
        {"nothing stored", {}, {}, middle},
        {"a place on the screen", 100, 80, QPoint(100, 80)},
        {"a place stored as text", QStringLiteral("120"), QStringLiteral("90"), QPoint(120, 90)},
        {"only one key", 100, {}, middle},
        {"a key that is not a number", QStringLiteral("left"), 80, middle},
        {"far off every screen", -5000, -5000, middle},
        {"beyond the right edge", screen.right() + 400, 100, middle},
        {"only a sliver on the screen", screen.right() - 10, 100, middle},
        {"mostly off the left edge, its right end on screen", -400, 100, QPoint(-400, 100)},
    };
    for (const auto &c : cases) {
        clearPosition();
        auto defaults = UserDefaults::open();
        if (c.x.isValid())
            defaults->setValue(QLatin1String(OverlayWindowController::kPositionXKey), c.x);
        if (c.y.isValid())
            defaults->setValue(QLatin1String(OverlayWindowController::kPositionYKey), c.y);
        OverlayWindowController overlay(*coordinator, smoke.engine());
        overlay.toggle();
        ASSERT_NE(overlay.panel(), nullptr);
        EXPECT_EQ(overlay.panel()->position(), c.expected) << c.what;
        // Hiding keeps the place it showed at.
        overlay.toggle();
        EXPECT_EQ(OverlayWindowController::storedPosition(), c.expected) << c.what;
    }
}

TEST_F(OverlayController, WritesItsPlaceOnceADragSettlesAndAtOnceWhenHidden)
{
    OverlayWindowController overlay(*coordinator, smoke.engine());
    startInterview();
    ASSERT_TRUE(overlay.isVisible());
    QQuickWindow &panel = *overlay.panel();
    // Whatever the first show left to write is written now.
    overlay.savePosition();
    const QPoint start = panel.position();
    const int writesBefore = overlay.positionWrites();

    // A drag: the panel follows the pointer through many places. None of them is written
    // while the panel keeps moving.
    QPoint place = start;
    for (int step = 1; step <= 12; ++step) {
        place = start + QPoint(step * 7, step * 3);
        QSignalSpy moved(&panel, &QWindow::xChanged);
        panel.setPosition(place);
        // The window system reports the move; then the controller has heard of it.
        ASSERT_TRUE(moved.count() > 0 || moved.wait());
        EXPECT_NE(OverlayWindowController::storedPosition(), std::optional<QPoint>(place)) << "step " << step;
    }
    // It stands still: the last place is written, once.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return OverlayWindowController::storedPosition() == place; }));
    EXPECT_EQ(overlay.positionWrites(), writesBefore + 1);

    // Hidden straight after a move: the new place is written as it goes.
    const QPoint last = place + QPoint(20, 20);
    panel.setPosition(last);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return panel.position() == last; }));
    overlay.toggle();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(OverlayWindowController::storedPosition(), last);
    EXPECT_EQ(overlay.positionWrites(), writesBefore + 2);
    // Hiding and showing in place writes nothing more.
    overlay.toggle();
    overlay.toggle();
    EXPECT_EQ(overlay.positionWrites(), writesBefore + 2);
}
