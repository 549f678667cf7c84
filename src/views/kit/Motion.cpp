// SPDX-License-Identifier: MIT
#include "Motion.h"

#include "Utilities/UserDefaults.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
const QString kReduceMotion = QStringLiteral("reduceMotion");
const QString kReduceTransparency = QStringLiteral("reduceTransparency");
} // namespace

Motion::Motion()
{
    const auto defaults = UserDefaults::open();
    m_reduceMotion = defaults->value(kReduceMotion, false).toBool();
    m_reduceTransparency = defaults->value(kReduceTransparency, false).toBool();
}

Motion &Motion::instance()
{
    static Motion motion;
    return motion;
}

Motion *Motion::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Motion::setReduceMotion(bool on)
{
    if (m_reduceMotion == on)
        return;
    m_reduceMotion = on;
    UserDefaults::open()->setValue(kReduceMotion, on);
    Q_EMIT reduceMotionChanged();
}

void Motion::setReduceTransparency(bool on)
{
    if (m_reduceTransparency == on)
        return;
    m_reduceTransparency = on;
    UserDefaults::open()->setValue(kReduceTransparency, on);
    Q_EMIT reduceTransparencyChanged();
}

bool Motion::isOnScreen(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    // Visibility passes down by itself; opacity does not: an item inside a layer faded to
    // nothing (a tab hidden by opacity 0) is as hidden as one faded out itself.
    for (const QQuickItem *level = item; level; level = level->parentItem()) {
        if (level->opacity() <= 0.0)
            return false;
    }
    const QQuickWindow *window = item->window();
    if (!window || !window->isVisible())
        return false;
    const auto v = window->visibility();
    return v != QWindow::Hidden && v != QWindow::Minimized;
}
