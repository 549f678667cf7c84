// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Comparison

// One skill section of a column: its header (symbol, title, matched of all) and a row per
// skill, with the confidence bar and percentage, or "Not found".
Column {
    id: root

    required property var modelData
    function tintOf(name: string): color {
        switch (name) {
        case "teal": return Theme.appTeal
        case "orange": return Theme.orange
        case "purple": return Theme.purple
        case "green": return Theme.green
        case "red": return Theme.red
        }
        return Theme.secondary
    }

    objectName: "skillSection:" + root.modelData.kind
    topPadding: 12
    spacing: 8

    Row {
        x: 16
        spacing: 5
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.modelData.symbol
            pointSize: Theme.caption.pixelSize
            color: root.tintOf(root.modelData.tint)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.modelData.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            font.weight: Font.DemiBold
            color: Theme.secondary
        }
        Text {
            objectName: "sectionCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.modelData.countText.length > 0
            text: root.modelData.countText
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            color: Theme.tertiary
        }
    }
    Column {
        width: root.width
        spacing: 2
        Repeater {
            model: root.modelData.rows
            delegate: Item {
                id: row
                required property var modelData
                objectName: "skill:" + row.modelData.skill
                width: root.width
                implicitHeight: Math.max(skillText.implicitHeight, 12) + 10

                Text {
                    id: skillText
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 32 - (row.modelData.hasEntry ? 60 + 6 + 28 + 6 : notFound.implicitWidth + 6)
                    text: row.modelData.skill
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.caption.pixelSize
                    font.strikeout: !row.modelData.hasEntry
                    color: Theme.primary
                    opacity: row.modelData.hasEntry ? 0.85 : 0.35
                }
                Rectangle {
                    id: track
                    objectName: "confidenceTrack"
                    visible: row.modelData.hasEntry
                    anchors.right: percent.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 60
                    height: 5
                    radius: 2.5
                    color: Theme.quaternaryFill
                    Rectangle {
                        objectName: "confidenceBar"
                        width: Math.max(3, track.width * row.modelData.fraction)
                        height: parent.height
                        radius: 2.5
                        color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, row.modelData.isBest ? 0.55 : 0.25)
                    }
                }
                Text {
                    id: percent
                    objectName: "confidencePercent"
                    visible: row.modelData.hasEntry
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.percentText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    font.bold: row.modelData.isBest
                    color: Theme.primary
                    opacity: row.modelData.isBest ? 0.85 : 0.45
                }
                Text {
                    id: notFound
                    objectName: "notFound"
                    visible: !row.modelData.hasEntry
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.pick("Not found", "Не найден")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    color: Theme.primary
                    opacity: 0.2
                }
            }
        }
    }
}
