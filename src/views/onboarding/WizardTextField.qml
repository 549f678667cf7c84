// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Onboarding

// A required text field of the set-up wizard: label, box and, below it, its message.
Column {
    id: root

    property string symbol
    property string title
    property string placeholder
    property string message
    property alias text: input.text
    property alias input: input

    signal edited(string text)
    // Return or Enter in the box (taken here: it never reaches the wizard).
    signal returnPressed()

    spacing: 4

    Column {
        width: parent.width
        spacing: 5

        FieldLabel {
            symbol: root.symbol
            title: root.title
        }
        TextField {
            id: input
            width: parent.width
            placeholderText: root.placeholder
            placeholderTextColor: Theme.tertiary
            color: Theme.primary
            font: Theme.body
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            selectByMouse: true
            Accessible.name: root.title
            Accessible.description: root.message
            background: Rectangle {
                radius: 8
                color: Theme.quaternaryFill
                border.width: input.activeFocus ? 1 : 0
                border.color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.6)
            }
            onTextEdited: root.edited(input.text)
            Keys.onReturnPressed: root.returnPressed()
            Keys.onEnterPressed: root.returnPressed()
        }
    }
    Row {
        visible: root.message.length > 0
        width: parent.width
        spacing: 4

        SymbolImage {
            id: mark
            symbol: "exclamationmark.circle.fill"
            pointSize: Theme.caption.pixelSize
            color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.8)
        }
        Text {
            width: parent.width - mark.width - parent.spacing
            text: root.message
            textFormat: Text.PlainText
            font: Theme.caption
            color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.8)
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
