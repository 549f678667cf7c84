// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// The notes: a header that opens them (with a dot while there are notes), then an editor
// that stores every edit at once.
Column {
    id: root

    required property CandidateDetailModel model

    CollapsibleHeader {
        objectName: "notesHeader"
        width: parent.width
        symbol: "note.text"
        title: Texts.pick("Notes", "Заметки")
        dot: root.model.hasNotes
        expanded: root.model.notesExpanded
        onToggled: root.model.notesExpanded = !root.model.notesExpanded
    }
    Item {
        visible: root.model.notesExpanded
        width: parent.width
        height: 10
    }
    Rectangle {
        id: editorCard
        objectName: "notesEditorCard"
        visible: root.model.notesExpanded
        width: parent.width
        implicitHeight: Math.max(60, Math.min(120, editor.contentHeight + 20))
        height: editorCard.visible ? editorCard.implicitHeight : 0
        radius: 10
        color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b, Theme.quaternaryFill.a * 0.2)
        border.width: 0.5
        border.color: Theme.separator
        // The notes are read when the editor opens; from then on the editor is the notes. A
        // sheet shown again over notes left open reads them at once.
        onVisibleChanged: {
            if (editorCard.visible) {
                editor.text = root.model.notes
                editor.forceActiveFocus()
            }
        }
        Component.onCompleted: if (root.model.notesExpanded) editor.text = root.model.notes
        ScrollView {
            anchors.fill: parent
            anchors.margins: 10
            TextArea {
                id: editor
                objectName: "notesEditor"
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.pixelSize: Theme.body.pixelSize
                color: Theme.primary
                background: null
                padding: 0
                Accessible.name: Texts.pick("Notes", "Заметки")
                onTextChanged: {
                    if (editorCard.visible)
                        root.model.setNotes(editor.text)
                }
                Keys.onEscapePressed: (event) => { event.accepted = false }
            }
        }
    }
}
