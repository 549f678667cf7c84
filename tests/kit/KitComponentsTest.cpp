// SPDX-License-Identifier: MIT
#include "QmlSmoke.h"
#include "TestPaths.h"
#include "Icons.h"
#include "QmlSmoke.h"
#include "Theme.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

/// Creates @p qml in a shown offscreen window of its own.
class Shown
{
public:
    // The two import lines are put in front of the QML, so a test passes only its root element. If
    // creation fails or the root is no QQuickItem, item stays null and the window is never shown,
    // so each test asserts on item before using it.
    explicit Shown(const QByteArray &qml)
    {
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&smoke.engine());
        component.setData("import QtQuick\nimport VELQ.Kit\n" + qml, QUrl());
        object.reset(component.create());
        EXPECT_TRUE(object) << qPrintable(component.errorString());
        item = qobject_cast<QQuickItem *>(object.get());
        if (!item)
            return;
        window.resize(400, 300);
        // A component's root object has no visual parent, so without this step nothing of it would
        // be drawn or get mouse events. It sets only the visual parent; object still owns the
        // item.
        item->setParentItem(window.contentItem());
        window.show();
        TestSupport::drawFrames(&window, 3);
    }
    // The lookup goes by objectName through the QObject tree and gives null when nothing matches.
    // Popups are not items, so the default T would never match them; ask for QObject instead.
    template<typename T = QQuickItem>
    T *child(const char *name) const
    {
        return item->findChild<T *>(QString::fromLatin1(name));
    }
    // The click goes to the window at the target's centre, not to the target itself, so stacking
    // and the enabled state decide who receives it. An 80 by 30 item at scene position (10, 20) is
    // clicked at (50, 35).
    void click(QQuickItem *target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so object goes before the window that shows it and
    // the engine that made it. Keep this order. The item pointer owns nothing and points at the
    // same object.
    TestSupport::QmlSmoke smoke;
    QQuickWindow window;
    std::unique_ptr<QObject> object;
    QQuickItem *item = nullptr;
};

QString sourceRoot()
{
    return QDir(TestSupport::TestPaths::source(QStringLiteral("src"))).canonicalPath();
}

} // namespace

TEST(Icons, EveryGlyphOfTheTableIsInTheFont)
{
    // A raw font is read from this one file without family matching or fallback, so a glyph that
    // another installed font has cannot hide one missing here.
    const QRawFont font(QString::fromLatin1(Icons::kFontPath), 24);
    ASSERT_TRUE(font.isValid());
    EXPECT_FALSE(Icons::instance().fontFamily().isEmpty());
    const QStringList symbols = Icons::symbols();
    // The lower bound keeps the loop below from passing over an empty or cut-down table.
    EXPECT_GT(symbols.size(), 150);
    for (const QString &symbol : symbols)
        EXPECT_TRUE(font.supportsCharacter(Icons::codePoint(symbol))) << qPrintable(symbol);
    // An unknown name gives an empty string instead of a substitute. A known one gives a single
    // UTF-16 unit.
    EXPECT_EQ(Icons::instance().glyph(QStringLiteral("no.such.symbol")), QString());
    EXPECT_EQ(Icons::instance().glyph(QStringLiteral("checkmark")).size(), 1);
}

