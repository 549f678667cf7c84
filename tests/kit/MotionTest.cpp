// SPDX-License-Identifier: MIT
#include "AnimationClock.h"
#include "AuroraLevel.h"
#include "AuroraPainter.h"
#include "AwaitTask.h"
#include "GeminiAurora.h"
#include "Motion.h"
#include "PulseClock.h"
#include "QmlSmoke.h"
#include "ShimmerClock.h"
#include "ShimmerPhase.h"
#include "ShimmerText.h"
#include "VirtualTime.h"

#include <QPainter>
#include <QQmlComponent>
#include <QSGRendererInterface>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>

using namespace std::chrono_literals;
using TestSupport::VirtualTime;

namespace {

/// Puts every animated item created in the test on a clock in virtual time.
class VirtualClockFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Motion::instance().setReduceMotion(false);
        AnimationClock::setShared(&clock);
    }
    void TearDown() override
    {
        AnimationClock::setShared(nullptr);
        Motion::instance().setReduceMotion(false);
    }

    /// Creates @p qml in a shown offscreen window.
    QQuickItem *show(const QByteArray &qml)
    {
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        component = std::make_unique<QQmlComponent>(&smoke.engine());
        component->setData("import QtQuick\nimport VELQ.Kit\nimport VELQ.Live\n" + qml, QUrl());
        object.reset(component->create());
        EXPECT_TRUE(object) << qPrintable(component->errorString());
        auto *item = qobject_cast<QQuickItem *>(object.get());
        if (!item)
            return nullptr;
        window.resize(400, 300);
        item->setParentItem(window.contentItem());
        window.show();
        QCoreApplication::processEvents();
        return item;
    }

    VirtualTime time{QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)};
    AnimationClock clock{time, time};
    TestSupport::QmlSmoke smoke;
    QQuickWindow window;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QObject> object;
};

/// Waits until each of @p auroras has its pictures: the one it shows still, or every key
/// picture while it moves.
bool picturesDrawn(std::initializer_list<const GeminiAurora *> auroras, bool still)
{
    const int pictures = still ? 1 : GeminiAurora::keyPictureCount;
    return TestSupport::waitUntil([&] {
        return std::all_of(auroras.begin(), auroras.end(),
                           [&](const GeminiAurora *aurora) { return aurora->framesDrawn() >= pictures && !aurora->busy(); });
    });
}

/// The largest difference of any colour channel between two premultiplied pictures of one
/// size, and where it is.
int worstDifference(const QImage &one, const QImage &other, QPoint *where = nullptr)
{
    int worst = 0;
    for (int y = 0; y < one.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(one.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(other.constScanLine(y));
        for (int x = 0; x < one.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x]))});
            if (d > worst && where)
                *where = QPoint(x, y);
            worst = std::max(worst, d);
        }
    }
    return worst;
}

} // namespace

TEST(AuroraLevel, EasesUpQuicklyAndDownSlowly)
{
    AuroraLevel level;
    level.change(1.0f, false);
    EXPECT_DOUBLE_EQ(level.display(), 0.08);
    for (int k = 0; k < 10; ++k)
        level.step();
    EXPECT_GE(level.display(), 0.92);
    EXPECT_LT(level.display(), 0.93);

    AuroraLevel falling;
    falling.change(1.0f, true);
    EXPECT_DOUBLE_EQ(falling.display(), 1.0);
    falling.change(0.04f, false);
    int steps = 0;
    while (falling.display() - 0.04 >= 0.05 && steps < 1000) {
        falling.step();
        ++steps;
    }
    EXPECT_GE(steps, 55);
    EXPECT_LE(steps, 62);
}

