// SPDX-License-Identifier: MIT
// Gradient text on screen: keywords painted with the gradient and the rest plain, markup
// shown as typed, and frames asked of the animation clock only while the gradient may move.
#include "ReasoningFixture.h"

#include "GradientPalette.h"
#include "GradientText.h"
#include "Theme.h"
#include "QmlSmoke.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QQmlComponent>
#include <QQuickWindow>

#include <functional>
#include <memory>

using namespace ReasoningTest;

namespace {

class GradientTextOnScreen : public VirtualClock
{
protected:
    GradientText *show(const QByteArray &qml)
    {
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        component = std::make_unique<QQmlComponent>(&smoke.engine());
        component->setData("import QtQuick\nimport VELQ.Kit\nimport VELQ.Live\n" + qml, QUrl());
        object.reset(component->create());
        EXPECT_TRUE(object) << qPrintable(component->errorString());
        auto *item = qobject_cast<GradientText *>(object.get());
        if (!item)
            return nullptr;
        window.resize(420, 80);
        window.setColor(Qt::white);
        item->setParentItem(window.contentItem());
        window.show();
        QCoreApplication::processEvents();
        return item;
    }
    /// Whether any pixel of @p image in columns [from, to) is clearly coloured (not grey).
    static bool coloured(const QImage &image, int from, int to)
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = std::max(0, from); x < std::min(image.width(), to); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.hsvSaturation() > 60 && c.value() > 80)
                    return true;
            }
        }
        return false;
    }

    TestSupport::QmlSmoke smoke;
    QQuickWindow window;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QObject> object;
};

} // namespace

TEST_F(GradientTextOnScreen, KeywordsTakeTheGradientAndMarkupStaysText)
{
    GradientText *text = show(R"(GradientText {
        text: "<b>Budget</b> and budget"
        keywords: ["budget"]
        highlightKeywords: true
        plainColor: "black"
        animate: false
        font.pixelSize: 20
        wrap: false
    })");
    ASSERT_NE(text, nullptr);
    const QList<KeywordRuns::Run> expected{{0, 3, false}, {3, 6, true}, {9, 9, false}, {18, 6, true}};
    EXPECT_EQ(text->runs(), expected);
    const QImage frame = window.grabWindow();
    const QFontMetricsF metrics(text->font());
    const int markupEnd = int(metrics.horizontalAdvance(QStringLiteral("<b>")));
    const int keywordEnd = int(metrics.horizontalAdvance(QStringLiteral("<b>Budget")));
    const int plainEnd = int(metrics.horizontalAdvance(QStringLiteral("<b>Budget</b> and ")));
    EXPECT_FALSE(coloured(frame, 0, markupEnd - 1)) << "the markup is drawn as plain text";
    EXPECT_TRUE(coloured(frame, markupEnd + 1, keywordEnd - 1)) << "the keyword is painted with the gradient";
    EXPECT_FALSE(coloured(frame, keywordEnd + 1, plainEnd - 1)) << "the text between keywords stays plain";
    EXPECT_TRUE(coloured(frame, plainEnd + 1, int(text->width())));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(GradientTextOnScreen, MovesAtMostThirtyTimesASecondAndOnlyWhileItMay)
{
    GradientText *text = show(R"(GradientText { text: "Ask about the migration"; wrap: false })");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->moving());
    ASSERT_TRUE(clock.isRunning());
    int frames = 0;
    QObject::connect(&clock, &AnimationClock::tick, text, [&frames] { ++frames; });
    time.advance(1000ms);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 30);

    // Still under reduce motion, when hidden, and when it is told not to move; moving
    // again as soon as none of these holds.
    struct Case
    {
        const char *what;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"reduce motion", [](bool on) { Motion::instance().setReduceMotion(on); }},
        {"hidden", [text](bool on) { text->setVisible(!on); }},
        {"animation off", [text](bool on) { text->setAnimate(!on); }},
    };
    for (const Case &c : cases) {
        c.set(true);
        EXPECT_FALSE(text->moving()) << c.what;
        EXPECT_FALSE(clock.isRunning()) << c.what;
        frames = 0;
        time.advance(1000ms);
        EXPECT_EQ(frames, 0) << c.what;
        c.set(false);
        EXPECT_TRUE(text->moving()) << c.what;
    }
    text->setVisible(false);
    EXPECT_EQ(time.pendingSleeps(), 0);
}

