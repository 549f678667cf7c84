// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A link of the activity detail card: a symbol and an underlined text in the accent, then a
// chevron at the far end. Works by click, Return and Space.
Item {
    id: root

    property string symbol
    property string text
    property color accent: Theme.teal
    property bool strong: false

    signal activated()

    implicitHeight: Math.max(label.implicitHeight, 18) + 4
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: root.text
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        visible: root.activeFocus
        radius: 5
        color: "transparent"
        border.width: 2
        border.color: Theme.appTeal
    }
    SymbolImage {
        id: leading
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.symbol
        pointSize: Theme.caption.pixelSize
        color: root.accent
    }
    Text {
        id: label
        anchors.left: leading.right
        anchors.leftMargin: 6
        anchors.right: chevron.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        font.family: Theme.subheadline.family
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: root.strong ? Font.DemiBold : Font.Normal
        color: root.accent
        elide: Text.ElideRight
        // The underline in the accent at 40%.
        Rectangle {
            y: parent.contentHeight > 0 ? (parent.height + parent.contentHeight) / 2 : parent.height
            width: Math.min(parent.contentWidth, parent.width)
            height: 1
            color: root.accent
            opacity: 0.4
        }
    }
    SymbolImage {
        id: chevron
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.right"
        pointSize: Theme.caption.pixelSize
        color: Theme.tertiary
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.activated() }
}
