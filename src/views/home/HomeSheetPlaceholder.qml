// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Home

// The place of a sheet the home screen opens whose own screen is still to come (the e-mail
// composer a reschedule drafts, the reschedule sheet): it names the sheet and closes with
// Escape or its button.
Popup {
    id: root

    property string title
    property string detail

    signal dismissed()

    modal: true
    focus: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(24, (parent.height - height) / 3) : 0
    width: 420
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: root.dismissed()
    background: Rectangle {
        radius: 14
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.glassBorder
    }

    contentItem: Column {
        width: root.width - root.leftPadding - root.rightPadding
        spacing: 12
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

        Text {
            width: root.width - root.leftPadding - root.rightPadding
            text: root.title
            textFormat: Text.PlainText
            font: Theme.headline
            color: Theme.primary
            wrapMode: Text.Wrap
        }
        Text {
            width: root.width - root.leftPadding - root.rightPadding
            visible: root.detail.length > 0
            text: root.detail
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
        HomeActionButton {
            objectName: "sheetPlaceholderClose"
            anchors.right: parent.right
            small: true
            focus: true
            icon: "xmark"
            title: Texts.pick("Close", "Закрыть")
            onActivated: root.close()
        }
    }
}
