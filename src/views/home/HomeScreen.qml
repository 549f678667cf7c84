// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Home

// The workspace's home screen: a fresh model each time it is shown, and its content.
Item {
    id: root

    required property WorkspaceNavigation navigation

    objectName: "homeScreen"
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.pick("Home", "Главная")

    function show() {
        loader.source = ""
        if (host.home)
            loader.setSource("HomeContent.qml", { home: host.home, navigation: root.navigation })
    }

    HomeHost {
        id: host
        navigation: root.navigation
        onHomeChanged: root.show()
    }
    Loader {
        id: loader
        anchors.fill: parent
        focus: true
    }
    Component.onCompleted: root.show()
}
