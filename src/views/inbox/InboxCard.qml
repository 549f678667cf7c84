// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// One of the import sheet's cards: a column of content on a faint fill with a hairline edge.
//
//   InboxCard { padding: 16; spacing: 12; Text { … } }
Rectangle {
    id: root

    default property alias content: column.data
    property real padding: 16
    property alias spacing: column.spacing
    property color edgeColor: Qt.alpha(Theme.primary, 0.07)

    implicitHeight: column.implicitHeight + 2 * root.padding
    radius: 14
    color: Qt.alpha(Theme.primary, 0.04)
    border.width: 1
    border.color: root.edgeColor

    Column {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
    }
}
