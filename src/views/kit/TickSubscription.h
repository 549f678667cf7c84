// SPDX-License-Identifier: MIT
#pragma once

#include <QMetaObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class AnimationClock;
class QQuickItem;
class QQuickWindow;

/// @brief Keeps an item subscribed to the shared animation clock exactly while it is on
/// screen and wants frames, and calls it on every tick.
///
/// The item calls `refresh()` whenever something its wish depends on changes; the
/// subscription itself follows the item's visibility, the opacity of the item and of every
/// item it sits in, its window and the window's state. The items above are listened to only
/// while the item wants frames: a list full of still texts costs nothing when its delegates
/// are moved around.
class TickSubscription : public QObject
{
    Q_OBJECT
public:
    /// @param wants whether the item wants frames right now (besides being on screen).
    TickSubscription(QQuickItem *item, std::function<bool()> wants, std::function<void()> onTick);
    ~TickSubscription() override;

    /// Subscribes or unsubscribes as the item's state now requires.
    void refresh();
    [[nodiscard]] bool isSubscribed() const;
    /// How often the item needs a tick at least (the clock's own rate unless set): a slower
    /// item lets the clock tick less often while nothing else needs it.
    void setInterval(std::chrono::milliseconds interval);
    [[nodiscard]] std::chrono::milliseconds interval() const { return m_interval; }
    /// The clock in use (the shared one when the subscription was made).
    [[nodiscard]] AnimationClock &clock() const;

Q_SIGNALS:
    /// The subscription started or stopped, for whatever reason: the item's own state or
    /// its window's (shown, hidden, minimised).
    void subscribedChanged();

private:
    void watchWindow(QQuickWindow *window);
    /// Listens to the opacity and the parent of every item above ours.
    void watchAncestors();
    void unwatchAncestors();

    QQuickItem *m_item;
    std::function<bool()> m_wants;
    std::function<void()> m_onTick;
    QPointer<AnimationClock> m_clock;
    QMetaObject::Connection m_tickConnection;
    QMetaObject::Connection m_windowVisibility;
    QMetaObject::Connection m_windowVisible;
    QList<QMetaObject::Connection> m_ancestors;
    bool m_watchingAncestors = false;
    std::chrono::milliseconds m_interval;
};
