// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.PastInterview

// One stored insight of a finished interview: its kind and time into the interview, its
// title and text, the quoted words and the verdict of a claim check.
Rectangle {
    id: root

    required property var insight
    readonly property color accent: root.insight.type === "contradiction" ? Theme.orange
                                  : root.insight.type === "resumeMatch" ? Theme.green
                                  : root.insight.type === "followUp" ? Theme.teal : Theme.purple

    implicitHeight: column.implicitHeight + 28
    radius: 14
    color: Theme.quaternaryFill
    border.width: 0.5
    border.color: Theme.separator
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: root.insight.title

    Column {
        id: column
        x: 16
        y: 14
        width: root.width - 32
        spacing: 6

        Row {
            spacing: 8
            Text {
                text: root.insight.kind
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.DemiBold
                color: root.accent
            }
            Text {
                text: root.insight.time
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                color: Theme.tertiary
            }
            Text {
                visible: text.length > 0
                text: root.insight.verdict
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
        }
        Text {
            width: parent.width
            text: root.insight.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.headline.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        Text {
            width: parent.width
            visible: text.length > 0
            text: root.insight.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.body.pixelSize
            color: Theme.primary
            opacity: 0.85
        }
        Text {
            width: parent.width
            visible: root.insight.quote.length > 0
            text: "\u201C" + root.insight.quote + "\u201D"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.callout.pixelSize
            font.italic: true
            color: Theme.secondary
        }
    }
}