// A text nobody sees leaves its picture as it was (lists hold hundreds of hidden ones), and
// paints what it holds by then as soon as it is shown, whichever way it was hidden.
TEST_F(GradientTextOnScreen, AHiddenTextPaintsWhatItHoldsOnceShown)
{
    GradientText *text = show(R"(GradientText {
        text: "a plain line"
        keywords: ["budget"]
        highlightKeywords: true
        plainColor: "black"
        animate: false
        font.pixelSize: 20
        wrap: false
    })");
    ASSERT_NE(text, nullptr);
    const struct
    {
        const char *how;
        std::function<void(bool)> hide;
    } ways[] = {
        {"not visible", [text](bool hidden) { text->setVisible(!hidden); }},
        {"at no opacity", [text](bool hidden) { text->setOpacity(hidden ? 0.0 : 1.0); }},
    };
    int round = 0;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        text->setText(QStringLiteral("a plain line %1").arg(round));
        EXPECT_FALSE(coloured(window.grabWindow(), 0, 420));
        way.hide(true);
        window.grabWindow();
        // Changed while hidden: a keyword comes in, and the text is shown again.
        text->setText(QStringLiteral("the budget %1").arg(round++));
        window.grabWindow();
        way.hide(false);
        EXPECT_TRUE(coloured(window.grabWindow(), 0, 420)) << "the keyword shows in its gradient";
    }
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

// A still text listens to nothing above it (lists move hundreds of them); once it moves it
// follows the opacity of every item above it, also of those it was moved under while still.
TEST_F(GradientTextOnScreen, FollowsTheItemsAboveItAlsoAfterMovingWhileStill)
{
    GradientText *text = show(R"(GradientText { text: "Ask about the migration"; wrap: false; animate: false })");
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(text->moving());
    auto outer = std::make_unique<QQuickItem>();
    auto inner = std::make_unique<QQuickItem>();
    auto faded = std::make_unique<QQuickItem>();
    outer->setParentItem(window.contentItem());
    inner->setParentItem(outer.get());
    text->setParentItem(inner.get());
    text->setAnimate(true);
    EXPECT_TRUE(text->moving());
    for (QQuickItem *level : {inner.get(), outer.get()}) {
        level->setOpacity(0);
        EXPECT_FALSE(text->moving()) << "under a transparent item";
        level->setOpacity(1);
        EXPECT_TRUE(text->moving());
    }
    // The chain above changes while it moves: it follows the new one.
    faded->setParentItem(window.contentItem());
    faded->setOpacity(0);
    outer->setParentItem(faded.get());
    EXPECT_FALSE(text->moving()) << "moved under a transparent item";
    faded->setOpacity(1);
    EXPECT_TRUE(text->moving());
    // Still again, then moved and made to move: the items above it now are the ones that count.
    text->setAnimate(false);
    text->setParentItem(window.contentItem());
    outer->setOpacity(0);
    text->setAnimate(true);
    EXPECT_TRUE(text->moving()) << "the item it left no longer counts";
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

// The text is measured once, at the width it is shown at: its implicit width stays its
// unwrapped width and its height that of its wrapped lines, also when the width changes.
TEST_F(GradientTextOnScreen, ItsSizeIsThatOfItsLinesAtItsWidth)
{
    GradientText *text = show(R"(GradientText {
        width: 150
        text: "The candidate says the team had twelve engineers;\nthe résumé says eight.\n\nShort"
        keywords: ["twelve"]
        highlightKeywords: true
        animate: false
        font.pixelSize: 15
    })");
    ASSERT_NE(text, nullptr);
    // The same text laid out the plain way: unwrapped for the width, wrapped for the height.
    const auto measure = [text](qreal width) {
        QString shown = text->text();
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(shown, text->font());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        qreal widest = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width < 0 ? 1.0e6 : width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        return QSizeF(widest, y);
    };
    const QSizeF unwrapped = measure(-1);
    for (const qreal width : {150.0, 90.0, 600.0, 150.0}) {
        SCOPED_TRACE(width);
        text->setWidth(width);
        EXPECT_NEAR(text->implicitWidth(), std::ceil(unwrapped.width()), 1.0);
        EXPECT_EQ(text->implicitHeight(), std::ceil(measure(width).height()));
    }
    EXPECT_GT(measure(90).height(), unwrapped.height()) << "the narrow width wraps";
    text->setWrap(false);
    EXPECT_EQ(text->implicitHeight(), std::ceil(unwrapped.height()));
    EXPECT_NEAR(text->implicitWidth(), std::ceil(unwrapped.width()), 1.0);
}

