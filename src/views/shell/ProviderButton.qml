// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// A round sign-in button: its content (the provider's mark or a symbol) centred in a
// 44-point circle of glass, with the provider's name for assistive tools and a hint on hover.
Item {
    id: root

    property string accessibleName
    property string hint
    /// What the button shows, centred in the circle (each button makes only its own: a
    /// symbol, even an empty one, loads the symbol font at its size).
    default property alias content: face.data

    signal activated()

    implicitWidth: 44
    implicitHeight: 44
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.description: root.hint
    Accessible.onPressAction: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Motion.reduceTransparency ? "transparent" : Theme.glassFill
        border.width: root.activeFocus ? 2 : Motion.reduceTransparency ? 0 : 1
        border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.appTeal
            opacity: tap.pressed ? 0.22 : hover.hovered ? 0.12 : 0
        }
    }

    Item {
        id: face
        anchors.fill: parent
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: root.activated()
    }
    // The hint is made when the pointer first rests on the button, and only while the button
    // is in a window (the page may be leaving under the pointer).
    // (Named by file: the hint's controls load only then.)
    Loader {
        id: hintLoader
        readonly property bool wanted: hover.hovered && root.hint.length > 0 && root.Window.window !== null

        anchors.fill: parent
        onWantedChanged: {
            if (hintLoader.wanted)
                hintLoader.setSource("qrc:/VELQ/Kit/HoverHint.qml", { parent: hintLoader, text: root.hint })
            else
                hintLoader.source = ""
        }
    }
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
}
