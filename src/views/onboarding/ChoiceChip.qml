// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Onboarding

// A choice of the set-up wizard: a rounded chip (a role) or a capsule (a preference),
// tinted in the accent colour while chosen.
Item {
    id: root

    property string label
    property bool selected: false
    property bool capsule: false

    signal activated()

    implicitWidth: text.implicitWidth + (root.capsule ? 28 : 24)
    implicitHeight: text.implicitHeight + (root.capsule ? 16 : 24)
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.label
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: root.activated()
    Accessible.onToggleAction: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: root.capsule ? height / 2 : 10
        color: root.selected ? Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.15) : Theme.quaternaryFill
        border.width: root.activeFocus ? 2 : root.selected ? 1 : 0
        border.color: root.activeFocus ? Theme.appTeal : Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.3)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.appTeal
            opacity: tap.pressed ? 0.12 : hover.hovered ? 0.06 : 0
        }
    }

    Text {
        id: text
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 12)
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: root.selected || !root.capsule ? Font.Medium : Font.Normal
        color: root.selected ? Theme.appTeal : Theme.secondary
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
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
