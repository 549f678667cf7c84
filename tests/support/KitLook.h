// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <cmath>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <gtest/gtest.h>

namespace TestSupport {

/// Whether @p frame (the drawn background of a dialog, menu, sheet or note) is drawn in the
/// app's look in @p window, not with the plain controls' square near-black outline: of the
/// outermost ring of its pixels, hardly any is near black. (The app's soft outline is
/// translucent: where dark text lies behind it, a few of its pixels are dark too.)
inline ::testing::AssertionResult drawnWithoutDarkOutline(QQuickWindow *window, QQuickItem *frame)
{
    if (!window || !frame)
        return ::testing::AssertionFailure() << "no frame";
    if (frame->width() < 4 || frame->height() < 4)
        return ::testing::AssertionFailure() << "the frame is not shown";
    const QImage picture = window->grabWindow();
    const qreal scale = picture.devicePixelRatio();
    // The whole pixels inside the frame: a frame at half a pixel only tints the pixels
    // it half covers with what lies behind it.
    const QRectF box(frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).topLeft() * scale,
                     QSizeF(frame->width(), frame->height()) * scale);
    const QRect r = QRect(QPoint(int(std::ceil(box.left())), int(std::ceil(box.top()))),
                          QPoint(int(std::floor(box.right())) - 1, int(std::floor(box.bottom())) - 1))
                        .intersected(picture.rect());
    int ring = 0;
    int dark = 0;
    const auto look = [&](int x, int y) {
        ++ring;
        if (picture.pixelColor(x, y).lightness() < 80)
            ++dark;
    };
    for (int x = r.left() + 1; x < r.right(); ++x) {
        look(x, r.top());
        look(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        look(r.left(), y);
        look(r.right(), y);
    }
    if (ring > 0 && dark * 10 < ring)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a dark outline: " << dark << " of the " << ring << " pixels round the frame are near black";
}

/// The drawn background of the popup or control @p control.
inline QQuickItem *backgroundOf(QObject *control)
{
    return control ? control->property("background").value<QQuickItem *>() : nullptr;
}

/// Whether the push button @p button is the app's capsule, not the plain square button.
inline ::testing::AssertionResult isCapsule(QQuickItem *button)
{
    QQuickItem *background = backgroundOf(button);
    if (!background)
        return ::testing::AssertionFailure() << "no button";
    const qreal radius = background->property("radius").toReal();
    if (radius >= background->height() / 2 - 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << qPrintable(button->objectName()) << " has corners of radius " << radius;
}

} // namespace TestSupport
