// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Communication

// The candidate's latest history: the count of all events and the last five, oldest first,
// each with its kind's dot and symbol, its title, how long ago and its summary.
Column {
    id: root

    required property HandoffSheetViewModel viewModel

    objectName: "timelineSection"
    spacing: 12

    Row {
        spacing: 8
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "clock.fill"
            pointSize: Theme.body.pixelSize
            color: Qt.hsva(0.52, 0.7, 0.8, 1)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.catalogue("Timeline")
            textFormat: Text.PlainText
            font.pixelSize: Theme.title3.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.viewModel.timelineCount > 0
            width: countText.implicitWidth + 14
            height: countText.implicitHeight + 4
            radius: height / 2
            color: Theme.quaternaryFill
            Text {
                id: countText
                objectName: "timelineCount"
                anchors.centerIn: parent
                text: root.viewModel.timelineCount
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
        }
    }
    Text {
        objectName: "timelineEmpty"
        visible: root.viewModel.timelineCount === 0
        text: Texts.catalogue("No activity yet")
        textFormat: Text.PlainText
        font.pixelSize: Theme.body.pixelSize
        color: Theme.secondary
    }
    Column {
        width: parent.width
        Repeater {
            model: root.viewModel.timeline
            delegate: Row {
                id: eventRow
                required property int index
                required property string title
                required property string summary
                required property string symbol
                required property real hue
                required property date occurredAt
                required property bool isLast
                readonly property color kindColor: Qt.hsva(eventRow.hue, 0.6, 0.75, 1)
                objectName: "timelineRow_" + index
                width: parent.width
                spacing: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: eventRow.title

                Item {
                    width: 7
                    height: texts.height
                    Rectangle {
                        y: 5
                        width: 7
                        height: 7
                        radius: 3.5
                        color: eventRow.kindColor
                    }
                    Rectangle {
                        visible: !eventRow.isLast
                        x: 3
                        y: 12
                        width: 1
                        height: parent.height - 12
                        color: Qt.rgba(1, 1, 1, 0.06)
                    }
                }
                Column {
                    id: texts
                    width: eventRow.width - 19
                    spacing: 2
                    bottomPadding: eventRow.isLast ? 0 : 10
                    Item {
                        width: parent.width
                        height: Math.max(eventTitle.implicitHeight, ago.implicitHeight)
                        SymbolImage {
                            id: kindSymbol
                            symbol: eventRow.symbol
                            pointSize: Theme.caption.pixelSize
                            color: eventRow.kindColor
                        }
                        Text {
                            id: eventTitle
                            anchors.left: kindSymbol.right
                            anchors.leftMargin: 4
                            anchors.right: ago.left
                            anchors.rightMargin: 4
                            text: eventRow.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.Medium
                            color: Theme.primary
                        }
                        Text {
                            id: ago
                            anchors.right: parent.right
                            text: Texts.relativeDate(eventRow.occurredAt)
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.caption.pixelSize
                            color: Theme.secondary
                        }
                    }
                    Text {
                        width: parent.width
                        visible: eventRow.summary.length > 0
                        text: eventRow.summary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: Theme.caption.pixelSize
                        color: Theme.secondary
                    }
                }
            }
        }
    }
}
