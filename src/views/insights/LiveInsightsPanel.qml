// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// The live insights of the running interview, in the panel its audio calls for: the remote
// meeting panel for call audio ("system"), the insights panel otherwise.
//
//   LiveInsightsPanel { coordinator: theCoordinator; anchors.fill: parent }
Loader {
    id: root

    property QtObject coordinator: null
    readonly property bool remote: chooser.callAudio

    objectName: "liveInsightsPanel"
    focus: true
    sourceComponent: root.remote ? remotePanel : localPanel

    InsightsPanelModel {
        id: chooser
        coordinator: root.coordinator
    }
    Component {
        id: localPanel
        InsightsPanel { coordinator: root.coordinator }
    }
    Component {
        id: remotePanel
        RemoteMeetingInsightsPanel { coordinator: root.coordinator }
    }
}
