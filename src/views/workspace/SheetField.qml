// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Workspace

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
    // A search field's results: Down and Up move through them while they show, and Return
    // picks the highlighted one.
    property PickerResultsModel results: null
    property bool resultsShown: false

    signal edited(string text)
    signal submitted()
    signal picked(int row)

    function submit() {
        if (root.results !== null && root.resultsShown && root.results.highlightedRow >= 0)
            root.picked(root.results.highlightedRow)
        else
            root.submitted()
    }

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
        Keys.onReturnPressed: root.submit()
        Keys.onEnterPressed: root.submit()
        // In a search field the arrows belong to its results, never to the sheet's scrolling.
        Keys.onDownPressed: event => {
            event.accepted = root.results !== null
            if (root.results !== null && root.resultsShown)
                root.results.moveHighlight(1)
        }
        Keys.onUpPressed: event => {
            event.accepted = root.results !== null
            if (root.results !== null && root.resultsShown)
                root.results.moveHighlight(-1)
        }
    }
}
