// SPDX-License-Identifier: MIT
#include "WindowPlacement.h"

#include "Utilities/UserDefaults.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <memory>

WindowPlacement::WindowPlacement(QObject *parent)
    : QObject(parent)
{
    const auto defaults = UserDefaults::open();
    m_frame = defaults->value(QString::fromLatin1(kFrameKey)).toRect();
    m_sidebarWidth = std::max(0.0, defaults->value(QString::fromLatin1(kSidebarWidthKey), 0.0).toDouble());
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &WindowPlacement::save);
}

WindowPlacement::~WindowPlacement()
{
    save();
}

void WindowPlacement::setSidebarWidth(double width)
{
    if (width <= 0 || qFuzzyCompare(width, m_sidebarWidth))
        return;
    m_sidebarWidth = width;
    m_dirty = true;
    Q_EMIT sidebarWidthChanged();
}

void WindowPlacement::track(QQuickWindow *window)
{
    if (!window || window == m_window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    restore();
    if (!window->isVisible()) {
        // Some platforms place a window anew when it is first shown: the frame is given
        // again then, and what happens before is not taken for the user's doing.
        m_restoring = true;
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(window, &QWindow::visibleChanged, this, [this, once](bool visible) {
            if (!visible)
                return;
            disconnect(*once);
            m_restoring = false;
            restore();
        });
    }
    connect(window, &QWindow::xChanged, this, &WindowPlacement::frameChanged);
    connect(window, &QWindow::yChanged, this, &WindowPlacement::frameChanged);
    connect(window, &QWindow::widthChanged, this, &WindowPlacement::frameChanged);
    connect(window, &QWindow::heightChanged, this, &WindowPlacement::frameChanged);
    // Closed (hidden): written now.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            save();
    });
    // Gone: what it last announced is written (the window itself cannot be asked any more).
    connect(window, &QObject::destroyed, this, [this] {
        m_window.clear();
        save();
    });
}

void WindowPlacement::restore()
{
    if (!m_window || !m_frame.isValid())
        return;
    const bool wasRestoring = m_restoring;
    m_restoring = true;
    const QSize size = m_frame.size().expandedTo(m_window->minimumSize());
    // The position only while it still lies on a screen (a monitor may have gone).
    bool onScreen = false;
    for (const QScreen *screen : QGuiApplication::screens())
        onScreen |= screen->availableVirtualGeometry().intersects(QRect(m_frame.topLeft(), size));
    if (onScreen)
        m_window->setGeometry(QRect(m_frame.topLeft(), size));
    else
        m_window->resize(size);
    m_restoring = wasRestoring;
}

void WindowPlacement::frameChanged()
{
    if (m_restoring || !m_window || m_window->visibility() == QWindow::Maximized
        || m_window->visibility() == QWindow::FullScreen)
        return;
    const QRect frame = m_window->geometry();
    if (frame == m_frame || frame.isEmpty())
        return;
    m_frame = frame;
    m_dirty = true;
}

void WindowPlacement::save()
{
    // The frame as it is now: a platform may not announce every move it made.
    frameChanged();
    if (!m_dirty)
        return;
    m_dirty = false;
    const auto defaults = UserDefaults::open();
    if (m_frame.isValid())
        defaults->setValue(QString::fromLatin1(kFrameKey), m_frame);
    if (m_sidebarWidth > 0)
        defaults->setValue(QString::fromLatin1(kSidebarWidthKey), m_sidebarWidth);
}
