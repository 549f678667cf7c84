// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Workspace

// The workspace's one delete confirmation, shown while a deletion is pending
// (DeleteConfirmations), whichever control asked: "Delete" removes exactly the record it
// was asked for; Cancel (focused, so Return cancels), Escape or a click beside it removes
// nothing.
Dialog {
    id: root

    required property DeleteConfirmations confirmations
    readonly property bool wanted: root.confirmations.pending !== DeleteConfirmations.Nothing

    objectName: "deleteConfirmation"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 48 : 420)
    modal: true
    focus: true
    leftPadding: 20
    rightPadding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onWantedChanged: root.wanted ? root.open() : root.close()
    Component.onCompleted: if (root.wanted) root.open()
    onOpened: cancelButton.forceActiveFocus()
    onClosed: {
        // Closed while its deletion is still pending: cancelled, nothing goes. Another kind
        // still waiting shows next.
        if (!root.wanted)
            return
        root.confirmations.cancel()
        if (root.wanted)
            root.open()
    }

    background: Rectangle {
        radius: 14
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.glassBorder
    }
    header: Text {
        objectName: "deleteTitle"
        topPadding: 18
        leftPadding: 20
        rightPadding: 20
        text: root.confirmations.title
        textFormat: Text.PlainText
        font: Theme.headline
        color: Theme.primary
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        objectName: "deleteMessage"
        width: parent.width
        text: root.confirmations.message
        textFormat: Text.PlainText
        font: Theme.body
        color: Theme.secondary
        wrapMode: Text.Wrap
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 14
        rightPadding: 20
        spacing: 8

        KitButton {
            id: deleteButton
            objectName: "confirmDeleteButton"
            text: Texts.pick("Delete", "Удалить")
            destructive: true
            // The focused button shows it: Return presses it.
            highlighted: deleteButton.activeFocus
            Accessible.name: text
            onClicked: root.confirmations.confirm()
            Keys.onReturnPressed: deleteButton.clicked()
            Keys.onEnterPressed: deleteButton.clicked()
        }
        KitButton {
            id: cancelButton
            objectName: "cancelDeleteButton"
            text: Texts.pick("Cancel", "Отмена")
            highlighted: cancelButton.activeFocus
            Accessible.name: text
            onClicked: root.close()
            Keys.onReturnPressed: root.close()
            Keys.onEnterPressed: root.close()
        }
    }
}
