// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A plain, borderless button of a suggestion step: an optional symbol and a label in one
// colour, a teal ring while it has the keyboard focus. A click, Space or Return runs it; the
// menu key (or Shift+F10) asks for the step's menu.
Item {
    id: root

    property string symbol
    property string label
    property color tint: Theme.primary
    property font font: Theme.subheadline
    /// Draws a line under the label in this colour (a link); none when transparent.
    property color underline: "transparent"

    signal activated()
    signal menuRequested()

    readonly property real symbolRoom: root.symbol.length > 0 ? glyph.implicitWidth + content.spacing : 0

    implicitWidth: root.symbolRoom + labelText.implicitWidth + 4
    implicitHeight: Math.max(glyph.implicitHeight, labelText.implicitHeight) + 4
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
    Keys.onMenuPressed: root.menuRequested()
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            root.menuRequested()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: 4
        color: "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.appTeal
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4
        SymbolImage {
            id: glyph
            visible: root.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: root.font.pixelSize
            color: root.tint
        }
        Text {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font: root.font
            color: root.tint
            elide: Text.ElideRight
            width: Math.min(implicitWidth, Math.max(0, root.width - 4 - root.symbolRoom))

            Rectangle {
                visible: root.underline.a > 0
                anchors.left: parent.left
                anchors.right: parent.right
                y: parent.baselineOffset + 2
                height: 1
                color: root.underline
            }
        }
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.activated()
    }
}
