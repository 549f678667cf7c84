// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Window
import VELQ.Kit
import VELQ.Live

// The floating panel's window. Its controller sets its flags (a tool window above the
// others that takes no focus), its size and its place; the content draws the rest.
Window {
    id: root

    required property InterviewCoordinator coordinator
    required property LiveSessionViewModel session
    required property OverlayState overlayState

    objectName: "overlayPanel"
    title: Texts.pick("VELQ Overlay", "Оверлей VELQ")
    color: Theme.windowBackground
    visible: false

    OverlayContent {
        anchors.fill: parent
        coordinator: root.coordinator
        session: root.session
        overlayState: root.overlayState
        shown: root.visible
    }
    // A hairline around the frameless panel.
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: Theme.separator
    }
}
