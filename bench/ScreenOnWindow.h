// SPDX-License-Identifier: MIT
#pragma once
// One QML screen on a window of its own, for the benchmarks that time a screen to its next
// frame (with Bench::threadCpuSeconds()).
#include "ThreadTime.h"

#include <QEventLoop>
#include <QLatin1String>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace Bench {

/// The QML file at @p url made with @p properties, on a shown window of @p size, its first
/// frame drawn; @c view is null and @c error says why when it could not be made.
struct ScreenOnWindow
{
    ScreenOnWindow(const QUrl &url, const QVariantMap &properties, QSize size = QSize(1100, 750))
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, url);
        object.reset(component.createWithInitialProperties(properties));
        view = qobject_cast<QQuickItem *>(object.get());
        if (!view) {
            error = component.errorString();
            return;
        }
        window.resize(size);
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(size));
        window.show();
        nextFrame();
    }
    /// Waits for the next frame the window draws.
    void nextFrame()
    {
        QEventLoop frame;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
        QTimer::singleShot(10000, &frame, &QEventLoop::quit);
        window.update();
        frame.exec();
    }
    /// The items whose object name starts with @p prefix, found through the visual tree (a
    /// list's rows are not among its QObject children).
    [[nodiscard]] int itemsNamed(QLatin1String prefix) const
    {
        int found = 0;
        QList<QQuickItem *> pending{window.contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeLast();
            if (item->objectName().startsWith(prefix))
                ++found;
            pending += item->childItems();
        }
        return found;
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> object;
    QQuickItem *view = nullptr;
    QString error;
};

} // namespace Bench
