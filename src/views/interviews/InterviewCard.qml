// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Interviews

// One interview of the list: accent bar, status icon, name with status and fit chips, title,
// role, summary or scheduled time, counts, and at the right its length and age.
Rectangle {
    id: root

    property string candidate
    property string title
    property string jobTitle
    property string status
    property string statusName
    property string fit
    property string fitName
    property string summary
    property date scheduledAt
    property int segmentCount: 0
    property int insightCount: 0
    property real duration: 0
    property date createdAt
    property bool hovered: false

    readonly property color statusColor: root.status === "pending" ? Theme.orange
                                       : root.status === "in_progress" ? Theme.teal
                                       : root.status === "completed" ? Theme.green
                                       : root.status === "no_show" || root.status === "cancelled" ? Theme.red
                                       : Theme.gray
    readonly property string statusIcon: root.status === "pending" ? "clock.fill"
                                       : root.status === "in_progress" ? "waveform"
                                       : root.status === "completed" ? "checkmark.circle.fill"
                                       : root.status === "no_show" ? "person.slash.fill" : "xmark.circle.fill"
    readonly property color fitColor: root.fit === "strongFit" ? Theme.green
                                    : root.fit === "goodFit" ? Theme.teal
                                    : root.fit === "partialFit" ? Theme.orange : Theme.pink
    readonly property bool hasFit: root.fit.length > 0
    readonly property bool hasSchedule: !isNaN(root.scheduledAt.getTime())

    implicitHeight: content.implicitHeight + 28
    radius: 14
    color: root.hovered ? Theme.tertiaryFill : Theme.quaternaryFill
    border.color: Theme.separator
    border.width: 0.5
    clip: true
    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }

    Rectangle {
        x: 0
        width: 2.5
        anchors.verticalCenter: parent.verticalCenter
        height: content.implicitHeight
        color: root.hasFit ? root.fitColor : root.statusColor
    }

    Item {
        id: content
        x: 2.5 + 14
        width: root.width - x - 16
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: Math.max(info.implicitHeight, 30, trailing.implicitHeight)

        Rectangle {
            id: iconCircle
            width: 30
            height: 30
            radius: 15
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(root.statusColor.r, root.statusColor.g, root.statusColor.b, 0.12)
            SymbolImage {
                anchors.centerIn: parent
                symbol: root.statusIcon
                pointSize: Theme.footnote.pixelSize
                color: root.statusColor
            }
        }

        Column {
            id: info
            anchors.left: iconCircle.right
            anchors.leftMargin: 14
            anchors.right: trailing.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5

            Flow {
                width: parent.width
                spacing: 6
                Text {
                    objectName: "cardCandidate"
                    text: root.candidate
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.body.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                InterviewChip {
                    label: root.statusName
                    tint: root.statusColor
                }
                InterviewChip {
                    visible: root.hasFit
                    label: root.fitName
                    tint: root.fitColor
                }
            }
            Text {
                visible: root.title.length > 0
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.secondary
                elide: Text.ElideRight
            }
            Row {
                visible: root.jobTitle.length > 0
                spacing: 4
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "briefcase"
                    pointSize: Theme.caption2.pixelSize
                    color: Theme.secondary
                }
                Text {
                    text: root.jobTitle
                    textFormat: Text.PlainText
                    font: Theme.callout
                    color: Theme.secondary
                    elide: Text.ElideRight
                }
            }
            Text {
                visible: root.hasFit && root.summary.length > 0
                width: parent.width
                text: root.summary
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.secondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                visible: !root.hasFit && root.hasSchedule
                spacing: 4
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "calendar"
                    pointSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
                Text {
                    text: root.hasSchedule ? Texts.dayAndTime(root.scheduledAt) : ""
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.secondary
                }
            }
            Row {
                visible: root.segmentCount > 0 || root.insightCount > 0
                spacing: 5
                InterviewCountChip {
                    visible: root.segmentCount > 0
                    symbol: "text.bubble"
                    count: root.segmentCount
                }
                InterviewCountChip {
                    visible: root.insightCount > 0
                    symbol: "sparkles"
                    count: root.insightCount
                }
            }
        }

        Column {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Text {
                anchors.right: parent.right
                visible: root.duration > 0
                text: root.duration > 0 ? Texts.hoursAndMinutes(root.duration) : ""
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.primary
            }
            Text {
                anchors.right: parent.right
                text: Texts.relativeDate(root.createdAt)
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondary
            }
        }
    }
}
