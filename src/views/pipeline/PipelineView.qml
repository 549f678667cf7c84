// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Pipeline

// The workspace's screen for the role selected in the sidebar: that role's page.
Item {
    id: root

    required property WorkspaceNavigation navigation

    objectName: "pipelineView"
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.pick("Pipeline", "Воронка")

    PipelineScreen {
        id: screen
        navigation: root.navigation
    }

    Loader {
        anchors.fill: parent
        active: screen.page !== null
        sourceComponent: PipelinePage {
            page: screen.page
        }
    }
}
