// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Sidebar

// An item of a sidebar menu: a symbol and a title. A destructive item is drawn in red. An
// item that cannot be used now is disabled and says why in its tooltip and description.
MenuItem {
    id: root

    property string symbol
    property bool destructive: false
    property string disabledReason

    readonly property color tone: !root.enabled ? Theme.tertiary : root.destructive ? Theme.red : Theme.primary

    height: root.visible ? implicitHeight : 0
    implicitHeight: 30
    leftPadding: 10
    rightPadding: 10
    Accessible.name: root.text
    Accessible.description: root.disabledReason
    ToolTip.visible: root.disabledReason.length > 0 && hover.hovered
    ToolTip.text: root.disabledReason
    ToolTip.delay: 300

    HoverHandler {
        id: hover
    }

    // The chevron of a submenu's item is drawn below with the other symbols.
    arrow: Item {}
    indicator: Item {}

    // No ids inside: Qt Quick Controls creates these parts late.
    contentItem: Item {
        implicitHeight: 30
        implicitWidth: 220

        SymbolImage {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            symbol: root.symbol
            pointSize: Theme.subheadline.pixelSize
            color: root.tone
        }
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 26
            anchors.right: parent.right
            anchors.rightMargin: root.subMenu !== null ? 16 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font: Theme.body
            color: root.tone
            elide: Text.ElideRight
        }
        SymbolImage {
            visible: root.subMenu !== null
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.right"
            pointSize: Theme.caption.pixelSize
            color: Theme.tertiary
        }
    }
    background: Rectangle {
        radius: 5
        color: root.highlighted && root.enabled ? Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.3)
                                                : "transparent"
    }
}