TEST(AuroraLevel, FloorsLowAndUnusableLevels)
{
    AuroraLevel level;
    level.change(0.01f, false);
    EXPECT_DOUBLE_EQ(level.target(), double(0.04f));
    level.change(0.5f, false);
    EXPECT_DOUBLE_EQ(level.target(), double(0.5f));
    level.change(std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_DOUBLE_EQ(level.target(), double(0.04f));
    level.change(1.7f, true);
    EXPECT_DOUBLE_EQ(level.display(), double(1.7f));
}

TEST(ShimmerPhase, SweepEndsAndDelays)
{
    // A text sweep starts with the light at the left edge…
    const double start = ShimmerPhase::text(2.5 * 1000, 2.5);
    EXPECT_NEAR(start, -0.15, 1e-9);
    const auto first = ShimmerPhase::stops(start);
    EXPECT_DOUBLE_EQ(first[0], 0.0);
    EXPECT_DOUBLE_EQ(first[1], 0.0);
    EXPECT_NEAR(first[2], 0.1, 1e-9);
    // …and ends with it at the right edge.
    const auto last = ShimmerPhase::stops(ShimmerPhase::text(2.5 * 1000 - 1e-6, 2.5));
    EXPECT_NEAR(last[0], 0.9, 1e-5);
    EXPECT_DOUBLE_EQ(last[1], 1.0);
    EXPECT_DOUBLE_EQ(last[2], 1.0);
    // Placeholders: delays 0 and 0.12 s of a 1.8 s sweep are 0.093 apart.
    const double t = 1000.5;
    EXPECT_NEAR(ShimmerPhase::placeholder(t, 1.8, 0) - ShimmerPhase::placeholder(t, 1.8, 0.12), 0.12 / 1.8 * 1.4, 1e-9);
    EXPECT_NEAR(ShimmerPhase::placeholder(200.0, 2.0, 0), -0.2, 1e-9);
    EXPECT_NEAR(ShimmerPhase::placeholder(201.999999, 2.0, 0), 1.2, 1e-5);
    // A duration that is not positive stands still instead of dividing by zero.
    EXPECT_DOUBLE_EQ(ShimmerPhase::text(10, 0), -0.15);
}

TEST(ShimmerPhase, BlockLineWidths)
{
    EXPECT_DOUBLE_EQ(ShimmerPhase::blockLineFraction(0, 1), 0.45);
    const double three[] = {1.0, 0.95, 0.45};
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(ShimmerPhase::blockLineFraction(i, 3), three[i]);
    EXPECT_DOUBLE_EQ(ShimmerPhase::blockLineFraction(8, 10), 1.0);
    EXPECT_DOUBLE_EQ(ShimmerPhase::blockLineFraction(9, 10), 0.45);
    EXPECT_DOUBLE_EQ(ShimmerPhase::blockLineFraction(7, 10), 0.78);
}

TEST_F(VirtualClockFixture, ClockTicksOnlyWhileSubscribed)
{
    int ticks = 0;
    QObject::connect(&clock, &AnimationClock::tick, [&] { ++ticks; });
    QObject a, b;
    EXPECT_FALSE(clock.isRunning());
    time.advance(1000ms);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(time.pendingSleeps(), 0);

    clock.subscribe(&a);
    clock.subscribe(&b);
    clock.subscribe(&a);
    EXPECT_EQ(clock.subscriberCount(), 2);
    EXPECT_TRUE(clock.isRunning());
    time.advance(330ms);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(time.pendingSleeps(), 1);

    clock.unsubscribe(&a);
    time.advance(33ms);
    EXPECT_EQ(ticks, 11);
    clock.unsubscribe(&b);
    EXPECT_FALSE(clock.isRunning());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return time.pendingSleeps() == 0; }));
    time.advance(1000ms);
    EXPECT_EQ(ticks, 11);
}

TEST_F(VirtualClockFixture, ClockTicksAtTheMostFrequentPaceItsSubscribersAskFor)
{
    // Items that need a tick only a few times a second let the clock sleep between them,
    // on whole multiples of their pace; an item that needs every tick brings the clock's own
    // rate back at once, not after the rest of a long wait.
    QList<qint64> ticks;
    QObject::connect(&clock, &AnimationClock::tick, [&] { ticks.append(time.monotonicMs()); });
    QObject slow, slower, fast;
    time.advance(40ms);
    clock.subscribe(&slow, 100ms);
    clock.subscribe(&slower, 250ms);
    EXPECT_EQ(clock.pace(), 100ms);
    time.advance(400ms);
    EXPECT_EQ(ticks, (QList<qint64>{100, 200, 300, 400}));

    ticks.clear();
    time.advance(10ms);
    clock.subscribe(&fast);
    EXPECT_EQ(clock.pace(), AnimationClock::kInterval);
    time.advance(99ms);
    EXPECT_EQ(ticks, (QList<qint64>{483, 516, 549}));

    // The fast one gone, the slow pace comes back from the next tick on.
    ticks.clear();
    clock.unsubscribe(&fast);
    time.advance(300ms);
    EXPECT_EQ(ticks, (QList<qint64>{582, 600, 700, 800}));
    // A subscriber's new pace replaces its old one; paces under the clock's rate are its rate.
    clock.subscribe(&slow, 500ms);
    EXPECT_EQ(clock.pace(), 250ms);
    clock.subscribe(&slower, 1ms);
    EXPECT_EQ(clock.pace(), AnimationClock::kInterval);
    EXPECT_EQ(clock.subscriberCount(), 2);
}

