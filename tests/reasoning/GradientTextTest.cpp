// SPDX-License-Identifier: MIT
// Gradient text on screen: keywords painted with the gradient and the rest plain, markup
// shown as typed, and frames asked of the animation clock only while the gradient may move.
#include "ReasoningFixture.h"

#include "GradientText.h"
#include "QmlSmoke.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QQmlComponent>
#include <QQuickWindow>

using namespace ReasoningTest;

namespace {

class GradientTextOnScreen : public VirtualClock
{
protected:
    GradientText *show(const QByteArray &qml)
    {
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        component = std::make_unique<QQmlComponent>(&smoke.engine());
        component->setData("import QtQuick\nimport VELQ\n" + qml, QUrl());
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
