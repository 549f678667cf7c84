// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Sidebar

// A section's title: its symbol in the section's tint and the title in semibold. A
// collapsible header adds a chevron that turns while the section is open, and toggles on a
// click or with Return or Space.
Item {
    id: root

    property string symbol
    property color tint: Theme.appTeal
    property string title
    property bool collapsible: false
    property bool expanded: true

    signal toggled()

    width: parent ? parent.width : 0
    implicitHeight: label.implicitHeight + 14
    activeFocusOnTab: root.collapsible
    Accessible.role: root.collapsible ? Accessible.Button : Accessible.Heading
    Accessible.name: root.title
    Accessible.onPressAction: if (root.collapsible) root.toggled()
    Keys.onReturnPressed: if (root.collapsible) root.toggled()
    Keys.onSpacePressed: if (root.collapsible) root.toggled()

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        radius: 6
        color: "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.appTeal
    }

    Row {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.subheadline.pixelSize
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
    }
    SymbolImage {
        visible: root.collapsible
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.right"
        pointSize: Theme.caption.pixelSize
        color: Theme.tertiary
        rotation: root.expanded ? 90 : 0
        Behavior on rotation {
            enabled: !Motion.reduceMotion
            NumberAnimation { duration: 150 }
        }
    }
    TapHandler {
        enabled: root.collapsible
        onTapped: root.toggled()
    }
}
