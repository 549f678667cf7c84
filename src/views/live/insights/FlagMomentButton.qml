// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Live

// The "Flag moment" control of the insight panels: an orange capsule with a flag that opens
// the flag sheet (its shortcut, Ctrl+Shift+F, lives with the panel).
AbstractButton {
    id: root

    objectName: "flagMomentButton"
    focusPolicy: Qt.StrongFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    implicitWidth: root.implicitContentWidth + root.leftPadding + root.rightPadding
    implicitHeight: root.implicitContentHeight + root.topPadding + root.bottomPadding
    text: Texts.pick("Flag moment", "Отметить момент")
    Accessible.name: root.text
    Accessible.description: Texts.pick("Opens a note for the current moment (Ctrl+Shift+F)",
                                       "Открывает заметку к текущему моменту (Ctrl+Shift+F)")
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, root.down ? 0.22 : root.hovered ? 0.16 : 0.1)
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.appTeal : Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, 0.3)
    }
    contentItem: Row {
        spacing: 5
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "flag.fill"
            pointSize: 11
            color: Theme.orange
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: Theme.orange
        }
    }
}
