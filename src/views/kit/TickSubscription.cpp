// SPDX-License-Identifier: MIT
#include "TickSubscription.h"

#include "AnimationClock.h"
#include "Motion.h"

#include <QQuickItem>
#include <QQuickWindow>

TickSubscription::TickSubscription(QQuickItem *item, std::function<bool()> wants, std::function<void()> onTick)
    : QObject(item)
    , m_item(item)
    , m_wants(std::move(wants))
    , m_onTick(std::move(onTick))
    , m_clock(&AnimationClock::shared())
    , m_interval(AnimationClock::kInterval)
{
    connect(item, &QQuickItem::visibleChanged, this, &TickSubscription::refresh);
    connect(item, &QQuickItem::opacityChanged, this, &TickSubscription::refresh);
    connect(item, &QQuickItem::parentChanged, this, [this] {
        unwatchAncestors();
        refresh();
    });
    connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow *w) {
        watchWindow(w);
        refresh();
    });
    connect(&Motion::instance(), &Motion::reduceMotionChanged, this, &TickSubscription::refresh);
    watchWindow(item->window());
}

TickSubscription::~TickSubscription()
{
    unwatchAncestors();
    if (m_clock)
        m_clock->unsubscribe(this);
}

AnimationClock &TickSubscription::clock() const
{
    return m_clock ? *m_clock : AnimationClock::shared();
}

bool TickSubscription::isSubscribed() const
{
    return m_clock && m_clock->isSubscribed(this);
}

void TickSubscription::setInterval(std::chrono::milliseconds interval)
{
    if (interval == m_interval)
        return;
    m_interval = interval;
    if (isSubscribed())
        m_clock->subscribe(this, m_interval);
}

void TickSubscription::watchWindow(QQuickWindow *window)
{
    disconnect(m_windowVisibility);
    disconnect(m_windowVisible);
    if (!window)
        return;
    m_windowVisibility = connect(window, &QWindow::visibilityChanged, this, &TickSubscription::refresh);
    m_windowVisible = connect(window, &QWindow::visibleChanged, this, &TickSubscription::refresh);
}

void TickSubscription::unwatchAncestors()
{
    for (const auto &connection : std::as_const(m_ancestors))
        disconnect(connection);
    m_ancestors.clear();
    m_watchingAncestors = false;
}

void TickSubscription::watchAncestors()
{
    unwatchAncestors();
    m_watchingAncestors = true;
    for (QQuickItem *level = m_item->parentItem(); level; level = level->parentItem()) {
        m_ancestors.append(connect(level, &QQuickItem::opacityChanged, this, &TickSubscription::refresh));
        // The chain above changed: listened to afresh.
        m_ancestors.append(connect(level, &QQuickItem::parentChanged, this, [this] {
            unwatchAncestors();
            refresh();
        }));
    }
}

void TickSubscription::refresh()
{
    if (!m_clock)
        return;
    // Ancestors matter only to an item that wants frames; a still one does not pay for
    // reconnecting to every item above it each time a list moves it. An item in no other is
    // on no screen: its wish is not asked, which also spares an owner being destroyed (the
    // item leaves its parent in the base class's destructor).
    const bool wants = m_item->parentItem() && m_wants();
    if (wants && !m_watchingAncestors)
        watchAncestors();
    else if (!wants && m_watchingAncestors)
        unwatchAncestors();
    const bool want = wants && Motion::isOnScreen(m_item);
    if (want && !m_clock->isSubscribed(this)) {
        m_tickConnection = connect(m_clock, &AnimationClock::tick, this, [this] { m_onTick(); });
        m_clock->subscribe(this, m_interval);
        Q_EMIT subscribedChanged();
    } else if (!want && m_clock->isSubscribed(this)) {
        disconnect(m_tickConnection);
        m_clock->unsubscribe(this);
        Q_EMIT subscribedChanged();
    }
}
