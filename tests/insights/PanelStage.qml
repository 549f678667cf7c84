// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// A live panel on the window's background, as the detail view or the overlay would host it.
Rectangle {
    id: stage

    property QtObject coordinator: null
    // "live" (the panel the audio mode calls for) or "analyzing".
    property string kind: "live"

    width: 440
    height: 640
    color: Theme.windowBackground

    LiveInsightsPanel {
        anchors.fill: parent
        visible: stage.kind === "live"
        focus: visible
        coordinator: stage.kind === "live" ? stage.coordinator : null
    }
    AnalyzingInterviewView {
        anchors.fill: parent
        visible: stage.kind === "analyzing"
    }
}
