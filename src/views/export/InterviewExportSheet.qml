// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import VELQ.Kit
import VELQ.Export

// The export sheet of one interview: the format, what the file will hold, and Export, which
// asks where to save it in the file chooser. Its rules live in InterviewExportSheetModel;
// the presenter closes it on closeRequested and on the model's dismissRequested.
Rectangle {
    id: root

    required property InterviewExportSheetModel viewModel

    signal closeRequested()

    objectName: "interviewExportSheet"
    implicitWidth: 380
    implicitHeight: 340 + (errorMessage.visible ? errorMessage.implicitHeight + 12 : 0)
    color: Theme.windowBackground
    radius: 14
    clip: true
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: title.text
    Keys.onEscapePressed: root.viewModel.cancel()
    Keys.onReturnPressed: root.viewModel.beginExport()
    Keys.onEnterPressed: root.viewModel.beginExport()
    Component.onCompleted: root.forceActiveFocus()

    // A soft teal glow from the top and a purple one at the bottom; none with reduced
    // transparency.
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: !Motion.reduceTransparency
        Accessible.ignored: true
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.alpha(Theme.teal, 0.16) }
            GradientStop { position: 0.45; color: Qt.alpha(Theme.teal, 0.04) }
            GradientStop { position: 0.7; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.alpha(Theme.purple, 0.07) }
        }
    }

    Column {
        id: content
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 28
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 20

        Text {
            id: title
            objectName: "exportTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.pick("Export Interview", "Экспорт собеседования")
            textFormat: Text.PlainText
            font.pixelSize: Theme.title2.pixelSize
            font.weight: Font.Bold
            color: Theme.primary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Column {
            width: parent.width
            spacing: 8
            Text {
                id: formatCaption
                text: Texts.pick("Format", "Формат")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            Row {
                objectName: "formatPicker"
                spacing: 2
                Accessible.role: Accessible.Grouping
                Accessible.name: formatCaption.text
                Repeater {
                    model: root.viewModel.formats
                    delegate: RadioButton {
                        id: option
                        required property var modelData
                        objectName: "format_" + option.modelData.raw
                        text: option.modelData.label
                        enabled: option.modelData.available && !root.viewModel.isExporting
                        checked: root.viewModel.selectedFormat === option.modelData.raw
                        font: Theme.body
                        leftPadding: 0
                        Accessible.name: option.modelData.available
                                         ? option.text
                                         : option.text + " — " + Texts.pick("not available yet", "пока недоступно")
                        onToggled: root.viewModel.selectedFormat = option.modelData.raw
                        Keys.onReturnPressed: root.viewModel.beginExport()
                        Keys.onEnterPressed: root.viewModel.beginExport()
                        Keys.onEscapePressed: root.viewModel.cancel()
                    }
                }
            }
        }

        Text {
            objectName: "segmentCount"
            text: root.viewModel.segmentCountText
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.tertiary
        }

        Row {
            objectName: "analysisWarning"
            width: parent.width
            visible: !root.viewModel.hasAnalysis
            spacing: 6
            SymbolImage {
                id: warningSymbol
                symbol: "exclamationmark.triangle.fill"
                pointSize: Theme.caption.pixelSize
                color: Theme.orange
            }
            Text {
                width: parent.width - warningSymbol.width - parent.spacing
                text: Texts.pick("AI analysis not available — export will contain transcript and raw insights only.",
                                 "ИИ-анализа нет — в экспорт войдут только расшифровка и исходные инсайты.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.caption
                color: Theme.secondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Text {
        id: errorMessage
        objectName: "exportError"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttons.top
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 12
        visible: root.viewModel.errorText.length > 0
        text: root.viewModel.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.caption
        color: Theme.red
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Item {
        id: buttons
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 20
        height: 32

        KitButton {
            objectName: "exportCancel"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.pick("Cancel", "Отмена")
            onClicked: root.viewModel.cancel()
        }
        KitButton {
            objectName: "exportConfirm"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            highlighted: true
            enabled: !root.viewModel.isExporting
            text: Texts.pick("Export", "Экспортировать")
            onClicked: root.viewModel.beginExport()
        }
    }

    FileDialog {
        id: savePanel
        objectName: "exportSavePanel"
        // The sheet's window, once it is in one: a dialog made before that has none to open in.
        parentWindow: root.Window.window
        title: title.text
        fileMode: FileDialog.SaveFile
        acceptLabel: Texts.pick("Save", "Сохранить")
        rejectLabel: Texts.pick("Cancel", "Отмена")
        currentFolder: root.viewModel.saveFolder
        nameFilters: root.viewModel.nameFilters
        defaultSuffix: root.viewModel.defaultSuffix
        // The keys go back to the sheet, whatever the chooser had focused.
        onAccepted: {
            root.forceActiveFocus()
            root.viewModel.saveTo(savePanel.selectedFile)
        }
        onRejected: {
            root.forceActiveFocus()
            root.viewModel.savePanelCancelled()
        }
    }
    Connections {
        target: root.viewModel
        function onSavePanelRequested() {
            savePanel.selectedFile = root.viewModel.proposedFile
            savePanel.open()
        }
    }
}
