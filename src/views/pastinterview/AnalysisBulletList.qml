// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.PastInterview

// A list of texts, each after a dot in the accent colour; texts wrap to their full height.
Column {
    id: root

    property var items: []
    property color accent: Theme.teal
    property real dotSize: 6

    spacing: 8

    Repeater {
        model: root.items
        delegate: Item {
            id: row
            required property string modelData
            width: root.width
            height: label.implicitHeight

            Rectangle {
                y: 6
                width: root.dotSize
                height: root.dotSize
                radius: root.dotSize / 2
                color: root.accent
            }
            Text {
                id: label
                x: root.dotSize + 10
                width: row.width - x
                text: row.modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.1
                font.pixelSize: Theme.body.pixelSize
                color: Theme.primary
            }
        }
    }
}
