// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Communication

// The draft: a placeholder while the first piece is awaited, read-only text while the run
// writes, editable subject and body otherwise, and "Generate with AI" before any draft.
Column {
    id: root

    required property EmailComposerViewModel viewModel
    property color accent: Theme.appTeal
    readonly property bool loading: root.viewModel.draftArea === EmailComposerViewModel.Loading
    readonly property bool streaming: root.viewModel.isStreaming

    spacing: root.loading ? 16 : 10

    // --- waiting for the first piece ---
    Column {
        objectName: "draftPlaceholder"
        width: parent.width
        spacing: 6
        visible: root.loading
        ComposerSectionLabel {
            symbol: "text.alignleft"
            title: Texts.pick("Subject", "Тема")
        }
        ShimmerLine {
            lineWidth: 260
            lineHeight: 14
            delay: 0
        }
    }
    Column {
        width: parent.width
        spacing: 6
        visible: root.loading
        ComposerSectionLabel {
            symbol: "doc.text"
            title: Texts.pick("Body", "Текст")
        }
        ShimmerBlock {
            width: parent.width
            lines: 8
        }
    }

    // --- subject ---
    Column {
        width: parent.width
        spacing: 4
        visible: !root.loading
        ComposerSectionLabel {
            symbol: "text.alignleft"
            title: Texts.pick("Subject", "Тема")
        }
        Rectangle {
            width: parent.width
            height: 38
            radius: 8
            color: Theme.quaternaryFill
            border.width: subjectField.activeFocus ? 1 : 0
            border.color: Theme.appTeal
            TextField {
                id: subjectField
                objectName: "subjectField"
                anchors.fill: parent
                leftPadding: 12
                rightPadding: 12
                background: null
                readOnly: root.streaming
                font.pixelSize: Theme.body.pixelSize
                font.weight: Font.Medium
                color: Theme.primary
                placeholderText: root.streaming ? "" : Texts.catalogue("Subject line")
                placeholderTextColor: Theme.tertiary
                text: root.viewModel.subject
                Accessible.name: Texts.pick("Subject", "Тема")
                onTextEdited: root.viewModel.subject = text
            }
        }
    }

    // --- body ---
    Column {
        width: parent.width
        spacing: 4
        visible: !root.loading
        ComposerSectionLabel {
            symbol: "doc.text"
            title: Texts.pick("Body", "Текст")
        }
        Rectangle {
            width: parent.width
            height: root.streaming ? Math.max(200, bodyText.implicitHeight + 20) : root.viewModel.bodyEditorHeight
            radius: 8
            color: Theme.quaternaryFill
            border.width: bodyEditor.activeFocus ? 1 : 0
            border.color: Theme.appTeal

            TextArea {
                id: bodyEditor
                objectName: "bodyEditor"
                anchors.fill: parent
                padding: 10
                visible: !root.streaming
                background: null
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.pixelSize: Theme.body.pixelSize
                color: Theme.primary
                text: root.viewModel.emailBody
                Accessible.name: Texts.pick("Body", "Текст")
                onTextChanged: if (text !== root.viewModel.emailBody) root.viewModel.emailBody = text
                KeyNavigation.priority: KeyNavigation.BeforeItem
                Keys.onTabPressed: nextItemInFocusChain().forceActiveFocus(Qt.TabFocusReason)
            }
            TextEdit {
                id: bodyText
                objectName: "bodyStreaming"
                x: 10
                y: 10
                width: parent.width - 20
                visible: root.streaming && root.viewModel.emailBody.length > 0
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.pixelSize: Theme.body.pixelSize
                color: Theme.primary
                text: root.viewModel.emailBody
                activeFocusOnTab: false
            }
            ShimmerBlock {
                x: 10
                y: 10
                width: parent.width - 20
                visible: root.streaming && root.viewModel.emailBody.length === 0
                lines: 6
            }
        }
    }

    CommunicationButton {
        objectName: "generateButton"
        visible: root.viewModel.showGenerateButton
        title: Texts.pick("Generate with AI", "Сгенерировать с AI")
        symbol: "sparkles"
        tint: root.accent
        look: "tinted"
        horizontalPadding: 12
        verticalPadding: 7
        onActivated: root.viewModel.generateForSelectedIntent()
    }
}