TEST(Icons, EverySymbolNamedInQmlResolves)
{
    // Both the interface and the test pages count. Symbol names are given as `symbol: "…"`, `icon: "…"` or `Icons.glyph("…")`.
    const QRegularExpression named(QStringLiteral(R"(\b(?:symbol|icon)\s*:\s*"([^"]*)\")"));
    // Group 1 is the literal between the quotes: `Icons.has("checkmark")` yields checkmark, while
    // a name held in a variable is not matched. The backslash before the last quote matters in
    // both patterns, because a bare `)"` would end the raw string literal early.
    const QRegularExpression called(QStringLiteral(R"(Icons\.(?:glyph|has)\(\s*"([^"]*)\")"));
    int seen = 0;
    QStringList unresolved;
    QStringList paths;
    for (const QString &root : {sourceRoot(), QDir(TestSupport::TestPaths::source(QStringLiteral("tests"))).canonicalPath()}) {
        QDirIterator files(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            paths.append(files.next());
    }
    for (const QString &path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression *re : {&named, &called}) {
            auto matches = re->globalMatch(text);
            while (matches.hasNext()) {
                const QString name = matches.next().captured(1);
                // An empty literal names no symbol, so it is neither looked up nor counted in
                // seen.
                if (name.isEmpty())
                    continue;
                ++seen;
                // Names are gathered rather than asserted one by one, so a single run lists every
                // unresolved name with its file.
                if (!Icons::instance().has(name))
                    unresolved.append(QFileInfo(path).fileName() + QStringLiteral(": ") + name);
            }
        }
    }
    EXPECT_TRUE(unresolved.isEmpty()) << qPrintable(unresolved.join(QLatin1Char('\n')));
    // Without this count, patterns or paths that match nothing would leave unresolved empty and
    // the test would pass.
    EXPECT_GT(seen, 5);
}

TEST(Theme, SharedTealFollowsTheAppearance)
{
    EXPECT_EQ(Theme::appTeal(true), QColor::fromRgbF(0.38f, 0.68f, 0.70f));
    EXPECT_EQ(Theme::appTeal(false), QColor::fromRgbF(0.18f, 0.50f, 0.53f));
    Theme &theme = Theme::instance();
    // The theme is one shared instance, so its state is kept here and put back for the tests that
    // follow. Setting the opposite of was guarantees a real change, whichever appearance the run
    // began with.
    const bool was = theme.dark();
    QSignalSpy changed(&theme, &Theme::appearanceChanged);
    theme.setDark(!was);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(theme.appTeal(), Theme::appTeal(!was));
    theme.setDark(was);

    // A new application palette (the desktop switching appearance) is followed.
    const QPalette original = QGuiApplication::palette();
    // Only the window colour is changed, from near black (30) to near white (236). Whatever was
    // holds, at least one of the two palettes has to flip the theme without a call to setDark.
    QPalette night = original;
    night.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(night);
    // Pending events are delivered first, so that a palette change announced through the event
    // loop has reached the theme before it is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(theme.dark());
    QPalette day = original;
    day.setColor(QPalette::Window, QColor(236, 236, 236));
    QGuiApplication::setPalette(day);
    QCoreApplication::processEvents();
    EXPECT_FALSE(theme.dark());
    QGuiApplication::setPalette(original);
    theme.setDark(was);
    EXPECT_EQ(Theme::font(Theme::Style::Title3).pixelSize(), 15);
    EXPECT_EQ(Theme::font(Theme::Style::Title2).pixelSize(), 17);
    EXPECT_EQ(Theme::font(Theme::Style::Title).pixelSize(), 22);
    EXPECT_EQ(Theme::font(Theme::Style::Body).pixelSize(), 13);
    EXPECT_TRUE(Theme::font(Theme::Style::Headline).bold());
}

TEST(AppLogo, SizesAndTitle)
{
    struct Case
    {
        const char *size;
        bool title;
        qreal edge;
        qreal spacing;
    } cases[] = {{"sm", true, 56, 8}, {"md", true, 92, 8}, {"lg", false, 168, 12}};
    for (const Case &c : cases) {
        // The first case becomes `AppLogo { size: "sm"; showTitle: true }`.
        Shown shown(QByteArray("AppLogo { size: \"") + c.size + "\"; showTitle: " + (c.title ? "true" : "false") + " }");
        ASSERT_NE(shown.item, nullptr);
        EXPECT_DOUBLE_EQ(shown.item->property("spacing").toDouble(), c.spacing) << c.size;
        const auto children = shown.item->childItems();
        // Both children exist in every case, in the order picture, then title. Switching the title
        // off hides it but does not remove it.
        ASSERT_EQ(children.size(), 2);
        EXPECT_DOUBLE_EQ(children[0]->width(), c.edge);
        EXPECT_EQ(children[1]->isVisible(), c.title);
        // A hidden title must take neither room nor spacing: for "lg" the height is 168, not 168 +
        // 12. With a title the height also depends on the font, so it is not checked.
        if (!c.title) {
            EXPECT_DOUBLE_EQ(shown.item->height(), c.edge) << c.size;
        }
        EXPECT_TRUE(shown.smoke.warnings().isEmpty()) << qPrintable(shown.smoke.warnings().join(QLatin1Char('\n')));
    }
}

TEST(BrandButton, LoadingAndDisabledButtonsIgnoreClicks)
{
    Shown shown(R"(
        Column {
            BrandButton { objectName: "plain"; title: "Continue"; icon: "arrow.right.circle.fill" }
            BrandButton { objectName: "loading"; title: "Setting up"; icon: "sparkles"; isLoading: true }
            BrandButton { objectName: "disabled"; title: "Later"; isDisabled: true }
        })");
    ASSERT_NE(shown.item, nullptr);
    for (const char *name : {"plain", "loading", "disabled"}) {
        QQuickItem *button = shown.child(name);
        ASSERT_NE(button, nullptr) << name;
        // The signal is named as a string because QQuickItem has no C++ member for it; it is
        // looked up on the actual object at run time.
        QSignalSpy activated(static_cast<QObject *>(button), SIGNAL(activated()));
        shown.click(button);
        EXPECT_EQ(activated.count(), QByteArray(name) == "plain" ? 1 : 0) << name;
    }

    // While loading the label is only the shimmering title, without the symbol.
    QQuickItem *loading = shown.child("loading");
    // The search starts at the button and not at the root, since the plain button has children
    // with the same object names.
    auto *shimmer = loading->findChild<QQuickItem *>(QStringLiteral("shimmerTitle"));
    ASSERT_NE(shimmer, nullptr);
    EXPECT_TRUE(shimmer->isVisible());
    EXPECT_EQ(shimmer->property("text").toString(), QStringLiteral("Setting up"));
    EXPECT_FALSE(loading->findChild<QQuickItem *>(QStringLiteral("label"))->isVisible());
    EXPECT_FALSE(loading->isEnabled());
    EXPECT_LT(loading->opacity(), 1.0);
    EXPECT_LT(shown.child("disabled")->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(shown.child("plain")->opacity(), 1.0);

    // Not loading: the symbol comes first, 6 points before the title.
    QQuickItem *plain = shown.child("plain");
    auto *row = plain->findChild<QQuickItem *>(QStringLiteral("label"));
    EXPECT_FALSE(plain->findChild<QQuickItem *>(QStringLiteral("shimmerTitle"))->isVisible());
    EXPECT_DOUBLE_EQ(row->property("spacing").toDouble(), 6.0);
    const auto label = row->childItems();
    ASSERT_EQ(label.size(), 2);
    EXPECT_TRUE(label[0]->isVisible());
    // The title begins where the symbol ends plus the gap: a symbol at x 0 and 16 wide would put
    // the title at 22.
    EXPECT_DOUBLE_EQ(label[1]->x(), label[0]->x() + label[0]->width() + 6);
    EXPECT_TRUE(shown.smoke.warnings().isEmpty()) << qPrintable(shown.smoke.warnings().join(QLatin1Char('\n')));
}

TEST(SheetBottomAurora, TakesNoClicksAndDrawsAtTheUnappliedLevel)
{
    Shown shown(R"(
        Item {
            width: 400; height: 300
            MouseArea { objectName: "below"; anchors.fill: parent }
            SheetBottomAurora { objectName: "glow"; anchors.fill: parent }
        })");
    ASSERT_NE(shown.item, nullptr);
    QQuickItem *below = shown.child("below");
    // The glow is declared after the mouse area and covers it, so it lies on top. One click
    // counted below proves that the glow let it through.
    QSignalSpy clicked(static_cast<QObject *>(below), SIGNAL(clicked(QQuickMouseEvent*)));
    shown.click(shown.item);
    EXPECT_EQ(clicked.count(), 1);
    QQuickItem *glow = shown.child("glow");
    auto *aurora = glow->childItems().at(0);
    EXPECT_DOUBLE_EQ(aurora->property("displayLevel").toDouble(), 0.08);
    EXPECT_DOUBLE_EQ(aurora->property("hueRotation").toDouble(), 120.0);
    EXPECT_DOUBLE_EQ(aurora->opacity(), 0.6);
    EXPECT_DOUBLE_EQ(aurora->height(), 500.0);
    // This comes to -40: the 500 point aurora ends at 460, 160 below the container's bottom edge,
    // and reaches 340 above that edge.
    EXPECT_DOUBLE_EQ(aurora->y(), 300 - 500 + 160);
    // No edge of its grain's veil shows: the top fades in (in a container taller than 340
    // points it is inside), the sides lie outside the clipped container.
    EXPECT_DOUBLE_EQ(aurora->property("topFade").toDouble(), 160.0);
    // The width is 520 from x -60, so the aurora runs from -60 to 460 and overhangs by 60 on both
    // sides. The clip checked below cuts this off.
    EXPECT_DOUBLE_EQ(aurora->width(), 400 + 2 * 60);
    EXPECT_DOUBLE_EQ(aurora->x(), -60);
    EXPECT_TRUE(glow->clip());
    EXPECT_TRUE(shown.smoke.warnings().isEmpty()) << qPrintable(shown.smoke.warnings().join(QLatin1Char('\n')));
}

TEST(KitControls, DialogsMenusButtonsAndSwitchesHaveNoDarkOutline)
{
    // A dialog with its two answers, a context menu and a two-way switch, as the app shows
    // them: outlined softly, never in near black as the plain controls are.
    Shown shown(R"(
        Rectangle {
            width: 400; height: 300
            color: "white"
            KitDialog {
                objectName: "dialog"
                x: 40; y: 20; width: 320
                title: "Join Acme?"
                visible: true
                Text { text: "You were invited to join Acme."; textFormat: Text.PlainText }
                footer: Row {
                    padding: 12; spacing: 8
                    KitButton { objectName: "dismiss"; text: "Dismiss" }
                    KitButton { objectName: "join"; text: "Join"; highlighted: true }
                }
            }
            KitMenu {
                objectName: "menu"
                x: 20; y: 200
                visible: true
                KitMenuItem { text: "Copy" }
                KitMenuItem { text: "Edit" }
            }
            SegmentedSwitch {
                objectName: "switch"
                x: 250; y: 250
                options: [{ name: "a", title: "Translated" }, { name: "b", title: "Original" }]
            }
        })");
    ASSERT_NE(shown.item, nullptr);
    TestSupport::drawFrames(&shown.window, 2);
    const QImage picture = shown.window.grabWindow();
    // Gives the item's scene rectangle and the colours along its four sides, without the corners.
    // QRect's right and bottom are inclusive: a 100 by 30 item at (10, 20) is read at x 11 to 108
    // on rows 20 and 49, and at y 21 to 48 on columns 10 and 109.
    const auto outlineOf = [&](QQuickItem *item) {
        // The item's outermost ring of pixels, one in from its edge.
        const QRect r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
        QList<QColor> ring;
        for (int x = r.left() + 1; x < r.right(); ++x)
            ring << picture.pixelColor(x, r.top()) << picture.pixelColor(x, r.bottom());
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            ring << picture.pixelColor(r.left(), y) << picture.pixelColor(r.right(), y);
        return std::pair{r, ring};
    };
    const auto backgroundOf = [](QQuickItem *control) { return control->property("background").value<QQuickItem *>(); };
    QList<QQuickItem *> parts;
    for (QObject *popup : {shown.child<QObject>("dialog"), shown.child<QObject>("menu")}) {
        ASSERT_NE(popup, nullptr);
        parts << popup->property("background").value<QQuickItem *>();
    }
    for (const char *name : {"dismiss", "join"}) {
        // findChild follows QObject parents, not visual ones, so a footer button may not be found
        // under the dialog; the window's tree is tried next.
        QQuickItem *button = shown.child<QObject>("dialog")->findChild<QQuickItem *>(QString::fromLatin1(name));
        if (!button)
            button = shown.window.findChild<QQuickItem *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        parts << backgroundOf(button);
    }
    parts << shown.child("switch");
    for (QQuickItem *part : std::as_const(parts)) {
        ASSERT_NE(part, nullptr);
        const auto [r, ring] = outlineOf(part);
        // Names the part and its position in the failure message, which the colour check alone
        // would not tell.
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 at %2,%3").arg(QString::fromLatin1(part->metaObject()->className())).arg(r.x()).arg(r.y())));
        // Lightness runs from 0 to 255: a grey of 200 passes and one of 30 fails. The assertion is
        // fatal, so the first dark pixel ends the test instead of reporting the whole ring.
        for (const QColor &c : ring)
            ASSERT_GT(c.lightness(), 120) << "a dark outline";
    }
    EXPECT_TRUE(shown.smoke.warnings().isEmpty()) << qPrintable(shown.smoke.warnings().join(QLatin1Char('\n')));
}
