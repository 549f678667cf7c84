// SPDX-License-Identifier: MIT
#include "QuickRenderer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace QuickRenderer {

bool namesSoftwareRasterizer(const QString &renderer)
{
    // Mesa names its software drivers in the string: "llvmpipe (LLVM 15.0.6, 256 bits)",
    // "softpipe", "Software Rasterizer" (swrast).
    for (const char *name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

Choice decide(const QString &quickBackend, const QString &rhiBackend, const QString &platform,
              const std::function<QString()> &openGLRenderer)
{
    if (!quickBackend.trimmed().isEmpty() || !rhiBackend.trimmed().isEmpty())
        return Choice::Qt;
    // Platforms that show no window (tests, benchmarks) draw with what Qt picks.
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return Choice::Qt;
    return openGLRenderer && namesSoftwareRasterizer(openGLRenderer()) ? Choice::Software : Choice::Qt;
}

QString openGLRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto *text = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = text ? QString::fromLatin1(text) : QString();
    context.doneCurrent();
    return renderer;
}

Choice choose()
{
    const Choice choice = decide(qEnvironmentVariable("QT_QUICK_BACKEND"), qEnvironmentVariable("QSG_RHI_BACKEND"),
                                 QGuiApplication::platformName(), openGLRenderer);
    if (choice == Choice::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return choice;
}

} // namespace QuickRenderer
