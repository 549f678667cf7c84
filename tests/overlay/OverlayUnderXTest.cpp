// SPDX-License-Identifier: MIT
// The floating panel on a real X server with a real EWMH window manager (run by
// overlay_under_xvfb.sh): above the others, on every desktop, never taking focus from the
// call's window, at its sizes, and back at its place after a restart.
#include "LiveScreenFixture.h"
#include "InsightsPanelModel.h"
#include "OverlayState.h"
#include "OverlayWindowController.h"
#include "Utilities/UserDefaults.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <QScopeGuard>

#include <csignal>
#include <cstdlib>

namespace {

/// Reads what the X server and the window manager say about windows.
class XServer
{
public:
    XServer()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_connection = x11 ? x11->connection() : nullptr;
        if (m_connection)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    [[nodiscard]] bool available() const { return m_connection != nullptr; }

    xcb_atom_t atom(const char *name) const
    {
        auto *reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }
    QList<quint32> property(xcb_window_t window, const char *name, xcb_atom_t type) const
    {
        QList<quint32> values;
        auto *reply = xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, atom(name), type, 0, 1024), nullptr);
        if (reply && reply->format == 32) {
            const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                values << data[i];
        }
        std::free(reply);
        return values;
    }
    [[nodiscard]] xcb_window_t activeWindow() const
    {
        const auto v = property(m_root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        return v.isEmpty() ? 0 : v.first();
    }
    [[nodiscard]] bool hasState(const QWindow &window, const char *state) const
    {
        return property(xcb_window_t(window.winId()), "_NET_WM_STATE", XCB_ATOM_ATOM).contains(atom(state));
    }
    [[nodiscard]] quint32 currentDesktop() const
    {
        const auto v = property(m_root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL);
        return v.isEmpty() ? 0 : v.first();
    }
    /// Asks the window manager to show desktop @p n, as a pager does.
    void switchToDesktop(quint32 n) const
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = m_root;
        event.type = atom("_NET_CURRENT_DESKTOP");
        event.data.data32[0] = n;
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }
    [[nodiscard]] bool isViewable(const QWindow &window) const
    {
        auto *reply = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, xcb_window_t(window.winId())), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }
    /// The window's place and size on the screen, as the server has it.
    [[nodiscard]] QRect geometry(const QWindow &window) const
    {
        const auto id = xcb_window_t(window.winId());
        auto *g = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr);
        auto *t = xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, id, m_root, 0, 0), nullptr);
        const QRect r = g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
        std::free(g);
        std::free(t);
        return r;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

/// Real input through the X server, as the user's mouse and keyboard give it.
bool xdotool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class OverlayUnderX : public LiveScreenFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !x.available())
            GTEST_SKIP() << "needs an X server with a window manager (overlay_under_xvfb.sh)";
        LiveScreenFixture::SetUp();
        clearPosition();
        // The call: a window of another kind that has the focus.
        call = std::make_unique<QQuickWindow>();
        call->setTitle(QStringLiteral("Call"));
        call->setGeometry(60, 60, 700, 500);
        call->show();
        call->requestActivate();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return x.activeWindow() == xcb_window_t(call->winId()); }))
            << "the call window never became active";
    }
    void TearDown() override
    {
        call.reset();
        clearPosition();
        if (coordinator)
            LiveScreenFixture::TearDown();
    }
    static void clearPosition()
    {
        auto defaults = UserDefaults::open();
        defaults->remove(QLatin1String(OverlayWindowController::kPositionXKey));
        defaults->remove(QLatin1String(OverlayWindowController::kPositionYKey));
    }
    testing::AssertionResult settlesAt(const QWindow &window, const QRect &expected)
    {
        if (TestSupport::waitUntil([&] { return x.isViewable(window) && x.geometry(window) == expected; }))
            return testing::AssertionSuccess();
        const QRect g = x.geometry(window);
        return testing::AssertionFailure() << "the window is " << (x.isViewable(window) ? "viewable" : "not viewable") << " at "
                                           << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << ", WM_STATE "
                                           << x.property(xcb_window_t(window.winId()), "WM_STATE", x.atom("WM_STATE")).value(0, 99);
    }

    XServer x;
    std::unique_ptr<QQuickWindow> call;
    TestSupport::QmlSmoke smoke;
};

} // namespace

