// SPDX-License-Identifier: MIT
#include "Utilities/Sleeper.h"

#include <QCoroSignal>
#include <QTimer>

namespace {

/// Ends one sleep, by its timer or by a cancel. (QTimer::timeout is a private signal,
/// which QCoro cannot await cleanly.)
class Alarm : public QObject
{
    Q_OBJECT
public:
    Alarm()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Alarm::rang);
    }
    void start(std::chrono::milliseconds d) { m_timer.start(d); }
    /// Rings from the event loop, never from inside the caller.
    void ringSoon() { m_timer.start(0); }

Q_SIGNALS:
    void rang();

private:
    QTimer m_timer;
};

class TimerSleeper final : public Sleeper
{
public:
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken token) override
    {
        token.throwIfCancelled();
        auto alarm = std::make_unique<Alarm>();
        alarm->start(duration);
        token.onCancel(alarm.get(), [a = alarm.get()] { a->ringSoon(); });
        co_await qCoro(alarm.get(), &Alarm::rang);
        token.throwIfCancelled();
    }
};

} // namespace

Sleeper &Sleeper::system()
{
    static TimerSleeper sleeper;
    return sleeper;
}

#include "Sleeper.moc"
