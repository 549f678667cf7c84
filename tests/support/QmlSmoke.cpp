// SPDX-License-Identifier: MIT
#include "QmlSmoke.h"

#include "AwaitTask.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>

namespace TestSupport {

namespace {

QMutex g_mutex;
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

// Lines the offscreen platform prints about itself; they say nothing about our QML.
bool isPlatformNoise(const QString &message)
{
    static const QStringList noise = {
        QStringLiteral("This plugin does not support"),
        QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"),
        QStringLiteral("propagateSizeHints"),
    };
    for (const QString &n : noise) {
        if (message.contains(n))
            return true;
    }
    return false;
}

void collectingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !isPlatformNoise(message)) {
        const QMutexLocker lock(&g_mutex);
        g_warnings.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

QmlSmoke::QmlSmoke()
{
    {
        const QMutexLocker lock(&g_mutex);
        g_warnings.clear();
    }
    g_previous = qInstallMessageHandler(collectingHandler);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->setOutputWarningsToStandardError(false);
    // The interface's QML modules are at qrc:/VELQ/… (their URIs as paths).
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [](const QList<QQmlError> &errors) {
        const QMutexLocker lock(&g_mutex);
        for (const QQmlError &e : errors)
            g_warnings.append(e.toString());
    });
}

QmlSmoke::~QmlSmoke()
{
    m_ownedWindow.reset();
    m_engine.reset();
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
}

QObject *QmlSmoke::load(const QUrl &url, const QVariantMap &initialProperties)
{
    m_engine->setInitialProperties(initialProperties);
    m_engine->load(url);
    const auto roots = m_engine->rootObjects();
    if (roots.isEmpty())
        return nullptr;
    QObject *root = roots.constLast();
    m_window = qobject_cast<QQuickWindow *>(root);
    if (!m_window) {
        if (auto *item = qobject_cast<QQuickItem *>(root)) {
            m_ownedWindow = std::make_unique<QQuickWindow>();
            m_ownedWindow->resize(qMax(1, int(item->width())), qMax(1, int(item->height())));
            item->setParentItem(m_ownedWindow->contentItem());
            m_window = m_ownedWindow.get();
        }
    }
    if (m_window) {
        m_window->show();
        renderFrames();
    }
    return root;
}

QStringList QmlSmoke::warnings() const
{
    const QMutexLocker lock(&g_mutex);
    return g_warnings;
}

void drawFrames(QQuickWindow *window, int count)
{
    int drawn = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&drawn] { ++drawn; }, Qt::DirectConnection);
    for (int i = 0; i < count; ++i) {
        QCoreApplication::processEvents();
        const int before = drawn;
        window->update();
        // A window that is not shown draws nothing on its own: it is drawn by grabbing it.
        QDeadlineTimer guard(2000);
        while (drawn == before && window->isExposed() && !guard.hasExpired())
            TestSupport::processEventsOrSleep(5);
        if (drawn == before)
            window->grabWindow();
    }
    QObject::disconnect(counting);
    QCoreApplication::processEvents();
}

void QmlSmoke::renderFrames(int count)
{
    if (m_window)
        drawFrames(m_window, count);
    else
        QCoreApplication::processEvents();
}

QString QmlSmoke::saveScreenshot(const QString &name)
{
    if (!m_window)
        return {};
    QString dir = qEnvironmentVariable("VELQ_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return m_window->grabWindow().save(path) ? path : QString();
}

} // namespace TestSupport
