// SPDX-License-Identifier: MIT
#pragma once
// The home screen's tests in the main window: a signed-in user past onboarding, and the
// helpers that find, scroll to and click the home's rows and its popups' items.
#include "app/DashboardFixture.h"
#include "app/ShellScreenDriver.h"

#include "model/ConsentLog.h"

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

namespace DashboardTest {

class HomeScreenFixture : public DashboardClockFixture
{
protected:
    void finishOnboarding()
    {
        ada->setSetupCompleted(true);
        context().insert(new ConsentLog(ConsentLog::Fields{ada, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment),
                                                           true, time.now()}));
        ada->setOnboardingCompleted(true);
    }
    /// Clicks the first visible item called @p name, in the window or in one of its popups.
    bool clickPopupItem(ShellTest::ScreenDriver &screen, const QString &name)
    {
        QList<QQuickItem *> found = screen.window()->contentItem()->findChildren<QQuickItem *>(name);
        found += screen.window()->findChildren<QQuickItem *>(name);
        for (QQuickItem *i : found) {
            if (!i->isVisible())
                continue;
            const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
            QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
            screen.settle();
            return true;
        }
        return false;
    }
    /// The visible delegates of one kind, top to bottom.
    static QList<QQuickItem *> rows(ShellTest::ScreenDriver &screen, const char *name)
    {
        QList<QQuickItem *> out;
        // Delegates hang in the visual tree only, not among the window's children.
        QList<QQuickItem *> pending{screen.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *i = pending.takeLast();
            if (!i->isVisible())
                continue;
            if (i->objectName() == QLatin1String(name))
                out << i;
            pending += i->childItems();
        }
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return out;
    }
    /// Scrolls the home so that @p item stands near the top of its view.
    static void scrollTo(ShellTest::ScreenDriver &screen, QQuickItem *item)
    {
        QQuickItem *scroller = screen.item(QStringLiteral("homeScroller"));
        ASSERT_NE(scroller, nullptr);
        const qreal y = item->mapToItem(scroller->property("contentItem").value<QQuickItem *>(), QPointF()).y();
        const qreal most = std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
        scroller->setProperty("contentY", std::clamp<qreal>(y - 40, 0, most));
        screen.settle();
    }
};

} // namespace DashboardTest
