// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QtQml/qqmlregistration.h>

/// @brief Where the main window stood and how wide its sidebar was, kept between launches.
///
/// The window's frame (position and size) is taken back when the window is tracked, as far
/// as it still fits a screen; the sidebar's width is read by the workspace. Changes are
/// kept in memory while the user moves, resizes or drags, and written once: when the
/// window closes, when the app quits, and when this object goes.
class WindowPlacement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The sidebar's width in points; 0 until one was kept (the workspace's default then).
    Q_PROPERTY(double sidebarWidth READ sidebarWidth WRITE setSidebarWidth NOTIFY sidebarWidthChanged)

public:
    static constexpr auto kFrameKey = "MainWindow/frame";
    static constexpr auto kSidebarWidthKey = "MainWindow/sidebarWidth";

    explicit WindowPlacement(QObject *parent = nullptr);
    ~WindowPlacement() override;

    [[nodiscard]] double sidebarWidth() const { return m_sidebarWidth; }
    void setSidebarWidth(double width);

    /// Gives @p window the kept frame, then follows its moves and sizes.
    Q_INVOKABLE void track(QQuickWindow *window);
    /// Writes what changed since the last write.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void sidebarWidthChanged();

private:
    /// Gives the tracked window the kept frame.
    void restore();
    void frameChanged();

    // A QWindow: it announces its hiding while being destroyed, when it is no QQuickWindow any more.
    QPointer<QWindow> m_window;
    QRect m_frame;
    double m_sidebarWidth = 0;
    bool m_dirty = false;
    bool m_restoring = false;
};
