// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import VELQ.Kit

// A label with its value on the right, and below it, when there is one, why the value is so.
ColumnLayout {
    id: root

    property string label
    property string value
    property string detail

    Layout.fillWidth: true
    spacing: 2
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label + ": " + root.value

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: root.label
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.primary
            elide: Text.ElideRight
        }
        Text {
            objectName: root.objectName + "Value"
            text: root.value
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
        }
    }
    Text {
        visible: root.detail.length > 0
        Layout.fillWidth: true
        text: root.detail
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.tertiary
        wrapMode: Text.Wrap
    }
}
