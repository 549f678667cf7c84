// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QHash>

#include <chrono>

class Clock;
class Sleeper;

/// @brief The one clock that paces every animation of the interface.
///
/// It ticks about thirty times a second, and only while at least one subscriber is
/// present: items subscribe while they are on screen and unsubscribe when hidden, so an
/// idle or hidden window costs nothing. A subscriber that needs fewer ticks (a background
/// shown a few times a second) says how often; while every subscriber asks for fewer, the
/// clock ticks at the most frequent of their paces, on whole multiples of it on its
/// monotonic time, so that items of one pace see each tick fall in a new period. Its clock
/// and sleeper are injectable, so tests drive every animation in virtual time.
class AnimationClock : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{33};

    AnimationClock(Clock &clock, Sleeper &sleeper, QObject *parent = nullptr);
    ~AnimationClock() override;

    /// Adds @p subscriber, which needs a tick at least every @p interval (counted once
    /// however often it subscribes; the last interval given holds); starts ticking.
    void subscribe(const QObject *subscriber, std::chrono::milliseconds interval = kInterval);
    /// Removes @p subscriber; ticking stops with the last one.
    void unsubscribe(const QObject *subscriber);
    [[nodiscard]] bool isSubscribed(const QObject *subscriber) const { return m_subscribers.contains(subscriber); }
    [[nodiscard]] int subscriberCount() const { return int(m_subscribers.size()); }
    [[nodiscard]] bool isRunning() const { return m_running; }
    /// Time between two ticks now: the shortest interval any subscriber asks for, never
    /// less than kInterval.
    [[nodiscard]] std::chrono::milliseconds pace() const { return m_pace; }

    /// Current wall-clock time.
    [[nodiscard]] QDateTime now() const;
    /// Seconds since 2001-01-01 00:00:00 UTC, the origin of the shimmer sweeps.
    [[nodiscard]] double referenceSeconds() const;
    /// Milliseconds on this clock's monotonic source, for timed sequences.
    [[nodiscard]] qint64 monotonicMs() const;
    /// The sleeper of this clock: every timed sequence of the interface (reveals,
    /// entrances, word streams) waits on it, so tests run them in virtual time and
    /// nothing wakes between their steps.
    [[nodiscard]] Sleeper &sleeper() const { return m_sleeper; }
    /// Seconds since this clock's aurora origin, taken at the first call.
    [[nodiscard]] double auroraSeconds();

    /// Texts that change once a second (a session's clock, the newest card's age) change on
    /// the whole seconds of the wall clock, so that each window shows all of them in one
    /// frame rather than one frame each: the time from @p now to the next whole second, and
    /// the whole second @p now falls in (the moment such a text shows).
    [[nodiscard]] static std::chrono::milliseconds untilNextSecond(const QDateTime &now);
    [[nodiscard]] static QDateTime wholeSecond(const QDateTime &now);

    /// The clock every item of the interface uses.
    [[nodiscard]] static AnimationClock &shared();
    /// Replaces the shared clock (tests); nullptr restores the real one.
    static void setShared(AnimationClock *clock);

Q_SIGNALS:
    /// One animation frame.
    void tick();
    void runningChanged();

private:
    void start();
    void stop();
    void updatePace();
    /// Starts the tick loop afresh (ending a running one), its first tick one pace from now.
    void restartTicks();
    static QCoro::Task<void> run(QPointer<AnimationClock> self, Sleeper *sleeper, CancelToken token);

    Clock &m_clock;
    Sleeper &m_sleeper;
    QHash<const QObject *, std::chrono::milliseconds> m_subscribers;
    std::chrono::milliseconds m_pace = kInterval;
    CancelToken m_token;
    bool m_running = false;
    qint64 m_auroraOriginMs = -1;
};
