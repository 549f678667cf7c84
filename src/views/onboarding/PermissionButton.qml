// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Onboarding

// A small tinted capsule button of a permission row.
Item {
    id: root

    property string title
    property color tint: Theme.appTeal
    property string accessibleName: root.title

    signal activated()

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 10
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.onPressAction: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, tap.pressed ? 0.3 : hover.hovered ? 0.22 : 0.15)
        border.width: root.activeFocus ? 2 : 0
        border.color: root.tint
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.Medium
        color: root.tint
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: root.activated()
    }
    Keys.onSpacePressed: root.activated()
}