TEST_F(OverlayUnderX, FloatsAboveOnEveryDesktopWithoutTakingFocus)
{
    OverlayWindowController overlay(*coordinator, smoke.engine());
    const xcb_window_t callId = xcb_window_t(call->winId());
    startInterview();
    ASSERT_NE(overlay.panel(), nullptr);
    QQuickWindow &panel = *overlay.panel();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint centre = screen->availableGeometry().center()
                        - QPoint(OverlayWindowController::kExpandedSize.width() / 2, OverlayWindowController::kExpandedSize.height() / 2);
    ASSERT_TRUE(settlesAt(panel, QRect(centre, OverlayWindowController::kExpandedSize)));

    // Above the others and on every desktop, as the window manager sees it (this one keeps
    // "every desktop" in _NET_WM_DESKTOP and has no sticky state). It writes both after it
    // has mapped the window, so they are waited for.
    const auto onEveryDesktop = [&] {
        return x.property(xcb_window_t(panel.winId()), "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL) == QList<quint32>{0xFFFFFFFFu};
    };
    const auto floatsAbove = [&] { return x.hasState(panel, "_NET_WM_STATE_ABOVE") && onEveryDesktop(); };
    EXPECT_TRUE(TestSupport::waitUntil(floatsAbove));
    EXPECT_TRUE(x.hasState(panel, "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(onEveryDesktop());
    // Another desktop: the call goes, the panel stays.
    x.switchToDesktop(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return x.currentDesktop() == 1 && !x.isViewable(*call); }));
    EXPECT_TRUE(x.isViewable(panel));
    x.switchToDesktop(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return x.currentDesktop() == 0 && x.isViewable(*call); }));
    call->requestActivate();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return x.activeWindow() == callId; }));
    // The call keeps the focus.
    QTest::qWait(300); // a window manager that would hand it the focus does so on mapping
    EXPECT_EQ(x.activeWindow(), callId);
    EXPECT_TRUE(call->isActive());

    // Compact and back: the sizes, the top edge in place, still without the focus.
    overlay.toggleExpanded();
    EXPECT_TRUE(settlesAt(panel, QRect(centre, OverlayWindowController::kCompactSize)));
    overlay.toggleExpanded();
    EXPECT_TRUE(settlesAt(panel, QRect(centre, OverlayWindowController::kExpandedSize)));
    EXPECT_EQ(x.activeWindow(), callId);

    // Hidden and shown again by the menu command: the window manager is asked again.
    overlay.toggle();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !x.isViewable(panel); }));
    overlay.toggle();
    ASSERT_TRUE(settlesAt(panel, QRect(centre, OverlayWindowController::kExpandedSize)));
    EXPECT_TRUE(TestSupport::waitUntil(floatsAbove));
    EXPECT_TRUE(onEveryDesktop());
    EXPECT_TRUE(x.hasState(panel, "_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(x.activeWindow(), callId);

    // Hidden and shown again at once, before the window manager has seen it go (it clears
    // the states of a window it lets go when it gets to it): the panel still floats above
    // on every desktop.
    overlay.toggle();
    overlay.toggle();
    ASSERT_TRUE(settlesAt(panel, QRect(centre, OverlayWindowController::kExpandedSize)));
    EXPECT_TRUE(TestSupport::waitUntil(floatsAbove));
    EXPECT_TRUE(onEveryDesktop());
    EXPECT_TRUE(x.hasState(panel, "_NET_WM_STATE_ABOVE"));

    // The interview stops: the panel goes.
    LiveTest::RunningInterview::stop(*coordinator, &time);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !x.isViewable(panel); }));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(OverlayUnderX, ShownAgainOnlyOnceTheWindowManagerHasLetItGo)
{
    const pid_t windowManager = pid_t(qEnvironmentVariableIntValue("VELQ_TEST_WM_PID"));
    ASSERT_GT(windowManager, 0) << "overlay_under_xvfb.sh names the window manager's process";
    OverlayWindowController overlay(*coordinator, smoke.engine());
    startInterview();
    ASSERT_NE(overlay.panel(), nullptr);
    QQuickWindow &panel = *overlay.panel();
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center()
                        - QPoint(OverlayWindowController::kExpandedSize.width() / 2, OverlayWindowController::kExpandedSize.height() / 2);
    const QRect expanded(centre, OverlayWindowController::kExpandedSize);
    ASSERT_TRUE(settlesAt(panel, expanded));
    const auto floatsAbove = [&] {
        return x.hasState(panel, "_NET_WM_STATE_ABOVE")
            && x.property(xcb_window_t(panel.winId()), "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL) == QList<quint32>{0xFFFFFFFFu};
    };
    ASSERT_TRUE(TestSupport::waitUntil(floatsAbove));

    // Hidden and shown again while the window manager is busy elsewhere (here: stopped), so
    // that it has not yet seen the panel go.
    ::kill(windowManager, SIGSTOP);
    const auto resume = qScopeGuard([&] { ::kill(windowManager, SIGCONT); });
    overlay.toggle();
    overlay.toggle();
    EXPECT_TRUE(overlay.isVisible()) << "the panel counts as shown";
    EXPECT_FALSE(panel.isVisible()) << "mapped again before the window manager let it go";
    ::kill(windowManager, SIGCONT);

    // Once it has, the panel comes back at its place, above the others on every desktop.
    EXPECT_TRUE(settlesAt(panel, expanded));
    EXPECT_TRUE(TestSupport::waitUntil(floatsAbove));

    // A toggle while it waits cancels the show.
    ::kill(windowManager, SIGSTOP);
    overlay.toggle();
    overlay.toggle();
    overlay.toggle();
    EXPECT_FALSE(overlay.isVisible());
    ::kill(windowManager, SIGCONT);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return x.property(xcb_window_t(panel.winId()), "WM_STATE", x.atom("WM_STATE")).value(0) == 0; }));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(x.isViewable(panel));
    LiveTest::RunningInterview::stop(*coordinator, &time);
}

