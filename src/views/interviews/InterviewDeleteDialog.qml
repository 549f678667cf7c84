// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ

// Asks before an interview and its transcript are deleted; open exactly while the list
// holds an interview awaiting confirmation.
Dialog {
    id: root

    required property InterviewListModel list
    readonly property bool wanted: root.list.confirmingDelete

    objectName: "deleteInterviewDialog"
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, parent ? parent.width - 48 : 420)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    title: root.list.deleteTitle

    onWantedChanged: root.wanted ? root.open() : root.close()
    // Every way of closing other than the Delete button deletes nothing.
    onClosed: if (root.list.confirmingDelete) root.list.cancelDelete()

    Text {
        width: parent.width
        text: root.list.deleteMessage
        textFormat: Text.PlainText
        font: Theme.body
        color: Theme.primary
        wrapMode: Text.Wrap
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 12
        spacing: 8
        Button {
            objectName: "confirmDeleteButton"
            text: Texts.pick("Delete", "Удалить")
            palette.buttonText: Theme.red
            onClicked: root.list.confirmDelete()
            Keys.onReturnPressed: root.list.confirmDelete()
            Keys.onEnterPressed: root.list.confirmDelete()
            Accessible.name: text
        }
        Button {
            objectName: "cancelDeleteButton"
            text: Texts.pick("Cancel", "Отмена")
            focus: true
            onClicked: root.close()
            Keys.onReturnPressed: root.close()
            Keys.onEnterPressed: root.close()
            Accessible.name: text
        }
    }
}
