// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// The workspace's screen of the finished interview selected in the sidebar.
Item {
    id: root

    required property DashboardViewModel dashboard

    objectName: "pastInterviewScreen"

    // A newly selected interview gets a new screen: nothing of the previous one's tabs carries over.
    function show() {
        loader.source = ""
        if (host.detail)
            loader.setSource("PastInterviewDetail.qml", { model: host.detail })
    }

    PastInterviewHost {
        id: host
        dashboard: root.dashboard
        onDetailChanged: root.show()
    }
    Loader {
        id: loader
        anchors.fill: parent
        focus: true
    }
    Component.onCompleted: root.show()
}
