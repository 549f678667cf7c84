// SPDX-License-Identifier: MIT
#pragma once

#include <QQmlApplicationEngine>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQuickWindow;

namespace TestSupport {

/// @brief Loads a QML file offscreen and collects every warning that QML, the engine or
/// Qt Quick prints while it loads and draws its first frames.
///
/// A smoke test loads a file, asserts `warnings()` is empty and may save what the
/// window shows as a PNG under $VELQ_SCREENSHOT_DIR (or "screenshots" in the working
/// folder).
/// Has @p window draw @p count frames the way it draws when shown: the scene is polished,
/// synchronised and drawn where it changed. Unlike grabWindow() it makes no copy of the
/// window's image and does not repaint all of it, which under the sanitizers costs a fresh
/// mapping of the whole picture per frame.
void drawFrames(QQuickWindow *window, int count = 1);

class QmlSmoke
{
public:
    QmlSmoke();
    ~QmlSmoke();

    /// Loads @p url (a window, or an item that is then put in a window) with
    /// @p initialProperties and renders a few frames. @return the root object or nullptr.
    QObject *load(const QUrl &url, const QVariantMap &initialProperties = {});

    [[nodiscard]] QQmlApplicationEngine &engine() { return *m_engine; }
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    [[nodiscard]] QStringList warnings() const;

    /// Renders pending frames of the window.
    void renderFrames(int count = 3);
    /// Saves the window as "<name>.png". @return the file path, or empty on failure.
    QString saveScreenshot(const QString &name);

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<QQuickWindow> m_ownedWindow;
};

} // namespace TestSupport
