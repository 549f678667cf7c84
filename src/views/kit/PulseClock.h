// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickItem>

class TickSubscription;

/// @brief Paces a slow, repeating pulse (a "live" dot fading in and out): exposes where in
/// its cycle the pulse is, on the shared animation clock, while the item is on screen and
/// motion is not reduced; otherwise the pulse rests at the start of its cycle.
///
/// A small pulse needs far fewer frames than the clock ticks: `frameRate` caps how often
/// the phase moves, and with it how often the window repaints for it.
class PulseClock : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    /// Seconds of one whole cycle.
    Q_PROPERTY(double period READ period WRITE setPeriod NOTIFY periodChanged)
    /// Times per second at most that the phase moves; 0: at every tick of the clock.
    Q_PROPERTY(double frameRate READ frameRate WRITE setFrameRate NOTIFY frameRateChanged)
    /// Where in the cycle the pulse is, 0…1; 0 while it rests.
    Q_PROPERTY(double phase READ phase NOTIFY phaseChanged)
    /// How far the pulse has gone from its rest, 0…1: up to the middle of the cycle and back,
    /// eased in and out (quadratic) on each half.
    Q_PROPERTY(double swing READ swing NOTIFY phaseChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit PulseClock(QQuickItem *parent = nullptr);
    ~PulseClock() override;

    [[nodiscard]] double period() const { return m_period; }
    void setPeriod(double seconds);
    [[nodiscard]] double frameRate() const { return m_frameRate; }
    void setFrameRate(double framesPerSecond);
    [[nodiscard]] double phase() const { return m_phase; }
    [[nodiscard]] double swing() const { return swingAt(m_phase); }
    [[nodiscard]] bool animating() const;

    /// The swing at @p phase (wrapped into 0…1).
    [[nodiscard]] static double swingAt(double phase);

Q_SIGNALS:
    void periodChanged();
    void frameRateChanged();
    void phaseChanged();
    void animatingChanged();

protected:
    void componentComplete() override;

private:
    void onTick();
    void advance();
    TickSubscription *m_ticks;
    double m_period = 2.0;
    double m_frameRate = 0;
    double m_phase = 0;
    qint64 m_originMs = -1;    ///< clock time at which the running cycle started
    qint64 m_lastMoveMs = -1;  ///< clock time of the last move of the phase
};
