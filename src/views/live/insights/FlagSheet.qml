// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Live

// The modal sheet that flags the current moment: a title, one note field, Cancel (Escape)
// and Flag (Return). It edits the panel's note directly; the panel decides what flagging
// means and closes it. Cancelling keeps the note for the next time.
Popup {
    id: root

    required property InsightsPanelModel panel

    objectName: "flagSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    padding: 24
    focus: true
    closePolicy: Popup.CloseOnEscape
    visible: root.panel.showFlagSheet
    onOpened: noteField.forceActiveFocus()
    // Escape, or anything else that closes the sheet, is a cancel.
    onClosed: root.panel.cancelFlag()

    background: Rectangle {
        radius: 14
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.separator
    }

    FocusScope {
        implicitWidth: 320 - 48
        implicitHeight: column.implicitHeight

        Keys.onReturnPressed: root.panel.submitFlag()
        Keys.onEnterPressed: root.panel.submitFlag()

        Column {
            id: column
            width: parent.width
            spacing: 16

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "flag.fill"
                    pointSize: Theme.headline.pixelSize
                    color: Theme.orange
                }
                Text {
                    objectName: "flagSheetTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.catalogue("Flag This Moment")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.headline.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            TextField {
                id: noteField
                objectName: "flagNoteField"
                width: parent.width
                placeholderText: Texts.catalogue("Add a note (optional)")
                text: root.panel.flagNote
                onTextEdited: root.panel.flagNote = text
                Accessible.name: placeholderText
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12

                Button {
                    objectName: "flagCancelButton"
                    text: Texts.catalogue("Cancel")
                    Accessible.name: text
                    onClicked: root.close()
                }
                Button {
                    id: submitButton
                    objectName: "flagSubmitButton"
                    text: Texts.catalogue("Flag")
                    Accessible.name: text
                    contentItem: Text {
                        text: submitButton.text
                        textFormat: Text.PlainText
                        font: submitButton.font
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        implicitWidth: 100
                        implicitHeight: 40
                        radius: 6
                        color: submitButton.down ? Qt.darker(Theme.orange, 1.15) : Theme.orange
                        border.width: submitButton.activeFocus ? 2 : 0
                        border.color: Theme.appTeal
                    }
                    onClicked: root.panel.submitFlag()
                }
            }
        }
    }
}
