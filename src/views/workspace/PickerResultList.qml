// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace

// The rows a picker's search offers; a click (or Return on a focused row) picks one.
ListView {
    id: root

    // Shows the first letter in a circle (candidates) or the role symbol.
    property bool avatars: true
    // The row the search field's arrows have reached; -1 for none.
    property int highlightedRow: -1

    signal picked(int row)

    implicitHeight: contentHeight
    interactive: false
    spacing: 2
    clip: true

    delegate: Item {
        id: row

        required property int index
        required property string title
        required property string detail
        required property string initial
        required property int score
        required property string trailing

        objectName: "pickerRow" + row.index
        width: ListView.view.width
        height: 40
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: row.title
        Accessible.focused: row.index === root.highlightedRow
        Accessible.onPressAction: root.picked(row.index)
        Keys.onReturnPressed: root.picked(row.index)
        Keys.onSpacePressed: root.picked(row.index)

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: hover.hovered || row.activeFocus || row.index === root.highlightedRow ? Theme.tertiaryFill
                                                                                       : Theme.quaternaryFill
            border.width: row.index === root.highlightedRow ? 1 : 0
            border.color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.6)
        }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                radius: 13
                color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.15)
                Text {
                    anchors.centerIn: parent
                    visible: root.avatars
                    text: row.initial
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    font.weight: Font.Bold
                    color: Theme.appTeal
                }
                SymbolImage {
                    anchors.centerIn: parent
                    visible: !root.avatars
                    symbol: "briefcase.fill"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.appTeal
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    text: row.title
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.primary
                }
                Text {
                    visible: row.detail.length > 0
                    text: row.detail
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.secondary
                }
            }
        }
        // A note at the row's end, such as the role a candidate is in.
        Text {
            anchors.right: scoreText.visible ? scoreText.left : parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.width / 3)
            visible: row.trailing.length > 0
            elide: Text.ElideRight
            maximumLineCount: 1
            text: row.trailing
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.tertiary
        }
        Text {
            id: scoreText
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            visible: row.score >= 0
            text: row.score + "%"
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            font.weight: Font.DemiBold
            color: Theme.appTeal
        }
        HoverHandler {
            id: hover
        }
        TapHandler {
            onTapped: root.picked(row.index)
        }
    }
}
