// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A capsule (or, without a label, a circle) on glass with an optional symbol and label: a
// status chip, the sort button, the compare button. Plain fill instead of glass when
// transparency is reduced; a selected chip then lies on the tertiary fill.
Rectangle {
    id: root

    property string label
    property string symbol
    property bool selected: false
    property string accessibleName: root.label
    property int horizontalPadding: 14
    property int verticalPadding: 7
    signal clicked()

    implicitWidth: root.label.length > 0 ? glassRow.implicitWidth + 2 * root.horizontalPadding
                                         : Math.max(glassRow.implicitWidth, glassRow.implicitHeight) + 16
    implicitHeight: root.label.length > 0 ? glassRow.implicitHeight + 2 * root.verticalPadding
                                          : root.implicitWidth
    radius: height / 2
    color: Motion.reduceTransparency ? (root.selected ? Theme.tertiaryFill : Theme.quaternaryFill)
         : root.selected ? Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.18)
         : hover.hovered ? Theme.tertiaryFill : Theme.glassFill
    border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder
    border.width: root.activeFocus ? 1.5 : (Motion.reduceTransparency ? 0 : 0.5)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.checkable: root.label.length > 0
    Accessible.checked: root.selected
    Accessible.onPressAction: root.clicked()
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    Row {
        id: glassRow
        anchors.centerIn: parent
        spacing: 5
        SymbolImage {
            visible: root.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.subheadline.pixelSize
            color: Theme.primary
        }
        Text {
            visible: root.label.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: root.selected ? Font.DemiBold : Font.Medium
            color: Theme.primary
        }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
