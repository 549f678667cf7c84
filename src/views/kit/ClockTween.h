// SPDX-License-Identifier: MIT
#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QQuickItem>

class TickSubscription;

/// @brief Moves one number property of a target from a value to another on the interface's
/// animation clock, at most thirty frames a second, eased over a duration or by a spring.
///
/// A window's own animations run at its refresh rate, and every frame of a window full of
/// cards costs a walk over all of them; a short entrance needs no more than the clock's
/// frames. The tween writes the property as an animation does: a binding on it stays and
/// has the last word when its inputs change. It plays while `running` and on screen; taken
/// off screen while it plays (hidden, in a hidden or minimised window) it ends at once at
/// its end value, and one started before it is on screen (a delegate not yet in its list)
/// plays on from its start time once shown, ending at once if that time is over. The
/// spring follows
/// the integration of Qt Quick's SpringAnimation (steps of 16 ms), so that it looks the
/// same.
///
///   ClockTween { target: card; property: "opacity"; from: 0; to: 1; duration: 300
///                easing: Easing.OutQuad; running: true }
///   ClockTween { target: badge; property: "scale"; to: 1; spring: 4; damping: 0.8
///                epsilon: 0.01; running: true }
class ClockTween : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY settingsChanged)
    Q_PROPERTY(QString property READ propertyName WRITE setPropertyName NOTIFY settingsChanged)
    /// The start value; unset (NaN), the property's value when the tween starts.
    Q_PROPERTY(qreal from READ from WRITE setFrom NOTIFY settingsChanged)
    Q_PROPERTY(qreal to READ to WRITE setTo NOTIFY settingsChanged)
    /// Milliseconds of an eased tween.
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY settingsChanged)
    /// A QEasingCurve::Type, as QML's Easing names them.
    Q_PROPERTY(int easing READ easing WRITE setEasing NOTIFY settingsChanged)
    /// Above 0: a spring of this stiffness instead of the eased curve.
    Q_PROPERTY(qreal spring READ spring WRITE setSpring NOTIFY settingsChanged)
    Q_PROPERTY(qreal damping READ damping WRITE setDamping NOTIFY settingsChanged)
    Q_PROPERTY(qreal epsilon READ epsilon WRITE setEpsilon NOTIFY settingsChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
public:
    explicit ClockTween(QQuickItem *parent = nullptr);
    ~ClockTween() override;

    [[nodiscard]] QObject *target() const { return m_target; }
    void setTarget(QObject *target);
    // Named apart from QObject's property() and setProperty(), which the tween itself uses on
    // its target.
    [[nodiscard]] QString propertyName() const { return QString::fromUtf8(m_property); }
    void setPropertyName(const QString &name);
    [[nodiscard]] qreal from() const { return m_from; }
    void setFrom(qreal value);
    [[nodiscard]] qreal to() const { return m_to; }
    void setTo(qreal value);
    [[nodiscard]] int duration() const { return m_duration; }
    void setDuration(int milliseconds);
    [[nodiscard]] int easing() const { return m_easing; }
    void setEasing(int type);
    [[nodiscard]] qreal spring() const { return m_spring; }
    void setSpring(qreal spring);
    [[nodiscard]] qreal damping() const { return m_damping; }
    void setDamping(qreal damping);
    [[nodiscard]] qreal epsilon() const { return m_epsilon; }
    void setEpsilon(qreal epsilon);
    [[nodiscard]] bool running() const { return m_running; }
    void setRunning(bool running);
    /// Ends a tween that is playing at once, at its end value (a delegate put aside for
    /// reuse rests as it would have come to rest).
    Q_INVOKABLE void complete();

    /// The value an eased tween from @p from to @p to over @p duration ms has after
    /// @p elapsed ms.
    [[nodiscard]] static qreal easedAt(qreal from, qreal to, int duration, QEasingCurve::Type type, qint64 elapsed);

Q_SIGNALS:
    void settingsChanged();
    void runningChanged();
    /// The property has its end value.
    void finished();

protected:
    void componentComplete() override;

private:
    void start();
    void step();
    void finish();
    void write(qreal value);
    [[nodiscard]] qreal current() const;

    TickSubscription *m_ticks = nullptr;
    QPointer<QObject> m_target;
    QByteArray m_property; ///< as the meta-object system takes it at every write
    qreal m_from = qQNaN();
    qreal m_to = 0;
    int m_duration = 250;
    int m_easing = QEasingCurve::Linear;
    qreal m_spring = 0;
    qreal m_damping = 0;
    qreal m_epsilon = 0.01;
    bool m_running = false;
    bool m_playing = false;
    qreal m_start = 0;        ///< the value it set out from
    qint64 m_startMs = 0;     ///< when, on the clock
    qint64 m_springMs = 0;    ///< the spring has been stepped up to here
    qreal m_value = 0;        ///< the spring's value
    qreal m_velocity = 0;     ///< the spring's velocity, per 16 ms step
};
