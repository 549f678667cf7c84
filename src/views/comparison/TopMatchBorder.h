// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QQuickPaintedItem>

class TickSubscription;

/// @brief The border of the top match's card: a rounded outline along which a teal band
/// travels, once round every eight seconds, on the interface's animation clock.
///
/// The band is a conical gradient centred on the card that starts at `angle` degrees
/// (clockwise from three o'clock): the separator colour, then teal, fainter at its centre,
/// half a turn on. The angle moves only while the item is on screen and motion is not
/// reduced; with reduced motion the border is a still teal line and the angle stays 0.
class TopMatchBorder : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor separator READ separator WRITE setSeparator NOTIFY lookChanged FINAL)
    /// Degrees, 0…360: where the gradient starts.
    Q_PROPERTY(double angle READ angle NOTIFY angleChanged FINAL)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged FINAL)

public:
    static constexpr double kPeriodMs = 8000;

    explicit TopMatchBorder(QQuickItem *parent = nullptr);
    ~TopMatchBorder() override;

    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double radius);
    [[nodiscard]] QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    [[nodiscard]] QColor separator() const { return m_separator; }
    void setSeparator(const QColor &separator);
    [[nodiscard]] double angle() const { return m_angle; }
    [[nodiscard]] bool moving() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void lookChanged();
    void angleChanged();
    void movingChanged();

protected:
    void componentComplete() override;

private:
    void advance();

    TickSubscription *m_ticks;
    double m_radius = 14;
    QColor m_tint = QColor::fromRgbF(0.18f, 0.50f, 0.53f);
    QColor m_separator = QColor(0, 0, 0, 30);
    double m_angle = 0;
    qint64 m_originMs = -1;
};
