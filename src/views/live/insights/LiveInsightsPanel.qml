// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// The live insights of the running interview, in the panel its audio calls for: the remote
// meeting panel for call audio ("system"), the insights panel otherwise.
//
//   LiveInsightsPanel { coordinator: theCoordinator; anchors.fill: parent }
FocusScope {
    id: root

    property InterviewCoordinator coordinator: null
    readonly property bool remote: chooser.callAudio
    readonly property Item panel: loader.item as Item

    objectName: "liveInsightsPanel"
    implicitWidth: 420
    implicitHeight: 560

    InsightsPanelModel {
        id: chooser
        coordinator: root.coordinator
    }
    Loader {
        id: loader
        anchors.fill: parent
        focus: true
        source: root.remote ? "RemoteMeetingInsightsPanel.qml" : "InsightsPanel.qml"
    }
    Binding {
        target: loader.item
        property: "coordinator"
        value: root.coordinator
        when: loader.status === Loader.Ready
    }
}
