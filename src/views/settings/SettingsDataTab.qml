// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Settings

// The Data tab: what is stored, the backup, the cloud sync and the cleanups with their
// confirmations. Its rules live in DataSettingsTabModel.
ScrollView {
    id: root

    required property DataSettingsTabModel viewModel
    /// The tab is the one shown.
    property bool shown: false

    objectName: "dataPage"
    contentWidth: availableWidth
    // The whole form, its margins included, so that its end can be scrolled to.
    contentHeight: form.y + form.implicitHeight

    onShownChanged: if (root.shown) root.viewModel.loadStats()
    Component.onCompleted: if (root.shown) root.viewModel.loadStats()

    // A failure comes into view where its action is: beside the backup's button, or under
    // the cleanups.
    FocusReveal {
        id: reveal
        flickable: root.contentItem as Flickable
        content: form
    }
    function revealError() {
        if (exportError.visible)
            reveal.reveal(exportError)
        else if (dataError.visible)
            reveal.reveal(dataError)
    }
    // A failure is brought into view once the layout has made room for it.
    Connections {
        target: reveal.flickable
        function onContentHeightChanged() { root.revealError() }
    }

    ColumnLayout {
        id: form
        width: root.availableWidth - 40
        x: 20
        y: 16
        spacing: 14

        SettingsSection {
            title: Texts.pick("Storage", "Хранилище")

            ShimmerText {
                objectName: "statsLoading"
                visible: !root.viewModel.statsLoaded
                implicitWidth: 200
                implicitHeight: 20
                text: Texts.pick("Loading…", "Загрузка…")
                duration: 2.0
                font: Theme.body
            }
            SettingsValueRow {
                objectName: "interviewsRow"
                visible: root.viewModel.statsLoaded
                label: Texts.pick("Interviews", "Собеседования")
                value: String(root.viewModel.interviewCount)
            }
            SettingsValueRow {
                objectName: "archivedRow"
                visible: root.viewModel.statsLoaded
                label: Texts.pick("Archived", "В архиве")
                value: String(root.viewModel.archivedInterviewCount)
            }
            SettingsValueRow {
                objectName: "segmentsRow"
                visible: root.viewModel.statsLoaded
                label: Texts.pick("Transcript Segments", "Фрагменты расшифровки")
                value: String(root.viewModel.segmentCount)
            }
            SettingsValueRow {
                objectName: "candidatesRow"
                visible: root.viewModel.statsLoaded
                label: Texts.pick("Candidates", "Кандидаты")
                value: String(root.viewModel.candidateCount)
            }
            SettingsValueRow {
                objectName: "sizeRow"
                visible: root.viewModel.statsLoaded
                label: Texts.pick("Estimated Size", "Примерный размер")
                value: Texts.byteCount(root.viewModel.estimatedSizeBytes)
            }
        }

        SettingsSection {
            title: Texts.pick("Export", "Экспорт")
            KitButton {
                objectName: "exportAllButton"
                Layout.fillWidth: true
                text: Texts.pick("Export All Data...", "Экспортировать все данные...")
                enabled: !root.viewModel.isExporting
                onClicked: root.viewModel.beginExport()
            }
            Text {
                id: exportError
                objectName: "exportError"
                visible: root.viewModel.errorText.length > 0 && root.viewModel.exportFailed
                Layout.fillWidth: true
                text: root.viewModel.errorText
                textFormat: Text.PlainText
                font: Theme.callout
                color: Theme.red
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                onHeightChanged: root.revealError()
            }
            Text {
                objectName: "savedPath"
                visible: root.viewModel.savedPath.length > 0 && root.viewModel.errorText.length === 0
                Layout.fillWidth: true
                text: Texts.pick("Saved to ", "Сохранено: ") + root.viewModel.savedPath
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondary
                wrapMode: Text.WrapAnywhere
            }
        }

        SettingsSection {
            title: Texts.pick("Cloud Sync", "Облачная синхронизация")
            SettingsValueRow {
                objectName: "backendRow"
                label: Texts.pick("Backend", "Сервер")
                value: root.viewModel.backendConfigured ? Texts.pick("Configured", "Настроен")
                                                        : Texts.pick("Not Configured", "Не настроен")
            }
            KitButton {
                objectName: "pullButton"
                Layout.fillWidth: true
                text: root.viewModel.isPullingCloud ? Texts.pick("Pulling...", "Загрузка...")
                                                    : Texts.pick("Pull Latest from Cloud", "Загрузить из облака")
                enabled: !root.viewModel.isPullingCloud && root.viewModel.backendConfigured
                onClicked: root.viewModel.pullFromCloud()
            }
            KitButton {
                objectName: "pushButton"
                Layout.fillWidth: true
                text: root.viewModel.isPushingCloud ? Texts.pick("Pushing...", "Отправка...")
                                                    : Texts.pick("Push Local Snapshot to Cloud", "Отправить снимок в облако")
                enabled: !root.viewModel.isPushingCloud && root.viewModel.backendConfigured
                onClicked: root.viewModel.pushToCloud()
            }
            Text {
                objectName: "cloudSyncMessage"
                visible: root.viewModel.cloudSyncMessage.length > 0
                Layout.fillWidth: true
                text: root.viewModel.cloudSyncMessage
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }

        SettingsSection {
            title: Texts.pick("Cleanup", "Очистка")
            KitButton {
                objectName: "clearArchivedButton"
                Layout.fillWidth: true
                text: Texts.pick("Clear Archived Interviews", "Удалить архивные собеседования")
                enabled: root.viewModel.canClearArchived
                onClicked: root.viewModel.requestClearArchived()
            }
            KitButton {
                objectName: "clearAllButton"
                Layout.fillWidth: true
                destructive: true
                text: Texts.pick("Clear All Data", "Удалить все данные")
                enabled: root.viewModel.canClearAll
                onClicked: root.viewModel.requestClearAll()
            }
        }

        Text {
            id: dataError
            objectName: "dataError"
            visible: root.viewModel.errorText.length > 0 && !root.viewModel.exportFailed
            Layout.fillWidth: true
            text: root.viewModel.errorText
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.red
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            onHeightChanged: root.revealError()
        }
        Item { implicitHeight: 8 }
    }

    Dialog {
        id: confirmation
        objectName: "dataConfirmation"
        readonly property int kind: root.viewModel.confirmation
        readonly property bool wanted: kind !== DataSettingsTabModel.None
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(400, parent ? parent.width - 48 : 400)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onWantedChanged: confirmation.wanted ? confirmation.open() : confirmation.close()
        onOpened: cancelButton.forceActiveFocus()
        // Closed otherwise than by its button: nothing happens.
        onClosed: if (confirmation.wanted) root.viewModel.dismissConfirmation()

        background: Rectangle {
            radius: 14
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.glassBorder
        }
        header: Text {
            objectName: "confirmationTitle"
            topPadding: 18
            leftPadding: 20
            rightPadding: 20
            text: confirmation.kind === DataSettingsTabModel.ClearArchived
                  ? Texts.pick("Clear Archived Interviews", "Удалить архивные собеседования")
                  : confirmation.kind === DataSettingsTabModel.ClearAllFinal
                    ? Texts.pick("Are you absolutely sure?", "Вы уверены?")
                    : Texts.pick("Delete All Data?", "Удалить все данные?")
            textFormat: Text.PlainText
            font: Theme.headline
            color: Theme.primary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "confirmationMessage"
            width: parent.width
            visible: text.length > 0
            text: confirmation.kind === DataSettingsTabModel.ClearArchived
                  ? root.viewModel.clearArchivedMessage
                  : Texts.pick("Everything — interviews, candidates, roles, folders — will be gone for good. This can't be undone.",
                               "Всё — собеседования, кандидаты, роли, папки — будет удалено навсегда. Это нельзя отменить.")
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
                id: confirmButton
                objectName: "confirmButton"
                text: confirmation.kind === DataSettingsTabModel.ClearAllFinal
                      ? Texts.pick("Delete All Data", "Удалить все данные") : Texts.pick("Delete", "Удалить")
                destructive: true
                highlighted: confirmButton.activeFocus
                onClicked: root.viewModel.confirm()
                Keys.onReturnPressed: root.viewModel.confirm()
            }
            KitButton {
                id: cancelButton
                objectName: "cancelConfirmationButton"
                text: Texts.pick("Cancel", "Отмена")
                highlighted: cancelButton.activeFocus
                onClicked: root.viewModel.dismissConfirmation()
                Keys.onReturnPressed: root.viewModel.dismissConfirmation()
            }
        }
    }

    FileDialog {
        id: savePanel
        objectName: "backupSavePanel"
        parentWindow: root.Window.window
        title: Texts.pick("Export All Data", "Экспорт всех данных")
        fileMode: FileDialog.SaveFile
        acceptLabel: Texts.pick("Save", "Сохранить")
        rejectLabel: Texts.pick("Cancel", "Отмена")
        currentFolder: root.viewModel.saveFolder
        nameFilters: [Texts.pick("JSON files (*.json)", "Файлы JSON (*.json)")]
        defaultSuffix: "json"
        onAccepted: root.viewModel.saveTo(savePanel.selectedFile)
        onRejected: root.viewModel.savePanelCancelled()
    }
    Connections {
        target: root.viewModel
        function onSavePanelRequested() {
            savePanel.selectedFile = root.viewModel.proposedFile
            savePanel.open()
        }
    }
}
