// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ

// One field of a sheet's form: a small label with its symbol above a plain text box.
Column {
    id: root

    property string symbol
    property string title
    property string placeholder
    property alias text: input.text
    property alias input: input
    // Search fields say what they do in their placeholder alone.
    property bool showsTitle: true

    signal edited(string text)
    signal submitted()

    spacing: 4

    Row {
        visible: root.showsTitle
        spacing: 4
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.caption.pixelSize
            color: Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            font.weight: Font.Medium
            color: Theme.secondary
        }
    }
    TextField {
        id: input
        width: root.width
        placeholderText: root.placeholder
        placeholderTextColor: Theme.tertiary
        color: Theme.primary
        font: Theme.body
        leftPadding: 10
        rightPadding: 10
        topPadding: 7
        bottomPadding: 7
        selectByMouse: true
        Accessible.name: root.title
        background: Rectangle {
            radius: 7
            color: Theme.quaternaryFill
            border.width: input.activeFocus ? 1 : 0
            border.color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.6)
        }
        onTextEdited: root.edited(input.text)
        Keys.onReturnPressed: root.submitted()
        Keys.onEnterPressed: root.submitted()
    }
}
