// SPDX-License-Identifier: MIT
// The match score gauge: its pixels for scores at and around the band edges (which band's
// colours, where the arc starts and which way it runs), the number in the middle and the
// name a screen reader reads, in English and Russian; and the skill badge's colours.
#include "../app/ShellScreenDriver.h"

#include "MatchScoreArc.h"
#include "QmlSmoke.h"
#include "SkillBadgeStatus.h"
#include "Theme.h"
#include "model/SkillMatch.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace MatchScoreRingTestFile {

using ShellTest::InterfaceLanguage;
using Band = MatchScoreArc::Band;

namespace {

constexpr qreal kRingSize = 54;
constexpr qreal kLineWidth = 4.5;

/// The arc drawn alone on white, as the item paints it.
QImage paintedRing(int score)
{
    MatchScoreArc arc;
    arc.setRingSize(kRingSize);
    arc.setLineWidth(kLineWidth);
    arc.setScore(score);
    const int edge = int(kRingSize + 2 * MatchScoreArc::shadowMargin());
    arc.setSize(QSizeF(edge, edge));
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    arc.paint(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

/// The pixel on the middle of the stroke at @p degrees clockwise from 12 o'clock.
QColor pixelAt(const QImage &image, qreal degrees)
{
    const qreal radius = (kRingSize - kLineWidth) / 2;
    const qreal rad = qDegreesToRadians(degrees);
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    const QPoint p(int(std::floor(centre.x() + radius * std::sin(rad))), int(std::floor(centre.y() - radius * std::cos(rad))));
    return image.pixelColor(p);
}

/// Which band's colour a pixel of the arc shows; nullopt for the grey track (at most a faint
/// tint of the shadow).
std::optional<Band> bandShown(const QColor &c)
{
    if (c.hsvSaturationF() < 0.45)
        return std::nullopt;
    const float hue = c.hsvHueF() * 360;
    if (hue >= 330 || hue <= 15)
        return Band::Weak;
    if (hue >= 20 && hue <= 60)
        return Band::Middling;
    if (hue >= 100 && hue <= 200)
        return Band::Strong;
    return std::nullopt;
}

struct RingCase
{
    int score;
    Band band;
    std::vector<qreal> arcAt;   ///< degrees clockwise from 12 o'clock drawn in the band's colour
    std::vector<qreal> trackAt; ///< degrees showing the bare track
};

const std::vector<RingCase> &ringCases()
{
    static const std::vector<RingCase> cases = {
        {-5, Band::Weak, {}, {8, 90, 180, 352}},
        {0, Band::Weak, {}, {8, 90, 180, 352}},
        // 30 covers 108 degrees: clockwise from the top, not counter-clockwise.
        {30, Band::Weak, {15, 60, 95}, {150, 200, 300, 340}},
        {49, Band::Weak, {15, 90, 165}, {250, 300}},
        {50, Band::Middling, {15, 90, 170}, {250, 300}},
        {74, Band::Middling, {15, 90, 180, 255}, {310, 340}},
        {75, Band::Strong, {15, 90, 180, 260}, {320, 345}},
        {150, Band::Strong, {5, 90, 180, 270, 355}, {}},
    };
    return cases;
}

/// Creates @p qml (importing the kit and the workspace) in a shown offscreen window.
class Shown
{
public:
    explicit Shown(const QByteArray &qml, QSize size = {320, 200})
    {
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&smoke.engine());
        component.setData("import QtQuick\nimport VELQ.Kit\nimport VELQ.Workspace\n" + qml, QUrl());
        object.reset(component.create());
        EXPECT_TRUE(object) << qPrintable(component.errorString());
        item = qobject_cast<QQuickItem *>(object.get());
        if (!item)
            return;
        window.resize(size);
        window.setColor(Theme::instance().windowBackground());
        item->setParentItem(window.contentItem());
        window.show();
        TestSupport::drawFrames(&window, 3);
    }
    template<typename T = QQuickItem>
    T *child(const QString &name) const
    {
        return item->findChild<T *>(name);
    }
    QString save(const QString &name)
    {
        const QString dir = qEnvironmentVariable("VELQ_SCREENSHOT_DIR", QStringLiteral("screenshots"));
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        return window.grabWindow().save(path) ? path : QString();
    }

    TestSupport::QmlSmoke smoke;
    QQuickWindow window;
    std::unique_ptr<QObject> object;
    QQuickItem *item = nullptr;
};

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return a ? a->text(QAccessible::Name) : QString();
}

} // namespace

