// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Workspace
import VELQ.Live
import VELQ.PastInterview

// The workspace's screen of the finished interview selected in the sidebar.
Item {
    id: root

    required property WorkspaceNavigation navigation
    // The live session, whose transcript choices a finished interview's transcript shares.
    property LiveSessionViewModel session: null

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
        transcriptView: root.session ? root.session.transcriptView : null
        onDetailChanged: root.show()
    }
    Loader {
        id: loader
        anchors.fill: parent
        focus: true
    }
    Component.onCompleted: root.show()
}
