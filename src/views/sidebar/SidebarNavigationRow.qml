// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Sidebar

// One of the four navigation rows: a symbol, a title and, from 1 up, a count badge.
SidebarRow {
    id: root

    property string symbol
    property string title
    property int count: 0
    property bool hasBadge: false
    property color tint: Theme.appTeal

    accessibleName: root.hasBadge && root.count > 0 ? root.title + ", " + root.count : root.title

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        width: parent.width - (badge.visible ? badge.width + 8 : 0)

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            symbol: root.symbol
            pointSize: Theme.body.pixelSize
            color: Theme.appTeal
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28
            text: root.title
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.primary
            elide: Text.ElideRight
        }
    }
    CountBadge {
        id: badge
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        count: root.hasBadge ? root.count : 0
        tint: root.tint
    }
}
