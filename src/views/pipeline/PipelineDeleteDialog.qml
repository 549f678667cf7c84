// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Pipeline

// The confirmation of a candidate's deletion, shown while one is marked: "Delete" deletes it;
// Cancel (focused, so Return cancels), Escape or a click beside it deletes nothing.
Dialog {
    id: root

    required property PipelineViewModel page

    objectName: "deleteCandidateDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 48 : 420)
    modal: true
    focus: true
    leftPadding: 20
    rightPadding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    readonly property bool wanted: root.page.deletePending
    onWantedChanged: root.wanted ? root.open() : root.close()
    Component.onCompleted: if (root.wanted) root.open()
    onOpened: cancelButton.forceActiveFocus()
    // Closed any other way than by its action: nothing is deleted.
    onClosed: root.page.cancelDelete()

    background: Rectangle {
        radius: 14
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.glassBorder
    }
    header: Text {
        objectName: "deleteCandidateTitle"
        topPadding: 18
        leftPadding: 20
        rightPadding: 20
        text: Texts.pick("Delete Candidate?", "Удалить кандидата?")
        textFormat: Text.PlainText
        font: Theme.headline
        color: Theme.primary
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        objectName: "deleteCandidateMessage"
        width: parent.width
        text: root.page.deleteMessage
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
            objectName: "confirmDeleteCandidate"
            text: Texts.pick("Delete", "Удалить")
            destructive: true
            highlighted: deleteButton.activeFocus
            onClicked: root.page.confirmDelete()
            Keys.onReturnPressed: deleteButton.clicked()
            Keys.onEnterPressed: deleteButton.clicked()
        }
        KitButton {
            id: cancelButton
            objectName: "cancelDeleteCandidate"
            text: Texts.pick("Cancel", "Отмена")
            highlighted: cancelButton.activeFocus
            onClicked: root.close()
            Keys.onReturnPressed: root.close()
            Keys.onEnterPressed: root.close()
        }
    }
}
