// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace

// A capsule button in one colour: a symbol and a title drawn in `tint` on the same colour,
// faint. Space, Return and Enter press it; a teal ring shows the keyboard focus.
//
//   TintedCapsuleButton { title: Texts.pick("Recalibrate", "Перекалибровать"); symbol: "arrow.clockwise"; tint: Theme.appTeal }
Item {
    id: root

    property string title
    property string symbol
    property color tint: Theme.appTeal
    property real labelOpacity: 1.0
    property real fillOpacity: 0.12
    property real symbolSize: Theme.subheadline.pixelSize
    property int horizontalInset: 10
    property int verticalInset: 5

    signal activated()

    implicitWidth: label.implicitWidth + root.horizontalInset * 2
    implicitHeight: label.implicitHeight + root.verticalInset * 2
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.fillOpacity * (tap.pressed ? 1.8 : hover.hovered ? 1.4 : 1.0))
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.appTeal
    }

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 6
        opacity: root.labelOpacity

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol.length > 0
            symbol: root.symbol
            pointSize: root.symbolSize
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: root.tint
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: root.activated()
    }
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
}
