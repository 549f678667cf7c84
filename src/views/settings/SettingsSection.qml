// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import VELQ.Kit

// A group of a settings form: an optional title over a rounded card holding its rows.
ColumnLayout {
    id: root

    property string title
    default property alias rows: card.data

    Layout.fillWidth: true
    spacing: 6

    Text {
        visible: root.title.length > 0
        Layout.leftMargin: 4
        text: root.title
        textFormat: Text.PlainText
        font: Theme.subheadline
        color: Theme.secondary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 20
        radius: 10
        color: Theme.quaternaryFill
        border.width: 0.5
        border.color: Theme.separator

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
        }
    }
}
