// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Window
import VELQ.Kit
import VELQ.Live

// The live panel twice over one coordinator, as the app shows it: in the main window's
// interview view and in the floating panel, a window of its own.
Rectangle {
    id: stage

    property QtObject coordinator: null
    readonly property Window floatingWindow: floating

    width: 440
    height: 640
    color: Theme.windowBackground

    LiveInsightsPanel {
        objectName: "mainWindowPanel"
        anchors.fill: parent
        focus: true
        coordinator: stage.coordinator
    }

    Window {
        id: floating
        objectName: "floatingWindow"
        width: 440
        height: 640
        visible: true
        color: Theme.windowBackground

        LiveInsightsPanel {
            objectName: "floatingPanel"
            anchors.fill: parent
            coordinator: stage.coordinator
        }
    }
}