TEST_F(GradientTextOnScreen, TheNewestWordFadesInWhileTheWordsBeforeItStayWhole)
{
    GradientText *text = show(R"(GradientText {
        width: 400
        text: "Kubernetes migration"
        highlightKeywords: true
        plainColor: "black"
        animate: false
        font.pixelSize: 18
    })");
    ASSERT_NE(text, nullptr);
    const qreal split = QFontMetricsF(text->font()).horizontalAdvance(QStringLiteral("Kubernetes "));
    // How dark the darkest pixel is, left of the newest word and on it.
    const auto ink = [&](bool newest) {
        QCoreApplication::processEvents();
        const QImage picture = window.grabWindow();
        int darkest = 0;
        for (int y = 0; y < int(text->height()); ++y) {
            for (int x = newest ? int(split) + 1 : 0; x < (newest ? int(text->implicitWidth()) + 2 : int(split) - 1); ++x)
                darkest = std::max(darkest, 255 - qGray(picture.pixel(x, y)));
        }
        return darkest;
    };
    const int whole = ink(true);
    ASSERT_GT(whole, 150);
    const int before = ink(false);
    text->setFadeFrom(int(QStringLiteral("Kubernetes ").size()));
    const struct
    {
        double opacity;
        int low, high;
    } cases[] = {{0.0, 0, 10}, {0.4, whole * 3 / 10, whole * 5 / 10}, {1.0, whole - 5, 255}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opacity);
        text->setFadeOpacity(c.opacity);
        const int newest = ink(true);
        EXPECT_GE(newest, c.low);
        EXPECT_LE(newest, c.high);
        EXPECT_EQ(ink(false), before) << "the words before it stay as they were";
    }
}

TEST_F(GradientTextOnScreen, EveryPaletteReadsOnTheCardsOfBothAppearances)
{
    Theme &theme = Theme::instance();
    const bool wasDark = theme.dark();
    for (const bool dark : {false, true}) {
        theme.setDark(dark);
        const QColor fill = theme.quaternaryFill();
        const QColor base = theme.windowBackground();
        const double a = fill.alphaF();
        const QColor card = QColor::fromRgbF(float(fill.redF() * a + base.redF() * (1 - a)), float(fill.greenF() * a + base.greenF() * (1 - a)),
                                             float(fill.blueF() * a + base.blueF() * (1 - a)));
        for (const char *name : {"confirmed", "mismatch", "keyword", "siri"}) {
            SCOPED_TRACE(std::string(dark ? "dark, " : "light, ") + name);
            // Whole text in the gradient, large and bold, so that the glyphs' cores show
            // the gradient's own colours.
            GradientText *text = show(QByteArray(R"(GradientText {
                width: 400
                text: "MMMM WWWW"
                animate: false
                font.pixelSize: 48
                font.bold: true
                palette: ")") + name + "\" }");
            ASSERT_NE(text, nullptr);
            window.setColor(card);
            QCoreApplication::processEvents();
            const QImage picture = window.grabWindow();
            double best = 1.0;
            for (int y = 0; y < int(text->height()); ++y) {
                for (int x = 0; x < int(text->implicitWidth()); ++x)
                    best = std::max(best, GradientPalette::contrastRatio(picture.pixelColor(x, y), card));
            }
            // The text is drawn at all, and its solid parts read.
            EXPECT_GT(best, 4.5);
            // Every colour the gradient takes keeps the contrast; the hue stays the palette's.
            const GradientPalette::Palette &own = GradientPalette::named(QString::fromLatin1(name), GradientPalette::kSiri);
            const GradientPalette::Palette readable = GradientPalette::readableOn(own, card, GradientText::kMinimumContrast);
            for (const QImage &mesh : {GradientPalette::mesh(readable, 7.0, QSize(32, 12)),
                                       GradientPalette::movingMesh(readable, 123.4, 7.0, QSize(32, 12)),
                                       GradientPalette::movingMesh(readable, 987.6, 2.0, QSize(32, 12))}) {
                for (int y = 0; y < mesh.height(); ++y)
                    for (int x = 0; x < mesh.width(); ++x)
                        ASSERT_GE(GradientPalette::contrastRatio(mesh.pixelColor(x, y), card), 4.4) << x << "," << y;
            }
            for (size_t i = 0; i < own.size(); ++i) {
                const QColor before = QColor::fromRgbF(float(own[i].r), float(own[i].g), float(own[i].b));
                const QColor after = QColor::fromRgbF(float(readable[i].r), float(readable[i].g), float(readable[i].b));
                EXPECT_NEAR(after.hsvHueF(), before.hsvHueF(), 0.01) << i;
            }
            object.reset();
        }
    }
    theme.setDark(wasDark);
}
