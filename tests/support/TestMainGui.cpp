// SPDX-License-Identifier: MIT
// Entry point of the test programs that load QML; they render offscreen.
#include <QGuiApplication>
#include <QQuickStyle>

#include "IsolatedUserFolders.h"
#include "Utilities/Constants.h"
#include "platform/core/HttpClient.h"

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto userFolders = TestSupport::isolateUserFolders();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // A developer's own .env.local never reaches a test; tests that need configuration set it.
    Constants::overrideSourcesForTesting({}, {});
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Let work that was woken on the way out (a cancelled sleep, a deferred delete) finish,
    // so that what is left at exit is a real leak.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The network thread stops while the application object still exists: a connection it
    // closes afterwards would deliver its event to nobody.
    HttpClient::releaseManager();
    return status;
}
