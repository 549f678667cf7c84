// SPDX-License-Identifier: MIT
// A tween on the interface's clock looks as the window's own animation of the same curve or
// spring does, while drawing at most the clock's thirty frames a second; it leaves the
// bindings on its property in place, and ends at once when taken off screen.
#include "AnimationClock.h"
#include "ClockTween.h"
#include "Motion.h"
#include "QmlSmoke.h"
#include "VirtualAnimationDriver.h"
#include "VirtualTime.h"

#include <QQmlComponent>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace std::chrono_literals;
using TestSupport::VirtualTime;

namespace {

class ClockTweenOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Motion::instance().setReduceMotion(false);
        AnimationClock::setShared(&clock);
        driver.install();
    }
    void TearDown() override
    {
        driver.uninstall();
        AnimationClock::setShared(nullptr);
    }

    QQuickItem *show(const QByteArray &qml)
    {
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        component = std::make_unique<QQmlComponent>(&smoke.engine());
        component->setData("import QtQuick\nimport VELQ.Kit\n" + qml, QUrl());
        object.reset(component->create());
        EXPECT_TRUE(object) << qPrintable(component->errorString());
        auto *item = qobject_cast<QQuickItem *>(object.get());
        if (!item)
            return nullptr;
        window.resize(300, 200);
        item->setParentItem(window.contentItem());
        window.show();
        QCoreApplication::processEvents();
        return item;
    }
    /// Moves virtual time on by @p ms in steps of a 60 Hz display, the window's animations
    /// and the clock's ticks with it.
    void play(int ms)
    {
        for (int t = 0; t < ms; t += 16) {
            time.advance(16ms);
            driver.advance();
            QCoreApplication::processEvents();
        }
    }
    QQuickItem *child(QQuickItem *root, const char *name) { return root->findChild<QQuickItem *>(QLatin1String(name)); }

    VirtualTime time{QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)};
    AnimationClock clock{time, time};
    TestSupport::VirtualAnimationDriver driver{time};
    TestSupport::QmlSmoke smoke;
    QQuickWindow window;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QObject> object;
};

} // namespace

struct TweenCase
{
    const char *name;
    const char *property;
    QByteArray animation;
    QByteArray tween;
};

class ClockTweenAgainstTheWindow : public ClockTweenOnScreen, public ::testing::WithParamInterface<TweenCase>
{
};

// The window's animation on one square, the tween on another, started together (at the
// start of virtual time, where the window's animations count from): at every tick of the
// clock the tween shows what the animation shows, and it writes at most once per tick.
TEST_P(ClockTweenAgainstTheWindow, LooksAsTheWindowsOwnAnimationAtTheClocksPace)
{
    const TweenCase &c = GetParam();
    const char *property = c.property;
    QQuickItem *root = show("Item {\n Rectangle { objectName: \"reference\"; width: 20; height: 20\n " + c.animation
                            + " }\n Rectangle { id: tweened; objectName: \"tweened\"; width: 20; height: 20 }\n " + c.tween + "\n}");
    ASSERT_NE(root, nullptr);
    QQuickItem *reference = child(root, "reference");
    QQuickItem *tweened = child(root, "tweened");
    auto *tween = root->findChild<ClockTween *>();
    ASSERT_TRUE(reference && tweened && tween);
    int ticks = 0;
    int writes = 0;
    qreal widest = 0;
    qreal last = tweened->property(property).toReal();
    QObject::connect(&clock, &AnimationClock::tick, tweened, [&] {
        ++ticks;
        const qreal value = tweened->property(property).toReal();
        writes += value != last ? 1 : 0;
        last = value;
        widest = std::max(widest, std::abs(value - reference->property(property).toReal()));
    });
    bool finished = false;
    QObject::connect(tween, &ClockTween::finished, tweened, [&] { finished = true; });
    for (int k = 0; k < 150 && !finished; ++k)
        play(16);
    EXPECT_TRUE(finished);
    EXPECT_DOUBLE_EQ(tweened->property(property).toReal(), 1.0);
    // The clock ticks at its own moments, up to a millisecond or two from the display's.
    EXPECT_LE(widest, 0.02) << "the tween shows what the window's animation shows";
    EXPECT_LE(writes, ticks) << "no more than a frame per tick of the clock";
    EXPECT_GE(writes, 5) << "it moves, in steps";
    play(100);
    EXPECT_FALSE(clock.isRunning()) << "a finished tween asks for no frames";
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(
    Curves, ClockTweenAgainstTheWindow,
    ::testing::Values(
        TweenCase{"eased", "opacity", "NumberAnimation on opacity { from: 0; to: 1; duration: 400; easing.type: Easing.OutCubic }",
                  "ClockTween { target: tweened; property: \"opacity\"; from: 0; to: 1; duration: 400; easing: Easing.OutCubic; running: true }"},
        TweenCase{"spring", "scale", "SpringAnimation on scale { from: 0.5; to: 1; spring: 4; damping: 0.8; epsilon: 0.01 }",
                  "ClockTween { target: tweened; property: \"scale\"; from: 0.5; to: 1; spring: 4; damping: 0.8; epsilon: 0.01; running: true }"}),
    [](const ::testing::TestParamInfo<TweenCase> &info) { return std::string(info.param.name); });

TEST_F(ClockTweenOnScreen, KeepsTheBindingOnItsPropertyAndEndsAtOnceOffScreen)
{
    QQuickItem *root = show(R"(Item {
        property bool shown: true
        Rectangle { id: badge; objectName: "badge"; width: 20; height: 20; opacity: parent.shown ? 1 : 0 }
        ClockTween { objectName: "tween"; target: badge; property: "opacity"; from: 0; to: 1; duration: 300; running: true }
    })");
    ASSERT_NE(root, nullptr);
    QQuickItem *badge = child(root, "badge");
    auto *tween = root->findChild<ClockTween *>();
    ASSERT_TRUE(badge && tween);
    play(100);
    EXPECT_GT(badge->opacity(), 0.0);
    EXPECT_LT(badge->opacity(), 1.0);
    play(300);
    EXPECT_DOUBLE_EQ(badge->opacity(), 1.0);
    root->setProperty("shown", false);
    EXPECT_DOUBLE_EQ(badge->opacity(), 0.0) << "the binding still has the last word";

    // Taken off screen while playing: it ends at once where it would have.
    root->setProperty("shown", true);
    tween->setRunning(false);
    tween->setTo(0.25);
    tween->setRunning(true);
    play(50);
    ASSERT_GT(badge->opacity(), 0.0);
    ASSERT_LT(badge->opacity(), 0.25);
    window.hide();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(badge->opacity(), 0.25);
    EXPECT_FALSE(clock.isRunning());
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}
