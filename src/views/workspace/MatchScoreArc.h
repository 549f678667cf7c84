// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// @brief The drawing of a match score gauge: a grey track, the score's arc from 12 o'clock
/// clockwise in its band's colours with a soft glow under it, and a faint shadow in the
/// band's colour around the ring. The number in the middle and the accessible name are the
/// QML gauge's (MatchScoreRing.qml).
///
/// The ring is `ringSize` across, centred in the item; the item is made larger than that by
/// `shadowMargin` on every side, so that the shadow is not cut off.
class MatchScoreArc : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int score READ score WRITE setScore NOTIFY scoreChanged FINAL)
    Q_PROPERTY(qreal ringSize READ ringSize WRITE setRingSize NOTIFY ringSizeChanged FINAL)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged FINAL)
    Q_PROPERTY(Band band READ band NOTIFY scoreChanged FINAL)
    /// The share of the circle the arc covers: the score held to 0…100, over 100.
    Q_PROPERTY(qreal progress READ progress NOTIFY scoreChanged FINAL)
    /// "Match score 80 percent", in the interface's language.
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY scoreChanged FINAL)
    Q_PROPERTY(qreal shadowMargin READ shadowMargin CONSTANT FINAL)

public:
    /// Strong from 75, middling from 50 to 74, weak below 50 (the score as given, not held).
    enum class Band { Weak, Middling, Strong };
    Q_ENUM(Band)

    explicit MatchScoreArc(QQuickItem *parent = nullptr);

    [[nodiscard]] int score() const { return m_score; }
    void setScore(int score);
    [[nodiscard]] qreal ringSize() const { return m_ringSize; }
    void setRingSize(qreal size);
    [[nodiscard]] qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);

    [[nodiscard]] Band band() const { return bandOf(m_score); }
    [[nodiscard]] qreal progress() const { return progressOf(m_score); }
    [[nodiscard]] QString accessibleText() const { return accessibleTextOf(m_score); }
    [[nodiscard]] static qreal shadowMargin() { return kShadowMargin; }

    [[nodiscard]] static Band bandOf(int score);
    [[nodiscard]] static qreal progressOf(int score);
    [[nodiscard]] static QString accessibleTextOf(int score);
    /// The arc's four colours, in order from its start at 12 o'clock, for the light or dark
    /// appearance.
    [[nodiscard]] static QList<QColor> bandColors(Band band, bool dark);
    [[nodiscard]] static QColor shadowColor(Band band, bool dark);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void scoreChanged();
    void ringSizeChanged();
    void lineWidthChanged();

private:
    static constexpr qreal kShadowMargin = 8;

    int m_score = 0;
    qreal m_ringSize = 54;
    qreal m_lineWidth = 4.5;
};
