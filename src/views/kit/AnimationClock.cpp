// SPDX-License-Identifier: MIT
#include "AnimationClock.h"

#include "Utilities/Clock.h"
#include "Utilities/Sleeper.h"

namespace {
AnimationClock *g_override = nullptr;
const QDateTime kReferenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
} // namespace

AnimationClock::AnimationClock(Clock &clock, Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_sleeper(sleeper)
{
}

// The tick loop may outlive this object: cancelling its token tells it to end, and its guarded
// pointer turns null once the clock is gone.
AnimationClock::~AnimationClock()
{
    m_token.cancel();
    if (g_override == this)
        g_override = nullptr;
}

void AnimationClock::subscribe(const QObject *subscriber, std::chrono::milliseconds interval)
{
    if (!subscriber)
        return;
    // An interval below kInterval is raised to it: a request for 5 ms is kept as 33 ms.
    interval = std::max(interval, kInterval);
    const auto known = m_subscribers.find(subscriber);
    if (known != m_subscribers.end()) {
        if (*known == interval)
            return;
        *known = interval;
        updatePace();
        return;
    }
    m_subscribers.insert(subscriber, interval);
    // The first interval is set before start(), since the loop reads m_pace as soon as it begins.
    if (m_subscribers.size() == 1) {
        m_pace = interval;
        start();
    } else {
        updatePace();
    }
}

void AnimationClock::unsubscribe(const QObject *subscriber)
{
    if (!m_subscribers.remove(subscriber))
        return;
    if (m_subscribers.isEmpty())
        stop();
    else
        updatePace();
}

void AnimationClock::updatePace()
{
    // Both callers make sure at least one subscriber is left; with none, the pace would stay at
    // the maximum.
    auto pace = std::chrono::milliseconds::max();
    for (const auto interval : std::as_const(m_subscribers))
        pace = std::min(pace, interval);
    if (pace == m_pace)
        return;
    const bool sooner = pace < m_pace;
    m_pace = pace;
    // A slower pace is taken at the next tick; a faster one at once, rather than after the
    // rest of a long wait.
    if (sooner && m_running)
        restartTicks();
}

QDateTime AnimationClock::now() const
{
    return m_clock.now();
}

std::chrono::milliseconds AnimationClock::untilNextSecond(const QDateTime &now)
{
    // The result lies between 1 and 1000: 750 ms at 12:00:00.250, and a full 1000 ms on an exact
    // second, so a timer set with it never fires at once.
    return std::chrono::milliseconds(1000 - wholeSecond(now).msecsTo(now));
}

QDateTime AnimationClock::wholeSecond(const QDateTime &now)
{
    const qint64 ms = now.toMSecsSinceEpoch();
    // The double modulo keeps the remainder in 0 to 999 before 1970 too: -250 gives 750, hence the
    // second at -1000.
    return now.addMSecs(-(((ms % 1000) + 1000) % 1000));
}

double AnimationClock::referenceSeconds() const
{
    return double(kReferenceDate.msecsTo(m_clock.now())) / 1000.0;
}

qint64 AnimationClock::monotonicMs() const
{
    return m_clock.monotonicMs();
}

double AnimationClock::auroraSeconds()
{
    const qint64 ms = m_clock.monotonicMs();
    if (m_auroraOriginMs < 0)
        m_auroraOriginMs = ms;
    return double(ms - m_auroraOriginMs) / 1000.0;
}

AnimationClock &AnimationClock::shared()
{
    if (g_override)
        return *g_override;
    static AnimationClock real(Clock::system(), Sleeper::system());
    return real;
}

void AnimationClock::setShared(AnimationClock *clock)
{
    g_override = clock;
}

void AnimationClock::start()
{
    m_running = true;
    Q_EMIT runningChanged();
    restartTicks();
}

void AnimationClock::restartTicks()
{
    m_token.cancel();
    // A fresh token is needed, as the cancelled one would end the new loop at its first check.
    m_token = CancelToken();
    run(QPointer<AnimationClock>(this), &m_sleeper, m_token);
}

void AnimationClock::stop()
{
    m_token.cancel();
    m_running = false;
    Q_EMIT runningChanged();
}

QCoro::Task<void> AnimationClock::run(QPointer<AnimationClock> self, Sleeper *sleeper, CancelToken token)
{
    while (!token.isCancelled()) {
        if (!self)
            co_return;
        // The pace is read anew each turn, which is how a slower one takes effect without a
        // restart.
        auto wait = self->m_pace;
        if (wait > kInterval) {
            // To the next whole multiple of the pace.
            const qint64 period = wait.count();
            // At 1050 ms with a pace of 200 ms the wait is 150, ending at 1200; on an exact
            // multiple it is the full 200.
            wait = std::chrono::milliseconds(period - ((self->monotonicMs() % period) + period) % period);
        }
        try {
            co_await sleeper->sleep(wait, token);
        } catch (const CancellationError &) {
            co_return;
        }
        // The clock may have been stopped or destroyed during the wait, so both are tested again
        // before the signal.
        if (!self || token.isCancelled())
            co_return;
        Q_EMIT self->tick();
    }
}
