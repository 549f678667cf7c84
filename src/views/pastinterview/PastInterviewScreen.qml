// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Workspace
import VELQ.PastInterview

// The workspace's screen of the finished interview selected in the sidebar.
Item {
    id: root

    required property WorkspaceNavigation navigation

    objectName: "pastInterviewScreen"

    // A newly selected interview gets a new screen: nothing of the previous one's tabs carries over.
    function show() {
        loader.source = ""
        if (host.detail)
            loader.setSource("PastInterviewDetail.qml", { model: host.detail })
    }

    PastInterviewHost {
        id: host
        navigation: root.navigation
        onDetailChanged: root.show()
    }
    Loader {
        id: loader
        anchors.fill: parent
        focus: true
    }
    Component.onCompleted: root.show()
}
