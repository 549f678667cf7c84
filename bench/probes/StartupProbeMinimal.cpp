// SPDX-License-Identifier: MIT
// The least a Qt Quick program does before its first frame: a window with one line of
// text, then "first-frame" on standard output and exit. The start-up benchmark's yardstick.
#include "FirstFrameReport.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        Window {
            width: 1100
            height: 750
            visible: true
            Text { anchors.centerIn: parent; text: "Hello" }
        })");
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        reportFirstFrame();
        QCoreApplication::exit(0);
    });
    return QGuiApplication::exec();
}
