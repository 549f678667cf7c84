// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A round button showing one symbol: plain (a sheet's field buttons), on a filled circle
// (the live controls, with a shade while hovered or pressed), or on glass with a ring (a
// sheet's close button, whose hit area is larger than its circle). Works by mouse, Space
// and Return.
Item {
    id: root

    property string symbol
    property string accessibleName
    property color tint: Theme.secondary
    property real pointSize: Theme.caption.pixelSize
    /// The circle's fill and its ring (shown while the button has no focus; none when
    /// transparent).
    property color fill: "transparent"
    property color ring: "transparent"
    /// The shade that follows the pointer over the circle.
    property bool shadeOnHover: false
    /// The hit area's size against the circle's.
    property real hitScale: 1

    signal activated()

    implicitWidth: Math.max(22, glyph.implicitWidth + 8)
    implicitHeight: Math.max(22, glyph.implicitHeight + 4)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        color: root.fill
        border.width: root.activeFocus ? 2 : root.ring.a > 0 ? 1 : 0
        border.color: root.activeFocus ? Theme.appTeal : root.ring
    }
    Rectangle {
        visible: root.shadeOnHover
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        color: Theme.primary
        opacity: tap.pressed ? 0.15 : hover.hovered ? 0.07 : 0
    }
    SymbolImage {
        id: glyph
        anchors.centerIn: parent
        symbol: root.symbol
        pointSize: root.pointSize
        color: root.tint
    }
    Item {
        anchors.centerIn: parent
        width: parent.width * root.hitScale
        height: parent.height * root.hitScale

        HoverHandler {
            id: hover
            cursorShape: root.hitScale > 1 ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
        TapHandler {
            id: tap
            onTapped: root.activated()
        }
    }
}
