// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Home

// One tile of today's strip: a large count (faint at zero) over its title. A tile with an
// action is a button (click, Space, Return).
Item {
    id: root

    property int count: 0
    property string title
    property bool actionable: false

    signal activated()

    implicitHeight: column.implicitHeight
    activeFocusOnTab: root.actionable
    Accessible.role: root.actionable ? Accessible.Button : Accessible.StaticText
    Accessible.name: root.count + " " + root.title
    Accessible.onPressAction: if (root.actionable) root.activated()
    Keys.onSpacePressed: if (root.actionable) root.activated()
    Keys.onReturnPressed: if (root.actionable) root.activated()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -6
        radius: 10
        visible: root.actionable && (hover.hovered || root.activeFocus)
        color: Theme.tertiaryFill
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.appTeal
    }
    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Text {
            objectName: "tileCount"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.count
            textFormat: Text.PlainText
            font.pixelSize: 36
            font.bold: true
            color: Theme.primary
            opacity: root.count < 1 ? 0.4 : 1
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.secondary
        }
    }
    HoverHandler {
        id: hover
        enabled: root.actionable
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        enabled: root.actionable
        onTapped: root.activated()
    }
}
