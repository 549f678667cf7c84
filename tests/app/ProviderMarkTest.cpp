// SPDX-License-Identifier: MIT
#include "ProviderMark.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

/// The mark painted at @p edge pixels on a transparent square.
QImage paintMark(const QString &kind, int edge)
{
    ProviderMark mark;
    mark.setKind(kind);
    mark.setInk(QColor(0x11, 0x22, 0x33));
    mark.setSize(QSizeF(edge, edge));
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    mark.paint(&painter);
    return image;
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 && std::abs(a.blue() - b.blue()) < 16
        && std::abs(a.alpha() - b.alpha()) < 16;
}

} // namespace

// Each provider's mark puts its colours where the brand has them (points on the 48-point
// grid, painted at twice that size).
TEST(ProviderMark, PaintsEachProvidersColoursInPlace)
{
    const QColor blue(0x42, 0x85, 0xF4), green(0x34, 0xA8, 0x53), yellow(0xFB, 0xBC, 0x05), red(0xEA, 0x43, 0x35);
    const QColor dark(0x24, 0x29, 0x2F), ink(0x11, 0x22, 0x33);
    const struct
    {
        QString kind;
        QPointF point;
        QColor colour;
    } cases[] = {
        {QStringLiteral("google"), {24, 39.5}, green},   // bottom of the ring
        {QStringLiteral("google"), {24, 8.5}, red},      // top
        {QStringLiteral("google"), {8.5, 24}, yellow},   // left
        {QStringLiteral("google"), {37.5, 30}, blue},    // lower right, above the green
        {QStringLiteral("google"), {40, 24}, blue},      // the bar
        {QStringLiteral("google"), {30, 10}, red},       // the red reaches past the top
        {QStringLiteral("google"), {37, 16}, Qt::transparent}, // the G's opening
        {QStringLiteral("github"), {24, 4}, dark},
        {QStringLiteral("github"), {24, 24}, Qt::white},
        {QStringLiteral("github"), {21.3, 28.8}, dark},  // an eye
        {QStringLiteral("github"), {1, 1}, Qt::transparent},
        {QStringLiteral("apple"), {24, 30}, ink},
        {QStringLiteral("apple"), {27.9, 11.3}, ink},    // the leaf
        {QStringLiteral("apple"), {5, 5}, Qt::transparent},
        {QStringLiteral("nobody"), {24, 24}, Qt::transparent},
    };
    for (const auto &c : cases) {
        const QImage image = paintMark(c.kind, 96);
        const QColor seen = image.pixelColor((c.point * 2).toPoint());
        EXPECT_TRUE(near(seen, c.colour)) << c.kind.toStdString() << " at " << c.point.x() << "," << c.point.y() << ": "
                                          << seen.name(QColor::HexArgb).toStdString() << " for "
                                          << c.colour.name(QColor::HexArgb).toStdString();
    }
}
