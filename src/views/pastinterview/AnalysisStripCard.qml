// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.PastInterview

// A card with a thin strip of its accent colour down its leading edge: a header of symbol,
// title and count, then the items as a dotted list.
Rectangle {
    id: root

    property color accent: Theme.green
    property string symbol
    property string title
    property var items: []

    implicitHeight: content.implicitHeight + 32
    radius: 14
    color: Theme.quaternaryFill
    border.width: 0.5
    border.color: Theme.separator
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: root.title

    // Kept within the straight part of the leading edge, clear of the rounded corners.
    Rectangle {
        y: root.radius
        width: 2.5
        height: parent.height - 2 * root.radius
        radius: 1.25
        color: root.accent
    }
    Column {
        id: content
        x: 2.5 + 14
        y: 16
        width: root.width - x - 16
        spacing: 12

        Row {
            spacing: 7
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.symbol
                pointSize: Theme.body.pixelSize
                color: root.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.title3.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
            }
            AnalysisCountCapsule {
                anchors.verticalCenter: parent.verticalCenter
                count: root.items.length
            }
        }
        AnalysisBulletList {
            width: parent.width
            items: root.items
            accent: root.accent
            dotSize: 6
        }
    }
}
