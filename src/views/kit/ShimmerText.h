// SPDX-License-Identifier: MIT
#pragma once

#include "ShownPaintedItem.h"

#include <QColor>
#include <QFont>

class TickSubscription;

/// @brief A line of text in the secondary colour with a soft white highlight sweeping
/// across its glyphs, once per `duration` seconds; still text under reduce motion.
///
/// The text is drawn as plain text: markup in it is shown, never interpreted.
class ShimmerText : public ShownPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit ShimmerText(QQuickItem *parent = nullptr);
    ~ShimmerText() override;

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] double duration() const { return m_duration; }
    void setDuration(double seconds);
    [[nodiscard]] QFont font() const { return m_font; }
    void setFont(const QFont &font);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] double phase() const { return m_phase; }
    [[nodiscard]] bool animating() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void durationChanged();
    void fontChanged();
    void colorChanged();
    void phaseChanged();
    void animatingChanged();

protected:
    void componentComplete() override;

private:
    void advance();
    void updateImplicitSize();

    TickSubscription *m_ticks;
    QString m_text;
    double m_duration = 2.0;
    QFont m_font;
    QColor m_color = QColor(128, 128, 128);
    double m_phase = -0.15;
    double m_lastAdvance = -1.0;
};
