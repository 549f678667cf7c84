// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

/// @brief The reduce-motion and reduce-transparency settings of the application.
///
/// Linux desktops have no common switch for either, so they are settings of our own
/// ("reduceMotion", "reduceTransparency"), read at start and written when changed.
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency NOTIFY reduceTransparencyChanged)
public:
    [[nodiscard]] static Motion &instance();
    static Motion *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);
    [[nodiscard]] bool reduceTransparency() const { return m_reduceTransparency; }
    void setReduceTransparency(bool on);

    /// Whether @p item is actually on screen: visible, neither it nor any item it sits in
    /// faded to opacity 0, in a shown and not minimised window.
    [[nodiscard]] static bool isOnScreen(const QQuickItem *item);

Q_SIGNALS:
    void reduceMotionChanged();
    void reduceTransparencyChanged();

private:
    Motion();
    bool m_reduceMotion = false;
    bool m_reduceTransparency = false;
};
