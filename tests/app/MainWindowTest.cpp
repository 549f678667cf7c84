// SPDX-License-Identifier: MIT
#include "QmlSmoke.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

TEST(MainWindow, OpensAtItsDefaultSizeWithoutWarnings)
{
    TestSupport::QmlSmoke smoke;
    QObject *root = smoke.load(QUrl(QStringLiteral("qrc:/VELQ/Main.qml")));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));

    QQuickWindow *window = smoke.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("VELQ"));
    EXPECT_EQ(window->size(), QSize(1100, 750));
    EXPECT_EQ(window->minimumSize(), QSize(900, 600));
    EXPECT_FALSE(smoke.saveScreenshot(QStringLiteral("main-window")).isEmpty());
}
