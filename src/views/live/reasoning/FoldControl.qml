// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// The borderless "Show 2 more steps" / "Show less" control of a reasoning chain.
Item {
    id: root

    property string text
    property string symbol: "chevron.down"
    signal activated()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 8
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.activated()

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: 10
            font.weight: Font.DemiBold
            color: Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: Theme.secondary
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
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.activated()
    }
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
}
