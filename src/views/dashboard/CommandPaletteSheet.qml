// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Dashboard

// The command palette: a search field over the workspace's commands. Typing narrows the
// list, the arrow keys move the highlight, Return runs the highlighted command, Escape
// closes. The rows and their rules are CommandPalette's.
Rectangle {
    id: root

    required property CommandPalette commands

    signal closeRequested()

    objectName: "commandPalette"
    implicitWidth: 560
    implicitHeight: 430
    color: Theme.windowBackground
    Accessible.role: Accessible.Dialog
    Accessible.name: Texts.pick("Command palette", "Палитра команд")

    Component.onCompleted: searchField.forceActiveFocus()

    Rectangle {
        id: searchBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 14
        height: searchRow.implicitHeight + 24
        radius: 12
        color: Theme.quaternaryFill

        Row {
            id: searchRow
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 8

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "magnifyingglass"
                pointSize: Theme.body.pixelSize
                color: Theme.secondary
            }
            TextField {
                id: searchField
                objectName: "paletteSearchField"
                width: parent.width - 30
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: Texts.pick("Type a command", "Введите команду")
                text: root.commands.query
                font: Theme.body
                background: null
                Accessible.name: Texts.pick("Search commands", "Поиск команд")
                onTextEdited: root.commands.query = searchField.text
                Keys.onUpPressed: root.commands.moveHighlight(-1)
                Keys.onDownPressed: root.commands.moveHighlight(1)
                Keys.onReturnPressed: root.commands.runHighlighted()
                Keys.onEnterPressed: root.commands.runHighlighted()
                Keys.onEscapePressed: root.closeRequested()
            }
        }
    }

    Rectangle {
        id: divider
        anchors.top: searchBar.bottom
        anchors.topMargin: 14
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: Theme.separator
        opacity: 0.15
    }

    ListView {
        id: list
        objectName: "paletteList"
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        topMargin: 10
        bottomMargin: 10
        spacing: 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.commands
        currentIndex: root.commands.highlightedRow
        keyNavigationEnabled: false
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Accessible.role: Accessible.List
        Accessible.name: Texts.pick("Commands", "Команды")

        delegate: Rectangle {
            id: row

            required property int index
            required property string commandId
            required property string title
            required property string subtitle
            required property string icon
            required property bool highlighted

            objectName: "paletteRow" + row.index
            width: ListView.view.width
            height: rowContent.implicitHeight + 18
            radius: 10
            color: row.highlighted ? Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.12) : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: row.subtitle.length > 0 ? row.title + ", " + row.subtitle : row.title
            Accessible.onPressAction: root.commands.runRow(row.index)

            Row {
                id: rowContent
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 10

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    symbol: row.icon
                    pointSize: 14
                    color: Theme.secondary
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 26
                    spacing: 2

                    Text {
                        objectName: "paletteRowTitle"
                        width: parent.width
                        text: row.title
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: Theme.primary
                        elide: Text.ElideRight
                    }
                    Text {
                        visible: row.subtitle.length > 0
                        width: parent.width
                        text: row.subtitle
                        textFormat: Text.PlainText
                        font: Theme.caption
                        color: Theme.secondary
                        elide: Text.ElideRight
                    }
                }
            }
            HoverHandler {
                id: rowHover
                onHoveredChanged: if (rowHover.hovered) root.commands.highlightedRow = row.index
            }
            TapHandler {
                // Taken whole on the press: the screen under the palette gets no share of it.
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: root.commands.runRow(row.index)
            }
        }
    }

    Text {
        objectName: "paletteEmpty"
        visible: list.count === 0
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 28
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        text: Texts.pick("No commands found", "Команды не найдены")
        textFormat: Text.PlainText
        font: Theme.subheadline
        color: Theme.secondary
    }
}
