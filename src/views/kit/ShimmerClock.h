// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickItem>

class TickSubscription;

/// @brief Paces the highlight of a placeholder: exposes the sweep's phase and the
/// locations of its three gradient stops, updated on the shared animation clock while the
/// item is on screen and motion is not reduced.
///
/// The phase comes from the absolute clock, so every placeholder with the same duration
/// and delay moves in step.
class ShimmerClock : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double delay READ delay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(double phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(double leadingStop READ leadingStop NOTIFY phaseChanged)
    Q_PROPERTY(double peakStop READ peakStop NOTIFY phaseChanged)
    Q_PROPERTY(double trailingStop READ trailingStop NOTIFY phaseChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit ShimmerClock(QQuickItem *parent = nullptr);
    ~ShimmerClock() override;

    [[nodiscard]] double duration() const { return m_duration; }
    void setDuration(double seconds);
    [[nodiscard]] double delay() const { return m_delay; }
    void setDelay(double seconds);
    [[nodiscard]] double phase() const { return m_phase; }
    [[nodiscard]] double leadingStop() const;
    [[nodiscard]] double peakStop() const;
    [[nodiscard]] double trailingStop() const;
    [[nodiscard]] bool animating() const;

Q_SIGNALS:
    void durationChanged();
    void delayChanged();
    void phaseChanged();
    void animatingChanged();

protected:
    void componentComplete() override;

private:
    void advance();
    TickSubscription *m_ticks;
    double m_duration = 1.8;
    double m_delay = 0;
    double m_phase = -0.2;
};
