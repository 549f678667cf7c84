// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Inbox

// The inbox import sheet: connect a mailbox and import its newest applications, or paste one
// application e-mail, check what was read from it and import it. Its rules live in
// InboxImportViewModel; sign-ins and mailbox imports run in the inbox service, so closing
// the sheet stops neither. The presenter closes it on closeRequested and on the model's
// dismissRequested.
Rectangle {
    id: root

    required property InboxImportViewModel viewModel
    readonly property color accent: Qt.hsva(0.52, 0.66, 0.84, 1)
    readonly property bool pasteMode: root.viewModel.mode === InboxImportViewModel.Paste

    signal closeRequested()

    objectName: "inboxImportSheet"
    implicitWidth: 580
    implicitHeight: 640
    color: Theme.windowBackground
    radius: 14
    clip: true
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: title.text
    Keys.onEscapePressed: root.closeRequested()
    Component.onCompleted: {
        root.viewModel.appear()
        root.forceActiveFocus()
    }
    Connections {
        target: root.viewModel
        function onDismissRequested() { root.closeRequested() }
    }

    // The aurora behind the header; none while transparency is reduced.
    Item {
        anchors.fill: parent
        visible: !Motion.reduceTransparency
        Accessible.ignored: true
        GeminiAurora {
            objectName: "inboxAurora"
            anchors.left: parent.left
            anchors.right: parent.right
            y: -40
            height: 420
            level: 0.03
            extraBlur: 32
            opacity: 0.55
            frameRate: 10
            // Fading out below, so that no edge of it shows.
            topFade: 160
            transform: Scale { origin.y: 210; yScale: -1 }
            Accessible.ignored: true
        }
    }

    // A control reached by Tab scrolls into view.
    FocusReveal {
        id: reveal
        flickable: scroll.contentItem as Flickable
        content: sheetContent
    }
    // Set when a preview appears, cleared when the user scrolls: the preview is kept in view.
    property bool followPreview: false
    function revealPreview() {
        if (root.followPreview && previewCard.visible)
            reveal.reveal(previewCard)
    }
    Connections {
        target: scroll.contentItem as Flickable
        function onContentHeightChanged() { root.revealPreview() }
        function onHeightChanged() { root.revealPreview() }
        function onMovementStarted() { root.followPreview = false }
    }

    ScrollView {
        id: scroll
        objectName: "inboxScroll"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: banner.visible ? banner.top : footer.top
        contentWidth: availableWidth
        clip: true

        Column {
            id: sheetContent
            x: 28
            width: scroll.availableWidth - 56
            topPadding: 24
            bottomPadding: 24
            spacing: 24

            // 1. Header.
            Column {
                width: parent.width
                spacing: 6
                Text {
                    id: title
                    objectName: "inboxTitle"
                    width: parent.width
                    text: Texts.pick("Import Candidates", "Импорт кандидатов")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title.pixelSize
                    font.weight: Font.Bold
                    color: Theme.primary
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    text: Texts.pick("Connect your email to automatically import candidate applications, or paste one manually.",
                                     "Подключите почту, чтобы автоматически импортировать отклики кандидатов, или вставьте письмо вручную.")
                    textFormat: Text.PlainText
                    font: Theme.body
                    color: Qt.alpha(Theme.primary, 0.55)
                    wrapMode: Text.Wrap
                }
            }

            // 2. Mode picker.
            SegmentedSwitch {
                objectName: "inboxModePicker"
                font: Theme.subheadline
                options: [
                    { name: "inboxModeConnect", title: Texts.pick("Connect", "Подключить") },
                    { name: "inboxModePaste", title: Texts.pick("Paste Email", "Вставить письмо") }
                ]
                selection: root.viewModel.mode
                onSelected: index => root.viewModel.mode = index
            }

            // 3. Provider list (connect mode).
            Column {
                objectName: "inboxProviders"
                width: parent.width
                spacing: 10
                visible: !root.pasteMode

                Repeater {
                    model: root.viewModel.providers
                    delegate: InboxProviderRow {
                        width: parent.width
                        accent: root.accent
                        onConnectClicked: provider => root.viewModel.connectProvider(provider)
                        onDisconnectClicked: provider => root.viewModel.requestDisconnect(provider)
                    }
                }

                // More providers / Show less.
                AbstractButton {
                    id: moreButton
                    objectName: "inboxMoreProviders"
                    width: parent.width
                    implicitHeight: Theme.subheadline.pixelSize + 28
                    text: root.viewModel.showMoreProviders ? Texts.pick("Show less", "Свернуть")
                                                           : Texts.pick("More providers", "Больше провайдеров")
                    Accessible.name: moreButton.text
                    onClicked: root.viewModel.showMoreProviders = !root.viewModel.showMoreProviders
                    Keys.onReturnPressed: moreButton.clicked()
                    Keys.onEnterPressed: moreButton.clicked()
                    background: Rectangle {
                        radius: 12
                        color: Qt.alpha("white", 0.03)
                        border.width: moreButton.visualFocus ? 2 : 0
                        border.color: Theme.appTeal
                        DashedOutline {
                            anchors.fill: parent
                            radius: 12
                            color: Qt.alpha(Theme.primary, 0.12)
                        }
                    }
                    contentItem: Item {
                        Row {
                            anchors.centerIn: parent
                            spacing: 8
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: root.viewModel.showMoreProviders ? "chevron.up" : "plus"
                                pointSize: Theme.caption.pixelSize
                                color: Qt.alpha(Theme.primary, 0.45)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: moreButton.text
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.subheadline.pixelSize
                                font.weight: Font.Medium
                                color: Qt.alpha(Theme.primary, 0.45)
                            }
                        }
                    }
                }
            }

            // 4. Target role (both modes, when there are roles).
            Column {
                width: parent.width
                spacing: 6
                visible: root.viewModel.hasRoles

                Row {
                    spacing: 12
                    Text {
                        id: roleLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.pick("Import to", "Импортировать в")
                        textFormat: Text.PlainText
                        font: Theme.body
                        color: Theme.primary
                    }
                    MenuPicker {
                        id: rolePicker
                        objectName: "inboxRolePicker"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(320, sheetContent.width - roleLabel.width - 12)
                        choices: root.viewModel.roleOptions
                        selected: root.viewModel.selectedRoleIndex
                        shown: root.viewModel.roleOptions[root.viewModel.selectedRoleIndex] ?? ""
                        Accessible.name: roleLabel.text
                        onChosen: index => root.viewModel.selectedRoleIndex = index
                    }
                }
                Text {
                    objectName: "inboxImportBlocked"
                    width: parent.width
                    visible: text.length > 0
                    text: root.viewModel.importBlockedReason
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.orange
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // 5. Result of the last mailbox import (connect mode).
            InboxCard {
                objectName: "inboxResultCard"
                width: parent.width
                visible: !root.pasteMode && root.viewModel.hasResult
                padding: 14
                spacing: 8
                radius: 12

                Row {
                    width: parent.width
                    spacing: 8
                    SymbolImage {
                        id: resultSymbol
                        symbol: root.viewModel.resultClean ? "checkmark.circle.fill" : "exclamationmark.circle.fill"
                        pointSize: Theme.body.pixelSize
                        color: root.viewModel.resultClean ? Theme.green : Theme.orange
                    }
                    Text {
                        objectName: "inboxResultSummary"
                        width: parent.width - resultSymbol.width - 8
                        text: root.viewModel.resultSummary
                        textFormat: Text.PlainText
                        font: Theme.body
                        color: Theme.primary
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Repeater {
                    model: root.viewModel.resultFailures
                    delegate: Text {
                        required property string modelData
                        width: parent.width
                        text: modelData
                        textFormat: Text.PlainText
                        font: Theme.caption
                        color: Theme.red
                        elide: Text.ElideRight
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            // 6. The pasted e-mail (paste mode).
            InboxCard {
                objectName: "inboxPasteCard"
                width: parent.width
                visible: root.pasteMode
                padding: 16
                spacing: 12

                Text {
                    text: Texts.pick("Paste an application email", "Вставьте письмо с откликом")
                    textFormat: Text.PlainText
                    font: Theme.headline
                    color: Theme.primary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TextField {
                    id: fromField
                    objectName: "inboxFromField"
                    width: parent.width
                    text: root.viewModel.fromHeader
                    placeholderText: Texts.pick("From (e.g. Jane Doe <jane@example.com>)",
                                                "От кого (например, Jane Doe <jane@example.com>)")
                    font: Theme.body
                    Accessible.name: placeholderText
                    onTextEdited: root.viewModel.fromHeader = text
                }
                TextField {
                    id: subjectField
                    objectName: "inboxSubjectField"
                    width: parent.width
                    text: root.viewModel.subject
                    placeholderText: Texts.pick("Subject", "Тема")
                    font: Theme.body
                    Accessible.name: placeholderText
                    onTextEdited: root.viewModel.subject = text
                }
                ScrollView {
                    width: parent.width
                    height: 180
                    TextArea {
                        id: bodyField
                        objectName: "inboxBodyField"
                        text: root.viewModel.bodyText
                        font: Theme.body
                        wrapMode: TextEdit.Wrap
                        // Tab leaves the editor, as in the other fields.
                        KeyNavigation.priority: KeyNavigation.BeforeItem
                        KeyNavigation.tab: analyzeButton
                        Accessible.name: Texts.pick("Email body", "Текст письма")
                        onTextChanged: if (text !== root.viewModel.bodyText) root.viewModel.bodyText = text
                        background: Rectangle {
                            radius: 8
                            color: Theme.quaternaryFill
                            border.width: bodyField.activeFocus ? 2 : 1
                            border.color: bodyField.activeFocus ? Theme.appTeal : Theme.glassBorder
                        }
                    }
                }
            }

            // 7. What was read from it (paste mode, after Analyze).
            InboxCard {
                id: previewCard
                objectName: "inboxPreviewCard"
                // What Analyze read comes into view under the form: again and again while the
                // card and the page around it take their places, until the user scrolls.
                onVisibleChanged: {
                    root.followPreview = previewCard.visible
                    root.revealPreview()
                }
                onYChanged: root.revealPreview()
                onHeightChanged: root.revealPreview()
                width: parent.width
                visible: root.pasteMode && root.viewModel.hasPreview
                padding: 16
                spacing: 10
                edgeColor: Qt.alpha(root.accent, 0.15)

                Row {
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "sparkles"
                        pointSize: Theme.body.pixelSize
                        color: root.accent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.pick("Parsed Preview", "Предпросмотр разбора")
                        textFormat: Text.PlainText
                        font: Theme.headline
                        color: Theme.primary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
                Text {
                    objectName: "inboxPreviewStale"
                    width: parent.width
                    visible: root.viewModel.previewStale
                    text: Texts.pick("The email changed since Analyze: Import reads it again.",
                                     "Письмо изменилось после анализа: при импорте оно будет разобрано заново.")
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.orange
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Repeater {
                    model: [
                        { label: "Name", key: "name" },
                        { label: "Email", key: "email" },
                        { label: "Role", key: "role" },
                        { label: "Phone", key: "phone" }
                    ]
                    delegate: Row {
                        id: previewRow
                        required property var modelData
                        width: parent.width
                        spacing: 8
                        Text {
                            width: 50
                            text: previewRow.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Theme.secondary
                        }
                        Text {
                            objectName: "inboxPreview_" + previewRow.modelData.key
                            width: parent.width - 58
                            text: root.viewModel.preview[previewRow.modelData.key] ?? ""
                            textFormat: Text.PlainText
                            font: Theme.body
                            color: Theme.primary
                            elide: Text.ElideRight
                            Accessible.role: Accessible.StaticText
                            Accessible.name: previewRow.modelData.label + ": " + text
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    visible: root.viewModel.previewSkills.length > 0
                    Text {
                        width: 50
                        text: Texts.pick("Skills", "Навыки")
                        textFormat: Text.PlainText
                        font: Theme.caption
                        color: Theme.secondary
                    }
                    FlowLayout {
                        objectName: "inboxPreviewSkills"
                        width: parent.width - 58
                        spacing: 6
                        Repeater {
                            model: root.viewModel.previewSkills
                            delegate: Rectangle {
                                id: chip
                                required property string modelData
                                implicitWidth: chipText.implicitWidth + 16
                                implicitHeight: chipText.implicitHeight + 6
                                radius: height / 2
                                color: Qt.alpha(root.accent, 0.12)
                                Accessible.role: Accessible.StaticText
                                Accessible.name: chip.modelData
                                Text {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: chip.modelData
                                    textFormat: Text.PlainText
                                    font: Theme.caption
                                    color: root.accent
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "inboxPreviewSummary"
                    width: parent.width
                    visible: text.length > 0
                    text: root.viewModel.previewSummary
                    textFormat: Text.PlainText
                    font: Theme.callout
                    color: Theme.secondary
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }
        }
    }

    // The error banner: what the last action reported, until another replaces or clears it.
    Row {
        id: banner
        objectName: "inboxErrorBanner"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        bottomPadding: 10
        spacing: 8
        visible: root.viewModel.errorMessage.length > 0
        Accessible.role: Accessible.AlertMessage
        Accessible.name: bannerText.text
        SymbolImage {
            id: bannerSymbol
            symbol: "exclamationmark.triangle.fill"
            pointSize: Theme.callout.pixelSize
            color: Qt.alpha(Theme.red, 0.8)
        }
        Text {
            id: bannerText
            objectName: "inboxErrorText"
            width: parent.width - bannerSymbol.width - 8
            text: root.viewModel.errorMessage
            textFormat: Text.PlainText
            font: Theme.callout
            color: Qt.alpha(Theme.primary, 0.7)
            wrapMode: Text.Wrap
        }
    }

    // The footer: Close, and the mode's actions.
    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 68
        color: Qt.alpha("white", 0.02)
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.alpha(Theme.primary, 0.06)
        }

        KitButton {
            objectName: "inboxClose"
            anchors.left: parent.left
            anchors.leftMargin: 28
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.pick("Close", "Закрыть")
            onClicked: root.closeRequested()
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            BusyButton {
                objectName: "inboxImportLatest"
                visible: !root.pasteMode && root.viewModel.hasConnectedInbox
                symbol: "arrow.triangle.2.circlepath"
                text: Texts.pick("Import Latest", "Импортировать последнее")
                busy: root.viewModel.isSyncing
                enabled: !root.viewModel.isSyncing && root.viewModel.importBlockedReason.length === 0
                opacity: root.viewModel.isSyncing ? 0.5 : 1
                onClicked: root.viewModel.importLatest()
            }
            BusyButton {
                id: analyzeButton
                objectName: "inboxAnalyze"
                visible: root.pasteMode
                symbol: "wand.and.stars"
                text: Texts.pick("Analyze", "Проанализировать")
                enabled: root.viewModel.hasPastedContent && !root.viewModel.isImporting
                opacity: enabled ? 1 : 0.4
                onClicked: root.viewModel.analyze()
            }
            BusyButton {
                objectName: "inboxImport"
                visible: root.pasteMode
                highlighted: true
                symbol: "tray.and.arrow.down.fill"
                text: Texts.pick("Import", "Импортировать")
                busy: root.viewModel.isImporting
                enabled: root.viewModel.hasPastedContent && !root.viewModel.isImporting
                         && root.viewModel.importBlockedReason.length === 0
                opacity: enabled ? 1 : 0.4
                onClicked: root.viewModel.importPasted()
            }
        }
    }

    // Disconnecting asks first.
    KitAlert {
        id: disconnectAlert
        objectName: "inboxDisconnectAlert"
        wanted: root.viewModel.disconnectAsked
        preferredWidth: 420
        title: root.viewModel.disconnectTitle
        onClosed: if (root.viewModel.disconnectAsked) root.viewModel.cancelDisconnect()

        Text {
            width: parent.width
            text: Texts.pick("VELQ will no longer be able to import candidates from this account. You can reconnect anytime.",
                             "VELQ больше не сможет импортировать кандидатов из этой учётной записи. Вы сможете подключить её снова в любое время.")
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 12
            rightPadding: 20
            spacing: 8
            KitButton {
                objectName: "inboxConfirmDisconnect"
                text: Texts.pick("Disconnect", "Отключить")
                destructive: true
                onClicked: root.viewModel.confirmDisconnect()
            }
            KitButton {
                objectName: "inboxCancelDisconnect"
                text: Texts.pick("Cancel", "Отмена")
                focus: true
                onClicked: root.viewModel.cancelDisconnect()
            }
        }
    }
}
