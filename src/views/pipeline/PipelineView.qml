// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Pipeline

// The workspace's screen for the role selected in the sidebar: that role's page.
Item {
    id: root

    required property WorkspaceNavigation navigation

    function showPage() {
        if (screen.page !== null)
            pageLoader.setSource("PipelinePage.qml", { page: screen.page })
    }

    objectName: "pipelineView"
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.pick("Pipeline", "Воронка")
    Component.onCompleted: root.showPage()

    PipelineScreen {
        id: screen
        navigation: root.navigation
        onPageChanged: root.showPage()
    }

    Loader {
        id: pageLoader
        anchors.fill: parent
    }
}
