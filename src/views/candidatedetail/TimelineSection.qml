// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// The timeline: a header that opens it, then every event oldest first on a rail of dots, or
// a line saying nothing has happened yet.
Column {
    id: root

    required property CandidateDetailModel model

    CollapsibleHeader {
        objectName: "timelineHeader"
        width: parent.width
        symbol: "clock.fill"
        title: Texts.pick("Timeline", "Хронология")
        count: root.model.timeline.count
        expanded: root.model.timelineExpanded
        onToggled: root.model.timelineExpanded = !root.model.timelineExpanded
    }
    Text {
        objectName: "timelineEmpty"
        visible: root.model.timelineExpanded && root.model.timeline.count === 0
        topPadding: 10
        text: Texts.pick("No activity yet — it all starts here", "Пока нет активности — всё начинается здесь")
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline.pixelSize
        color: Theme.secondary
    }
    Column {
        objectName: "timelineRows"
        visible: root.model.timelineExpanded && root.model.timeline.count > 0
        topPadding: 12
        width: parent.width
        Repeater {
            model: root.model.timelineExpanded ? root.model.timeline : null
            delegate: Item {
                id: event
                required property string key
                required property string title
                required property string summary
                required property string symbol
                required property real hue
                required property date occurredAt
                required property bool isLast
                readonly property color tint: Qt.hsva(event.hue, 0.6, 0.75, 1.0)
                objectName: "timelineRow:" + event.title
                width: parent.width
                implicitHeight: text.implicitHeight + 10

                Rectangle {
                    y: 5
                    width: 7
                    height: 7
                    radius: 3.5
                    color: event.tint
                }
                Rectangle {
                    visible: !event.isLast
                    x: 3
                    y: 12
                    width: 1
                    height: parent.height - 12
                    color: Theme.separator
                }
                Column {
                    id: text
                    x: 7 + 12
                    width: parent.width - x
                    spacing: 2
                    Item {
                        width: parent.width
                        implicitHeight: titleText.implicitHeight
                        Row {
                            spacing: 5
                            width: parent.width - when.implicitWidth - 8
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: event.symbol
                                pointSize: Theme.caption.pixelSize
                                color: event.tint
                            }
                            Text {
                                id: titleText
                                width: parent.width - 20
                                text: event.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Theme.subheadline.pixelSize
                                font.weight: Font.Medium
                                color: Theme.primary
                            }
                        }
                        Text {
                            id: when
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.relativeDate(event.occurredAt)
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.caption.pixelSize
                            color: Theme.secondary
                        }
                    }
                    Text {
                        visible: event.summary.length > 0
                        width: parent.width
                        text: event.summary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: Theme.subheadline.pixelSize
                        color: Theme.secondary
                    }
                }
            }
        }
    }
}