TEST(MatchScoreRing, PixelsShowTheBandAndAnArcFromTwelveClockwise)
{
    for (const RingCase &c : ringCases()) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(MatchScoreArc::bandOf(c.score), c.band);
        const QImage image = paintedRing(c.score);
        for (qreal degrees : c.arcAt) {
            const QColor pixel = pixelAt(image, degrees);
            EXPECT_EQ(bandShown(pixel), c.band) << degrees << " degrees: " << qPrintable(pixel.name());
        }
        for (qreal degrees : c.trackAt) {
            const QColor pixel = pixelAt(image, degrees);
            EXPECT_EQ(bandShown(pixel), std::nullopt) << degrees << " degrees: " << qPrintable(pixel.name());
            // The track is drawn, darker than the white behind it.
            EXPECT_LT(pixel.lightness(), 250) << degrees << " degrees";
        }
        // The middle of the ring is left for the number.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white));
    }
}

TEST(MatchScoreRing, ProgressIsTheScoreHeldToAHundredAndShadowFollowsTheBand)
{
    EXPECT_DOUBLE_EQ(MatchScoreArc::progressOf(-5), 0.0);
    EXPECT_DOUBLE_EQ(MatchScoreArc::progressOf(49), 0.49);
    EXPECT_DOUBLE_EQ(MatchScoreArc::progressOf(150), 1.0);
    EXPECT_EQ(MatchScoreArc::shadowColor(Band::Weak, false), QColor(0xFF3B30));
    EXPECT_EQ(MatchScoreArc::shadowColor(Band::Middling, false), QColor(0xFF9500));
    EXPECT_EQ(MatchScoreArc::shadowColor(Band::Strong, false), QColor(0x59ADC4));
    // Just outside the ring the shadow tints the white in the band's hue.
    const QImage weak = paintedRing(10);
    const qreal outside = kRingSize / 2 + 2;
    const QColor halo = weak.pixelColor(int(weak.width() / 2), int(weak.height() / 2 - outside));
    EXPECT_LT(halo.green(), 255);
    EXPECT_GT(halo.red(), halo.green());
}

class MatchScoreRingLanguages : public ::testing::TestWithParam<QString>
{
};