TEST_F(VirtualClockFixture, AuroraSmoothsOnlyLaterLevelChangesWhileOnScreen)
{
    QQuickItem *item = show("GeminiAurora { width: 200; height: 120; level: 0.03 }");
    ASSERT_NE(item, nullptr);
    auto *aurora = qobject_cast<GeminiAurora *>(item);
    ASSERT_NE(aurora, nullptr);
    EXPECT_TRUE(aurora->animating());
    // The level it was created with is never applied.
    time.advance(330ms);
    EXPECT_DOUBLE_EQ(aurora->displayLevel(), 0.08);
    EXPECT_DOUBLE_EQ(aurora->targetLevel(), 0.08);

    aurora->setLevel(1.0f);
    time.advance(330ms);
    EXPECT_GE(aurora->displayLevel(), 0.92);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return aurora->framesDrawn() > 0 && !aurora->busy(); }));
    EXPECT_FALSE(aurora->lastFrame().isNull());
    EXPECT_EQ(aurora->lastFrame().size(), QSize(200, 120)); // the window's pixels, for the grain

    // Hidden: no subscription, no steps, no frames.
    window.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(aurora->animating());
    EXPECT_EQ(clock.subscriberCount(), 0);
    const double frozen = aurora->displayLevel();
    aurora->setLevel(0.04f);
    time.advance(1000ms);
    EXPECT_DOUBLE_EQ(aurora->displayLevel(), frozen);

    // Shown again: resumes from the level it had.
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(aurora->animating());
    time.advance(33ms);
    EXPECT_LT(aurora->displayLevel(), frozen);
    EXPECT_GT(aurora->displayLevel(), 0.5);
    item->setVisible(false);
    EXPECT_FALSE(aurora->animating());
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, ReduceMotionStopsTimeAndAppliesLevelsAtOnce)
{
    Motion::instance().setReduceMotion(true);
    QQuickItem *item = show("GeminiAurora { width: 120; height: 80; renderScale: 1 }");
    auto *aurora = qobject_cast<GeminiAurora *>(item);
    ASSERT_NE(aurora, nullptr);
    EXPECT_FALSE(aurora->animating());
    EXPECT_EQ(clock.subscriberCount(), 0);
    aurora->setLevel(0.6f);
    EXPECT_DOUBLE_EQ(aurora->displayLevel(), double(0.6f));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return aurora->framesDrawn() > 0 && !aurora->busy(); }));
    const QImage first = aurora->lastFrame();
    const int drawn = aurora->framesDrawn();
    time.advance(5000ms);
    aurora->setRenderScale(0.999);
    aurora->setRenderScale(1.0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return aurora->framesDrawn() > drawn && !aurora->busy(); }));
    EXPECT_EQ(aurora->lastFrame(), first);
}

