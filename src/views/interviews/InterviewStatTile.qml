// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Interviews

// A counting tile of the statistics box; a button that sets its insight filter.
Rectangle {
    id: root

    property int count: 0
    property string label
    property string symbol
    property color tint: Theme.green
    property bool active: false
    readonly property bool disabled: root.count === 0
    signal clicked()

    implicitHeight: tileColumn.implicitHeight + 8
    radius: 10
    color: root.active ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.1) : tileMouse.containsMouse && !root.disabled ? Theme.quaternaryFill : "transparent"
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label + " " + root.count
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }

    Column {
        id: tileColumn
        anchors.centerIn: parent
        width: Math.max(0, root.width - 8)
        spacing: 6
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: String(root.count)
            textFormat: Text.PlainText
            font.pixelSize: Theme.largeTitle.pixelSize
            font.bold: true
            color: root.active ? root.tint : root.disabled ? Theme.tertiary : Theme.primary
        }
        // A label too long for a narrow tile (Russian in a small window) wraps inside it.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            SymbolImage {
                id: tileSymbol
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.symbol
                pointSize: Theme.caption2.pixelSize
                color: root.active ? root.tint : Theme.tertiary
            }
            Text {
                objectName: "tileLabel"
                width: Math.min(implicitWidth, tileColumn.width - tileSymbol.width - 4)
                text: root.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Theme.subheadline
                color: root.active ? root.tint : Theme.secondary
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "transparent"
        border.color: Theme.appTeal
        border.width: root.activeFocus ? 1.5 : 0
    }
    MouseArea {
        id: tileMouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