TEST_F(OverlayUnderX, ComesBackWhereItWasAfterARestart)
{
    const QRect moved(QPoint(900, 140), OverlayWindowController::kExpandedSize);
    Interview *interview = nullptr;
    {
        OverlayWindowController overlay(*coordinator, smoke.engine());
        interview = startInterview();
        ASSERT_NE(overlay.panel(), nullptr);
        QQuickWindow &panel = *overlay.panel();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return x.isViewable(panel); }));
        // The user puts it somewhere else; the place is kept at once.
        panel.setPosition(moved.topLeft());
        ASSERT_TRUE(settlesAt(panel, moved));
        EXPECT_TRUE(TestSupport::waitUntil([] { return OverlayWindowController::storedPosition() == QPoint(900, 140); }));
        LiveTest::RunningInterview::stop(*coordinator, &time);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !x.isViewable(panel); }));
    }
    // The next launch: a new controller and a new panel, at the same place.
    OverlayWindowController again(*coordinator, smoke.engine());
    LiveTest::RunningInterview::start(*coordinator, interview, context(), interviewer());
    ASSERT_NE(again.panel(), nullptr);
    EXPECT_TRUE(settlesAt(*again.panel(), moved));
    LiveTest::RunningInterview::stop(*coordinator, &time);
}

TEST_F(OverlayUnderX, TheFlagNoteTakesTypingAndThePanelGivesTheFocusBackAfterwards)
{
    OverlayWindowController overlay(*coordinator, smoke.engine());
    const xcb_window_t callId = xcb_window_t(call->winId());
    startInterview();
    ASSERT_NE(overlay.panel(), nullptr);
    QQuickWindow &panel = *overlay.panel();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return x.isViewable(panel); }));
    WindowDriver driver(&panel);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return driver.item(QStringLiteral("flagMomentButton")) != nullptr; }));
    QQuickItem *panelView = driver.item(QStringLiteral("insightsPanel"));
    ASSERT_NE(panelView, nullptr);
    auto *insights = panelView->property("panel").value<InsightsPanelModel *>();
    ASSERT_NE(insights, nullptr);
    EXPECT_EQ(x.activeWindow(), callId);

    // Where an item of the panel is on the screen, for the pointer.
    const auto onScreen = [&](const QString &name) {
        QQuickItem *i = driver.item(name);
        const QPointF centre = i ? i->mapToScene(QPointF(i->width() / 2, i->height() / 2)) : QPointF();
        return x.geometry(panel).topLeft() + centre.toPoint();
    };
    const auto clickAt = [&](QPoint p) {
        return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())})
            && xdotool({QStringLiteral("click"), QStringLiteral("1")});
    };

    // The "Flag moment" button, clicked for real: the sheet opens with its field, and the
    // field gets the keyboard.
    ASSERT_TRUE(clickAt(onScreen(QStringLiteral("flagMomentButton"))));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return insights->showFlagSheet(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return driver.item(QStringLiteral("flagNoteField")) != nullptr; }));
    ASSERT_TRUE(clickAt(onScreen(QStringLiteral("flagNoteField"))));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return x.activeWindow() == xcb_window_t(panel.winId()); }))
        << "the panel never took the keyboard for its field";
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Salary 120k")}));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return insights->flagNote() == QStringLiteral("Salary 120k"); }))
        << qPrintable(insights->flagNote());

    // Return flags the moment with the note as typed; the sheet closes.
    const qsizetype before = coordinator->insights().size();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return coordinator->insights().size() == before + 1; }));
    EXPECT_EQ(coordinator->insights().last().body, QStringLiteral("Salary 120k"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !insights->showFlagSheet(); }));

    // Back in the call, the panel takes no focus again: a click on its button leaves the
    // call active.
    call->requestActivate();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return x.activeWindow() == callId; }));
    QTest::qWait(300);
    EXPECT_EQ(x.activeWindow(), callId);
    ASSERT_TRUE(clickAt(onScreen(QStringLiteral("overlayTabBar"))));
    QTest::qWait(300);
    EXPECT_EQ(x.activeWindow(), callId) << "a click outside a text field takes no focus";
    LiveTest::RunningInterview::stop(*coordinator, &time);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !x.isViewable(panel); }));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}