TEST_F(VirtualClockFixture, MirroredAuroraShowsWhatATransformTurningItOverShowed)
{
    // An aurora hanging from the top edge turns its pictures over once, where a transform
    // turned it over at every frame: on screen the two are the same, pixel for pixel, still
    // and moving. Its upright picture stays what it was.
    for (const bool still : {true, false}) {
        SCOPED_TRACE(still ? "still" : "moving");
        Motion::instance().setReduceMotion(still);
        QQuickItem *root = show(R"(
            Item {
                GeminiAurora { objectName: "mirrored"; y: 10; width: 180; height: 120; mirrored: true }
                GeminiAurora {
                    objectName: "turned"; x: 200; y: 10; width: 180; height: 120
                    transform: Scale { origin.y: 60; yScale: -1 }
                }
            })");
        ASSERT_NE(root, nullptr);
        auto *mirrored = root->findChild<GeminiAurora *>(QStringLiteral("mirrored"));
        auto *turned = root->findChild<GeminiAurora *>(QStringLiteral("turned"));
        ASSERT_TRUE(mirrored && turned);
        ASSERT_TRUE(picturesDrawn({mirrored, turned}, still));
        EXPECT_EQ(mirrored->lastFrame(), turned->lastFrame());
        TestSupport::drawFrames(&window, 2);
        const QImage shot = window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage left = shot.copy(0, 10, 180, 120);
        const QImage right = shot.copy(200, 10, 180, 120);
        EXPECT_EQ(left, right);
        // Not a blank window: the colours are there, and upside down they differ.
        EXPECT_NE(left, left.mirrored(false, true));
        window.hide();
        object.reset();
    }
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, AuroraAsksForItsFirstPictureOnlyAfterTheWindowShowedAFrameWithIt)
{
    // A screen that opens with an aurora draws its first frame without sharing the processor
    // with the aurora's first picture; the picture follows.
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    component = std::make_unique<QQmlComponent>(&smoke.engine());
    component->setData("import QtQuick\nimport VELQ.Kit\nGeminiAurora { width: 200; height: 120 }", QUrl());
    object.reset(component->create());
    auto *aurora = qobject_cast<GeminiAurora *>(object.get());
    ASSERT_NE(aurora, nullptr) << qPrintable(component->errorString());
    int framesShown = 0;
    bool askedBeforeFirstFrame = false;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, aurora,
        [&] {
            if (++framesShown == 1)
                askedBeforeFirstFrame = aurora->busy() || aurora->framesDrawn() > 0;
        },
        Qt::DirectConnection);
    window.resize(400, 300);
    aurora->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return aurora->framesDrawn() > 0 && !aurora->busy(); }));
    EXPECT_GE(framesShown, 1);
    EXPECT_FALSE(askedBeforeFirstFrame);
    EXPECT_EQ(aurora->lastFrame().size(), QSize(200, 120));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, AuroraWithAStartDelayDrawsItsFirstPictureOnlyOnceTheDelayIsOver)
{
    // A soft background whose screen may give way at once: nothing is drawn for it within
    // the delay after the window first showed it, and its picture comes at the first tick
    // after that.
    int framesShown = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++framesShown; });
    QQuickItem *item = show("GeminiAurora { width: 200; height: 120; startDelay: 200 }");
    auto *aurora = qobject_cast<GeminiAurora *>(item);
    ASSERT_NE(aurora, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return framesShown > 0; }));
    QCoreApplication::processEvents();
    for (auto waited = 0ms; waited < 165ms; waited += AnimationClock::kInterval) {
        time.advance(AnimationClock::kInterval);
        QCoreApplication::processEvents();
        EXPECT_FALSE(aurora->busy()) << waited.count();
        EXPECT_EQ(aurora->framesDrawn(), 0) << waited.count();
    }
    time.advance(2 * AnimationClock::kInterval);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return aurora->framesDrawn() > 0 && !aurora->busy(); }));
    EXPECT_EQ(aurora->lastFrame().size(), QSize(200, 120));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, HighlightsShowWhenTheWindowIsShownAfterItsContent)
{
    // The usual order: the content is made and placed in a window that is shown later.
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    component = std::make_unique<QQmlComponent>(&smoke.engine());
    component->setData(R"(
        import QtQuick
        import VELQ.Kit
        Column {
            readonly property bool textAnimating: text.animating
            readonly property bool auroraAnimating: aurora.animating
            ShimmerLine { objectName: "line"; lineWidth: 100; lineHeight: 8 }
            ShimmerBlock { objectName: "block"; width: 300; lines: 2 }
            ShimmerModifier { objectName: "modifier"; Text { text: "Preparing"; textFormat: Text.PlainText } }
            ShimmerText { id: text; text: "Loading…" }
            GeminiAurora { id: aurora; width: 60; height: 30 }
        })",
                       QUrl());
    object.reset(component->create());
    auto *root = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(root, nullptr) << qPrintable(component->errorString());
    window.resize(400, 300);
    root->setParentItem(window.contentItem());
    QCoreApplication::processEvents();

    QList<QQuickItem *> highlights;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("highlight"))
            highlights.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(root);
    ASSERT_EQ(highlights.size(), 4); // the line, the block's two lines and the modifier
    for (QQuickItem *highlight : highlights)
        EXPECT_FALSE(highlight->isVisible());
    EXPECT_FALSE(root->property("textAnimating").toBool());
    EXPECT_FALSE(root->property("auroraAnimating").toBool());
    EXPECT_EQ(clock.subscriberCount(), 0);

    window.show();
    QCoreApplication::processEvents();
    for (QQuickItem *highlight : highlights)
        EXPECT_TRUE(highlight->isVisible()) << qPrintable(highlight->parentItem()->objectName());
    EXPECT_TRUE(root->property("textAnimating").toBool());
    EXPECT_TRUE(root->property("auroraAnimating").toBool());

    // The highlight moves with the clock, and goes when the window does.
    auto *line = root->findChild<QQuickItem *>(QStringLiteral("line"));
    const double phase = line->property("phase").toDouble();
    time.advance(99ms);
    EXPECT_NE(line->property("phase").toDouble(), phase);
    window.hide();
    QCoreApplication::processEvents();
    for (QQuickItem *highlight : highlights)
        EXPECT_FALSE(highlight->isVisible());
    EXPECT_FALSE(root->property("textAnimating").toBool());
    EXPECT_FALSE(root->property("auroraAnimating").toBool());
    EXPECT_EQ(clock.subscriberCount(), 0);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, ShimmersMoveInStepAndStandStillUnderReduceMotion)
{
    QQuickItem *root = show(R"(
        Column {
            ShimmerText { objectName: "a"; text: "Loading…"; duration: 2.0 }
            ShimmerText { objectName: "b"; text: "Загрузка…"; duration: 2.0 }
            ShimmerLine { objectName: "line"; lineWidth: 100; lineHeight: 8 }
            ShimmerBlock { objectName: "block"; width: 300; lines: 4 }
        })");
    ASSERT_NE(root, nullptr);
    auto *a = root->findChild<ShimmerText *>(QStringLiteral("a"));
    auto *b = root->findChild<ShimmerText *>(QStringLiteral("b"));
    auto *line = root->findChild<QQuickItem *>(QStringLiteral("line"));
    auto *block = root->findChild<QQuickItem *>(QStringLiteral("block"));
    ASSERT_TRUE(a && b && line && block);
    EXPECT_TRUE(a->animating());
    const double before = a->phase();
    time.advance(500ms);
    EXPECT_NEAR(a->phase() - before, 0.5 / 2.0 * 1.3, 0.03);
    EXPECT_DOUBLE_EQ(a->phase(), b->phase());
    EXPECT_DOUBLE_EQ(line->property("radius").toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(block->height(), 88.0);
    QList<double> widths;
    for (QQuickItem *bar : block->childItems().at(0)->childItems()) {
        if (bar->property("lineHeight").isValid())
            widths.append(bar->width());
    }
    EXPECT_EQ(widths, (QList<double>{300, 285, 300, 135}));
    const double linePhase = line->property("phase").toDouble();
    time.advance(99ms);
    EXPECT_NE(line->property("phase").toDouble(), linePhase);

    Motion::instance().setReduceMotion(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(a->animating());
    EXPECT_EQ(clock.subscriberCount(), 0);
    EXPECT_DOUBLE_EQ(line->opacity(), 0.6);
    const double still = line->property("phase").toDouble();
    time.advance(700ms);
    EXPECT_DOUBLE_EQ(line->property("phase").toDouble(), still);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, MotionStopsInsideALayerHiddenByOpacityAndComesBackWithIt)
{
    // Two tabs over each other, the one not chosen at opacity 0, as the live view keeps them;
    // the text sits a few items deep in it.
    QQuickItem *root = show(R"(
        Item {
            property alias tabOpacity: tab.opacity
            property alias boxParent: box.parent
            Item { objectName: "otherTab"; id: other; anchors.fill: parent }
            Item {
                id: tab
                anchors.fill: parent
                Column {
                    Item {
                        id: box
                        width: 200; height: 40
                        ShimmerText { objectName: "shimmer"; text: "Analyzing…"; duration: 2.5 }
                        GradientText { objectName: "gradient"; y: 20; width: 200; text: "Ask about the team"; animate: true }
                    }
                }
            }
        })");
    ASSERT_NE(root, nullptr);
    auto *shimmer = root->findChild<ShimmerText *>(QStringLiteral("shimmer"));
    auto *gradient = root->findChild<QQuickItem *>(QStringLiteral("gradient"));
    auto *other = root->findChild<QQuickItem *>(QStringLiteral("otherTab"));
    ASSERT_TRUE(shimmer && gradient && other);
    const auto moving = [&] { return shimmer->animating() || gradient->property("moving").toBool(); };
    ASSERT_TRUE(shimmer->animating());
    ASSERT_TRUE(gradient->property("moving").toBool());

    root->setProperty("tabOpacity", 0.0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shimmer->animating());
    EXPECT_FALSE(gradient->property("moving").toBool());
    EXPECT_EQ(clock.subscriberCount(), 0);
    const double phase = shimmer->phase();
    time.advance(700ms);
    EXPECT_DOUBLE_EQ(shimmer->phase(), phase);

    // Shown again, both move again.
    root->setProperty("tabOpacity", 1.0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shimmer->animating());
    EXPECT_TRUE(gradient->property("moving").toBool());

    // Moved into the other layer, which is then hidden, they stop; the old layer no longer
    // counts.
    root->setProperty("boxParent", QVariant::fromValue(other));
    other->setOpacity(0.0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(moving());
    root->setProperty("tabOpacity", 0.0);
    root->setProperty("tabOpacity", 1.0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(moving());
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, AuroraDrawsNoMoreFramesThanItsFrameRate)
{
    // A soft background shown a few times a second while the clock ticks thirty times: the
    // level still eases at every tick, but the window repaints only at the capped rate.
    // Without a cap every tick shows a frame. Moving draws nothing: the key pictures are made
    // once, and no frame blurs anything.
    QQuickItem *root = show(R"(
        Column {
            GeminiAurora { objectName: "capped"; width: 120; height: 40; frameRate: 4 }
            GeminiAurora { objectName: "free"; width: 120; height: 40 }
        })");
    ASSERT_NE(root, nullptr);
    auto *capped = root->findChild<GeminiAurora *>(QStringLiteral("capped"));
    auto *free = root->findChild<GeminiAurora *>(QStringLiteral("free"));
    ASSERT_TRUE(capped && free);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QCoreApplication::processEvents();
        return capped->framesDrawn() > 0 && free->framesDrawn() > 0 && !capped->busy() && !free->busy();
    }));
    EXPECT_TRUE(capped->animating());
    EXPECT_EQ(capped->framesDrawn(), GeminiAurora::keyPictureCount);
    EXPECT_EQ(free->framesDrawn(), GeminiAurora::keyPictureCount);
    capped->setLevel(1.0f);
    const int cappedBefore = capped->framesShown();
    const int freeBefore = free->framesShown();
    const double levelBefore = capped->displayLevel();
    int levelSteps = 0;
    QObject::connect(capped, &GeminiAurora::displayLevelChanged, capped, [&] { ++levelSteps; });
    // Two seconds, one tick at a time.
    for (int tick = 0; tick < 60; ++tick) {
        time.advance(AnimationClock::kInterval);
        QCoreApplication::processEvents();
    }
    const int cappedFrames = capped->framesShown() - cappedBefore;
    EXPECT_GE(cappedFrames, 7);
    EXPECT_LE(cappedFrames, 9);
    EXPECT_GE(free->framesShown() - freeBefore, 58);
    EXPECT_GE(levelSteps, 60);
    EXPECT_GT(capped->displayLevel(), levelBefore);
    EXPECT_EQ(capped->framesDrawn(), GeminiAurora::keyPictureCount);
    EXPECT_EQ(free->framesDrawn(), GeminiAurora::keyPictureCount);
    EXPECT_FALSE(capped->busy());

    // A new size is a new set of pictures, made once.
    capped->setWidth(150);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        time.advance(AnimationClock::kInterval);
        return capped->framesDrawn() == 2 * GeminiAurora::keyPictureCount && !capped->busy();
    }));
    EXPECT_EQ(capped->lastFrame().size(), QSize(150, 40));
    for (int tick = 0; tick < 30; ++tick) {
        time.advance(AnimationClock::kInterval);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(capped->framesDrawn(), 2 * GeminiAurora::keyPictureCount);

    // Rates that mean nothing fall back to every tick.
    capped->setFrameRate(-3);
    EXPECT_EQ(capped->frameRate(), 0.0);
    capped->setFrameRate(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(capped->frameRate(), 0.0);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, MovingAuroraShowsTheRowsItsPicturesShareOnceAndLooksTheSame)
{
    // A soft aurora's pictures share their top rows (the grain's veil, where the curtains
    // never reach): those are drawn once from the first picture while the rows below
    // cross-fade. On screen nothing shows of it: halfway between two pictures the window is
    // what both drawn whole at half opacity make, with no seam where the parts meet. At rest,
    // the aurora asks the clock for a tick only for each of its frames.
    QQuickItem *item = show("GeminiAurora { width: 300; height: 240; extraBlur: 12; frameRate: 10 }");
    auto *aurora = qobject_cast<GeminiAurora *>(item);
    ASSERT_NE(aurora, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return aurora->framesDrawn() == GeminiAurora::keyPictureCount && !aurora->busy(); }));
    const QList<QImage> textures = aurora->textures();
    ASSERT_EQ(textures.size(), GeminiAurora::keyPictureCount);
    const int rows = textures.constFirst().height();
    EXPECT_GT(aurora->stillRows(), rows / 5);
    EXPECT_LT(aurora->stillRows(), rows);
    EXPECT_EQ(clock.pace(), 100ms);

    // Half of one key spacing of aurora time later: the first two pictures, half and half.
    const int shown = aurora->framesShown();
    time.advance(std::chrono::milliseconds(qint64(GeminiAurora::keySpacing / 2 / 0.75 * 1000)));
    QCoreApplication::processEvents();
    EXPECT_GT(aurora->framesShown(), shown);
    TestSupport::drawFrames(&window, 2);
    const QImage shot = window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied).copy(0, 0, 300, 240);
    const auto composed = [&](double firstOpacity, double secondOpacity) {
        QImage image(shot.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(window.color());
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(firstOpacity);
        painter.drawImage(QRectF(0, 0, 300, 240), textures.at(0));
        painter.setOpacity(secondOpacity);
        painter.drawImage(QRectF(0, 0, 300, 240), textures.at(1));
        return image;
    };
    // The software renderer draws the pictures pixel for pixel; other renderers scale them
    // up themselves, a little differently from the painter.
    const int tolerance = window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? 1 : 4;
    QPoint where;
    EXPECT_LE(worstDifference(shot, composed(0.5, 0.5), &where), tolerance) << "at " << where.x() << "," << where.y();
    // Not the first picture alone.
    EXPECT_GT(worstDifference(shot, composed(1.0, 0.0)), 4 * tolerance);

    // A new level eases at every tick again.
    aurora->setLevel(0.9f);
    EXPECT_EQ(clock.pace(), AnimationClock::kInterval);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, AuroraOverItsBackdropLooksAsOverThatColourAndCrossFadesWhole)
{
    // Over a plain backdrop an aurora's pictures are made opaque, the backdrop with the
    // aurora over it at its strength. At rest the window shows what the translucent aurora
    // over that colour shows; halfway between two key pictures, exactly their cross-fade.
    const char *backdrop = "#f2eee8";
    for (const bool still : {true, false}) {
        SCOPED_TRACE(still ? "still" : "moving");
        Motion::instance().setReduceMotion(still);
        QQuickItem *root = show(QStringLiteral(R"(
            Rectangle {
                width: 400; height: 300; color: "%1"
                GeminiAurora { objectName: "translucent"; y: 10; width: 180; height: 120; extraBlur: 4; strength: 0.7 }
                GeminiAurora {
                    objectName: "opaque"; x: 200; y: 10; width: 180; height: 120; extraBlur: 4; strength: 0.7
                    backdrop: "%1"
                }
            })").arg(QLatin1String(backdrop)).toUtf8());
        ASSERT_NE(root, nullptr);
        auto *translucent = root->findChild<GeminiAurora *>(QStringLiteral("translucent"));
        auto *opaque = root->findChild<GeminiAurora *>(QStringLiteral("opaque"));
        ASSERT_TRUE(translucent && opaque);
        ASSERT_TRUE(picturesDrawn({translucent, opaque}, still));
        const QList<QImage> textures = opaque->textures();
        ASSERT_EQ(textures.size(), still ? 1 : GeminiAurora::keyPictureCount);
        for (const QImage &texture : textures)
            EXPECT_FALSE(texture.hasAlphaChannel());
        const int tolerance = window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? 2 : 4;
        if (still) {
            TestSupport::drawFrames(&window, 2);
            const QImage shot = window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QImage left = shot.copy(0, 10, 180, 120);
            const QImage right = shot.copy(200, 10, 180, 120);
            QPoint where;
            EXPECT_LE(worstDifference(left, right, &where), tolerance) << "at " << where.x() << "," << where.y();
            QImage plain(left.size(), left.format());
            plain.fill(QColor(QLatin1String(backdrop)));
            EXPECT_GT(worstDifference(left, plain), 10 * tolerance);
        } else {
            // Half a key spacing of aurora time on: the first two pictures, half and half.
            time.advance(std::chrono::milliseconds(qint64(GeminiAurora::keySpacing / 2 / 0.75 * 1000)));
            QCoreApplication::processEvents();
            TestSupport::drawFrames(&window, 2);
            const QImage right =
                window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied).copy(200, 10, 180, 120);
            const auto crossFade = [&](double mix) {
                QImage image(right.size(), QImage::Format_ARGB32_Premultiplied);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRectF(0, 0, 180, 120), textures.at(0));
                painter.setOpacity(mix);
                painter.drawImage(QRectF(0, 0, 180, 120), textures.at(1));
                return image;
            };
            QPoint where;
            EXPECT_LE(worstDifference(right, crossFade(0.5), &where), tolerance) << "at " << where.x() << "," << where.y();
            EXPECT_GT(worstDifference(right, crossFade(0.0)), 4 * tolerance);
        }
        window.hide();
        object.reset();
    }
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, AuroraAtRestIsTheStillPictureAndMotionStartsThere)
{
    // What the user sees does not change with the way it is drawn: the first key picture is
    // the aurora drawn whole at its rest, as reduced motion shows it, and as one frame of the
    // painter draws it.
    QQuickItem *item = show("GeminiAurora { width: 160; height: 90; extraBlur: 4; bottomFade: 20 }");
    auto *aurora = qobject_cast<GeminiAurora *>(item);
    ASSERT_NE(aurora, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return aurora->framesDrawn() == GeminiAurora::keyPictureCount && !aurora->busy(); }));
    const QImage moving = aurora->lastFrame();

    AuroraPainter::Frame frame;
    frame.size = QSizeF(160, 90);
    frame.level = AuroraLevel::kInitial;
    frame.scale = 1.0 / 3.0;
    frame.pixelScale = 1.0 / 3.0;
    frame.extraBlur = 4;
    frame.bottomFade = 20;
    EXPECT_EQ(moving, AuroraPainter::render(AuroraPainter::Fields::shared(), frame));

    Motion::instance().setReduceMotion(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return aurora->framesDrawn() == GeminiAurora::keyPictureCount + 1 && !aurora->busy();
    }));
    EXPECT_EQ(aurora->lastFrame(), moving);
    // Still: the clock does not move it, and a new level is not drawn either.
    aurora->setLevel(0.9f);
    time.advance(2000ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(aurora->framesDrawn(), GeminiAurora::keyPictureCount + 1);
    EXPECT_EQ(clock.subscriberCount(), 0);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(VirtualClockFixture, AuroraInAHiddenTabNeitherDrawsNorMoves)
{
    QQuickItem *root = show(R"(
        Item {
            property real tabOpacity: 1
            width: 200; height: 100
            Item {
                anchors.fill: parent
                opacity: parent.tabOpacity
                GeminiAurora { objectName: "aurora"; anchors.fill: parent; frameRate: 10 }
            }
        })");
    ASSERT_NE(root, nullptr);
    auto *aurora = root->findChild<GeminiAurora *>(QStringLiteral("aurora"));
    ASSERT_NE(aurora, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return aurora->framesDrawn() == GeminiAurora::keyPictureCount && !aurora->busy(); }));
    root->setProperty("tabOpacity", 0.0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(aurora->animating());
    const int shown = aurora->framesShown();
    // Resized while hidden: nothing is drawn until it shows again.
    root->setWidth(260);
    for (int tick = 0; tick < 30; ++tick) {
        time.advance(AnimationClock::kInterval);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(aurora->framesShown(), shown);
    EXPECT_EQ(aurora->framesDrawn(), GeminiAurora::keyPictureCount);
    root->setProperty("tabOpacity", 1.0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(aurora->animating());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        time.advance(AnimationClock::kInterval);
        return aurora->framesDrawn() == 2 * GeminiAurora::keyPictureCount && !aurora->busy();
    }));
    EXPECT_EQ(aurora->lastFrame().width(), 260);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST(GeminiAuroraMotion, CrossFadesKeyPicturesInALoopAndFollowsTheLevel)
{
    const int n = GeminiAurora::keyPictureCount;
    const double spacing = GeminiAurora::keySpacing;
    const struct
    {
        double time;
        int first, second;
        double mix;
    } cases[] = {
        {0, 0, 1, 0},
        {spacing * 0.25, 0, 1, 0.25},
        {spacing * 1.5, 1, 2, 0.5},
        {spacing * (n - 0.5), n - 1, 0, 0.5}, // the last fades back into the first
        {spacing * n, 0, 1, 0},               // one loop later
        {-spacing * 0.5, n - 1, 0, 0.5},
    };
    for (const auto &c : cases) {
        const GeminiAurora::Blend b = GeminiAurora::blendAt(c.time, n);
        EXPECT_EQ(b.first, c.first) << c.time;
        EXPECT_EQ(b.second, c.second) << c.time;
        EXPECT_NEAR(b.mix, c.mix, 1e-6) << c.time;
    }
    // No jump anywhere: just before a key picture the mix is all but the next one.
    const GeminiAurora::Blend before = GeminiAurora::blendAt(spacing * 3 - 1e-4, n);
    EXPECT_EQ(before.second, 3);
    EXPECT_NEAR(before.mix, 1.0, 1e-3);
    // One picture, or a time that means nothing: the first picture alone.
    EXPECT_EQ(GeminiAurora::blendAt(7.0, 1).mix, 0.0);
    EXPECT_EQ(GeminiAurora::blendAt(std::numeric_limits<double>::quiet_NaN(), n).first, 0);

    // The opacities the pictures are shown at: translucent ones each at its share; opaque
    // ones, drawn in their order, the earlier whole and the later over it at its share
    // (across the loop's end, the first picture is the earlier one).
    const struct
    {
        GeminiAurora::Blend blend;
        bool opaque;
        QList<double> opacities;
    } shown[] = {
        {{1, 2, 0.25}, false, {0, 0.75, 0.25, 0, 0}},
        {{1, 2, 0.25}, true, {0, 1, 0.25, 0, 0}},
        {{n - 1, 0, 0.25}, true, {1, 0, 0, 0, 0.75}},
        {{n - 1, 0, 0.25}, false, {0.25, 0, 0, 0, 0.75}},
        {{0, 0, 0}, true, {1, 0, 0, 0, 0}},
        {{n, 0, 0.5}, true, {0, 0, 0, 0, 0}}, // no such picture: none shown
    };
    for (const auto &c : shown)
        EXPECT_EQ(GeminiAurora::opacitiesFor(c.blend, n, c.opaque), c.opacities)
            << c.blend.first << "→" << c.blend.second << (c.opaque ? " opaque" : " translucent");

    // Louder: taller curtains, up to the painter's 0.8 of the height from 0.52 at silence;
    // their colour fades when quieter than the pictures, never shows more than all of it.
    EXPECT_DOUBLE_EQ(GeminiAurora::stretchFor(0.08, 0.08), 1.0);
    EXPECT_NEAR(GeminiAurora::stretchFor(1.0, 0.0), 0.8 / 0.52, 1e-12);
    EXPECT_LT(GeminiAurora::stretchFor(0.04, 0.3), 1.0);
    EXPECT_DOUBLE_EQ(GeminiAurora::fadeFor(1.0, 0.08), 1.0);
    EXPECT_NEAR(GeminiAurora::fadeFor(0.0, 1.0), 0.3 / 0.8, 1e-12);
}