TEST_P(MatchScoreRingLanguages, NumberAndSpokenNameInTheMiddle)
{
    const bool russian = GetParam() == QLatin1String("ru");
    InterfaceLanguage language(GetParam());
    QByteArray rings = "Row {\n    spacing: 14\n    padding: 16\n";
    for (int score : {-5, 0, 30, 49, 50, 74, 75, 150})
        rings += QStringLiteral("    MatchScoreRing { objectName: \"ring%1\"; score: %1 }\n").arg(score).toUtf8();
    rings += "}\n";
    Shown shown(rings, {620, 90});
    ASSERT_TRUE(shown.item);
    EXPECT_TRUE(shown.smoke.warnings().isEmpty()) << qPrintable(shown.smoke.warnings().join(QLatin1Char('\n')));
    for (int score : {-5, 0, 30, 49, 50, 74, 75, 150}) {
        SCOPED_TRACE(score);
        QQuickItem *ring = shown.child(QStringLiteral("ring%1").arg(score));
        ASSERT_TRUE(ring);
        EXPECT_DOUBLE_EQ(ring->width(), 54);
        const QQuickItem *label = ring->findChild<QQuickItem *>(QStringLiteral("matchScoreLabel"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->property("text").toString(), QString::number(score));
        const QString expected = russian ? QStringLiteral("Оценка соответствия: %1 из 100").arg(score)
                                         : QStringLiteral("Match score %1 percent").arg(score);
        EXPECT_EQ(accessibleName(ring), expected);
    }
    // The badges of every status beside the rings, for the eye.
    Shown badges(R"(
Column {
    padding: 16
    spacing: 10
    Row {
        spacing: 6
        SkillBadge { objectName: "matched"; skill: "Kubernetes"; status: SkillBadgeStatus.Matched }
        SkillBadge { objectName: "partial"; skill: "Go"; status: SkillBadgeStatus.Partial }
        SkillBadge { objectName: "missing"; skill: "Rust"; status: SkillBadgeStatus.Missing }
        SkillBadge { objectName: "empty"; skill: ""; status: SkillBadgeStatus.Missing }
    }
})");
    ASSERT_TRUE(badges.item);
    EXPECT_TRUE(badges.smoke.warnings().isEmpty()) << qPrintable(badges.smoke.warnings().join(QLatin1Char('\n')));
    EXPECT_EQ(accessibleName(badges.child(QStringLiteral("partial"))),
              russian ? QStringLiteral("Go, частично") : QStringLiteral("Go, partial"));
    EXPECT_FALSE(shown.save(QStringLiteral("review-rings-%1").arg(GetParam())).isEmpty());
    EXPECT_FALSE(badges.save(QStringLiteral("review-badges-%1").arg(GetParam())).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, MatchScoreRingLanguages, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")));

TEST(SkillBadge, StatusFromAMatchAndItsColours)
{
    struct StatusCase
    {
        bool found;
        double confidence;
        SkillBadgeStatus::Status status;
    };
    for (const StatusCase &c : {StatusCase{true, 0.7, SkillBadgeStatus::Matched}, StatusCase{true, 0.69, SkillBadgeStatus::Partial},
                                StatusCase{true, 1.0, SkillBadgeStatus::Matched}, StatusCase{true, 0.0, SkillBadgeStatus::Partial},
                                StatusCase{false, 0.95, SkillBadgeStatus::Missing}}) {
        SkillMatch m;
        m.skill = QStringLiteral("Go");
        m.found = c.found;
        m.confidence = c.confidence;
        EXPECT_EQ(SkillBadgeStatus::of(m), c.status) << c.found << " " << c.confidence;
    }

    Shown shown(R"(
Row {
    padding: 10
    spacing: 6
    SkillBadge { objectName: "matched"; skill: "Kubernetes"; status: SkillBadgeStatus.Matched }
    SkillBadge { objectName: "partial"; skill: "Kubernetes"; status: SkillBadgeStatus.Partial }
    SkillBadge { objectName: "missing"; skill: "Kubernetes"; status: SkillBadgeStatus.Missing }
    SkillBadge { objectName: "empty"; skill: ""; status: SkillBadgeStatus.Matched }
})");
    ASSERT_TRUE(shown.item);
    EXPECT_TRUE(shown.smoke.warnings().isEmpty()) << qPrintable(shown.smoke.warnings().join(QLatin1Char('\n')));
    const Theme &theme = Theme::instance();
    struct ColourCase
    {
        const char *name;
        QColor tint;
    };
    for (const ColourCase &c : {ColourCase{"matched", theme.green()}, ColourCase{"partial", theme.orange()},
                                ColourCase{"missing", theme.red()}}) {
        SCOPED_TRACE(c.name);
        QQuickItem *badge = shown.child(QString::fromLatin1(c.name));
        ASSERT_TRUE(badge);
        const QQuickItem *label = badge->findChild<QQuickItem *>(QStringLiteral("skillBadgeLabel"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->property("color").value<QColor>(), c.tint);
        const QColor fill = badge->property("color").value<QColor>();
        EXPECT_EQ(fill.rgb(), c.tint.rgb());
        EXPECT_NEAR(fill.alphaF(), 0.1, 0.01);
        QObject *border = badge->property("border").value<QObject *>();
        ASSERT_TRUE(border);
        const QColor edge = border->property("color").value<QColor>();
        EXPECT_EQ(edge.rgb(), c.tint.rgb());
        EXPECT_NEAR(edge.alphaF(), 0.18, 0.01);
        EXPECT_DOUBLE_EQ(border->property("width").toDouble(), 0.5);
        // A capsule: the radius is half the height; the margins 10 and 5 around the text.
        EXPECT_DOUBLE_EQ(badge->property("radius").toDouble(), badge->height() / 2);
        EXPECT_DOUBLE_EQ(badge->width(), label->width() + 20);
    }
    // An empty name still leaves a small capsule of the margins.
    QQuickItem *empty = shown.child(QStringLiteral("empty"));
    ASSERT_TRUE(empty);
    EXPECT_GE(empty->width(), 20);
    EXPECT_LT(empty->width(), 24);
    EXPECT_GT(empty->height(), 10);
}

} // namespace MatchScoreRingTestFile
