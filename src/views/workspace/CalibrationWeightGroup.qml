// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace

// One group of the calibration card's weighted skills: its label and a chip per skill with
// an arrow, the skill and its weight ("1.4x").
Column {
    id: root

    property string label
    property string symbol
    property color tint
    property var chips: []

    spacing: 6

    Text {
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.DemiBold
        color: root.tint
    }
    FlowLayout {
        width: root.width
        spacing: 6
        Repeater {
            model: root.chips
            delegate: Rectangle {
                id: chip
                required property var modelData
                objectName: "weightChip:" + chip.modelData.skill
                implicitWidth: chipRow.implicitWidth + 20
                implicitHeight: chipRow.implicitHeight + 10
                width: implicitWidth
                height: implicitHeight
                radius: height / 2
                color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.10)
                border.width: 0.5
                border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.15)
                Accessible.role: Accessible.StaticText
                Accessible.name: chip.modelData.skill + " " + chip.modelData.weightText
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 4
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: root.symbol
                        pointSize: 10
                        font.bold: true
                        color: root.tint
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.skill
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: root.tint
                    }
                    Text {
                        objectName: "weightText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.weightText
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption.pixelSize
                        font.bold: true
                        color: root.tint
                    }
                }
            }
        }
    }
}