TEST(PulseClock, SwingsUpToTheMiddleOfItsCycleAndBackEased)
{
    const struct
    {
        double phase, swing;
    } cases[] = {{0, 0}, {0.125, 0.125}, {0.25, 0.5}, {0.375, 0.875}, {0.5, 1},
                 {0.75, 0.5}, {1, 0}, {1.25, 0.5}, {-0.25, 0.5}};
    for (const auto &c : cases)
        EXPECT_NEAR(PulseClock::swingAt(c.phase), c.swing, 1e-9) << c.phase;
    EXPECT_EQ(PulseClock::swingAt(std::numeric_limits<double>::infinity()), 0.0);
}

TEST_F(VirtualClockFixture, PulseMovesAtItsFrameRateAndRestsUnderReduceMotion)
{
    QQuickItem *item = show("PulseClock { period: 2; frameRate: 15 }");
    auto *pulse = qobject_cast<PulseClock *>(item);
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->animating());
    EXPECT_EQ(pulse->phase(), 0.0);
    int moves = 0;
    QObject::connect(pulse, &PulseClock::phaseChanged, pulse, [&] { ++moves; });
    time.advance(1000ms);
    // Half a cycle: the pulse is at its peak, after about fifteen moves, not thirty.
    EXPECT_NEAR(pulse->phase(), 0.5, 0.04);
    EXPECT_NEAR(pulse->swing(), 1.0, 0.02);
    EXPECT_GE(moves, 13);
    EXPECT_LE(moves, 16);

    // Reduced motion: back at rest, off the clock, still.
    Motion::instance().setReduceMotion(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pulse->animating());
    EXPECT_EQ(clock.subscriberCount(), 0);
    EXPECT_EQ(pulse->swing(), 0.0);
    moves = 0;
    time.advance(1000ms);
    EXPECT_EQ(moves, 0);

    // Hidden, the same.
    Motion::instance().setReduceMotion(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pulse->animating());
    item->setVisible(false);
    EXPECT_FALSE(pulse->animating());
    EXPECT_EQ(pulse->phase(), 0.0);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}
