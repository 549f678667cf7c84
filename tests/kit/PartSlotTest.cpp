// SPDX-License-Identifier: MIT
// A part made into its slot only while it is wanted: from a component bound to its file
// (which this Qt's Loader refuses), reading the ids around it, sized with its slot, and
// taken away when it is no longer wanted.
#include "PartSlot.h"
#include "QmlSmoke.h"

#include <QQmlComponent>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

TEST(PartSlot, MakesItsPartFromABoundComponentOnlyWhileItIsWanted)
{
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&smoke.engine());
    component.setData(R"(
        pragma ComponentBehavior: Bound
        import QtQuick
        import VELQ.Kit
        Column {
            id: root
            width: 200
            spacing: 10
            property bool wanted: false
            property bool tall: false
            property string label: "detail"
            Rectangle { width: 200; height: 5 }
            PartSlot {
                objectName: "slot"
                width: root.width
                fillWidth: true
                active: root.wanted
                visible: active
                component: root.tall ? tallPart : shortPart
            }
            Rectangle { objectName: "below"; width: 200; height: 5 }
            Component {
                id: shortPart
                Text { objectName: "short"; text: root.label; height: 20 }
            }
            Component {
                id: tallPart
                Rectangle { objectName: "tall"; height: 60 }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << qPrintable(component.errorString());
    auto *column = qobject_cast<QQuickItem *>(object.get());
    QQuickWindow window;
    column->setParentItem(window.contentItem());
    window.resize(300, 200);
    window.show();
    smoke.renderFrames();
    auto *slot = column->findChild<PartSlot *>(QStringLiteral("slot"));
    auto *below = column->findChild<QQuickItem *>(QStringLiteral("below"));
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(below, nullptr);
    const auto settle = [&] {
        smoke.renderFrames(1);
        column->ensurePolished();
    };

    // Not wanted: nothing made, no room taken.
    EXPECT_EQ(slot->item(), nullptr);
    EXPECT_EQ(below->y(), 15);

    // Wanted: made at once, reading the ids of its file, as wide as its slot; the slot
    // takes its height.
    column->setProperty("wanted", true);
    QQuickItem *part = slot->item();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->objectName(), QStringLiteral("short"));
    EXPECT_EQ(part->property("text").toString(), QStringLiteral("detail"));
    column->setProperty("label", QStringLiteral("changed"));
    EXPECT_EQ(part->property("text").toString(), QStringLiteral("changed")) << "its bindings stay live";
    EXPECT_EQ(part->width(), 200);
    settle();
    EXPECT_EQ(below->y(), 5 + 10 + 20 + 10);

    // Another component: the part is made again from it; a wider slot widens it.
    const QPointer<QQuickItem> first = part;
    column->setProperty("tall", true);
    ASSERT_NE(slot->item(), nullptr);
    EXPECT_EQ(slot->item()->objectName(), QStringLiteral("tall"));
    EXPECT_EQ(slot->item()->parentItem(), slot);
    EXPECT_TRUE(!first || first->parentItem() == nullptr) << "the former part leaves the slot at once";
    column->setWidth(250);
    EXPECT_EQ(slot->item()->width(), 250);
    settle();
    EXPECT_EQ(below->y(), 5 + 10 + 60 + 10);

    // No longer wanted: taken away, its room given back.
    const QPointer<QQuickItem> second = slot->item();
    column->setProperty("wanted", false);
    EXPECT_EQ(slot->item(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull()) << "the part is destroyed";
    settle();
    EXPECT_EQ(below->y(), 15);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}
