// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Workspace

// The folder sheet: a new interview folder, or the name, icon and colour of one. Its rules
// live in FolderSheetViewModel; the presenter closes it on closeRequested and on the
// model's dismissRequested.
Rectangle {
    id: root

    required property FolderSheetViewModel viewModel

    signal closeRequested()

    function folderColor(hue: real): color {
        return Qt.hsva(hue, 0.55, 0.7, 1)
    }

    implicitWidth: 400
    implicitHeight: root.viewModel.nameMessage.length > 0 ? 404 : 380
    color: Theme.windowBackground
    focus: true
    Keys.onEscapePressed: root.closeRequested()

    Component.onCompleted: nameField.forceActiveFocus()

    Column {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 20

        Column {
            width: parent.width
            spacing: 6
            SymbolImage {
                objectName: "folderHeaderIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: root.viewModel.selectedIcon
                pointSize: 28
                color: root.folderColor(root.viewModel.selectedHue)
            }
            Text {
                objectName: "folderTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.viewModel.isRename ? TextPicker.catalogueFor(Texts.language, "Rename Folder")
                                              : TextPicker.catalogueFor(Texts.language, "New Folder")
                textFormat: Text.PlainText
                font.pixelSize: Theme.title2.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        Column {
            width: parent.width
            spacing: 8
            Text {
                text: TextPicker.catalogueFor(Texts.language, "Name")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            TextField {
                id: nameField
                objectName: "folderNameField"
                width: parent.width
                placeholderText: TextPicker.catalogueFor(Texts.language, "e.g. Engineering Round 1")
                placeholderTextColor: Theme.tertiary
                color: Theme.primary
                font: Theme.body
                leftPadding: 12
                rightPadding: 12
                topPadding: 8
                bottomPadding: 8
                selectByMouse: true
                Accessible.name: TextPicker.catalogueFor(Texts.language, "Name")
                background: Rectangle {
                    radius: 8
                    color: Theme.quaternaryFill
                    border.width: nameField.activeFocus ? 1 : 0
                    border.color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.6)
                }
                text: root.viewModel.name
                onTextEdited: root.viewModel.name = text
                Keys.onReturnPressed: root.viewModel.save()
                Keys.onEnterPressed: root.viewModel.save()
            }
            Text {
                objectName: "folderNameMessage"
                visible: root.viewModel.nameMessage.length > 0
                width: parent.width
                text: root.viewModel.nameMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.caption
                color: Theme.red
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }

        Column {
            width: parent.width
            spacing: 8
            Text {
                text: TextPicker.catalogueFor(Texts.language, "Icon")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            Row {
                spacing: 8
                Repeater {
                    model: root.viewModel.iconOptions
                    delegate: Rectangle {
                        id: iconOption
                        required property string modelData
                        required property int index
                        readonly property bool chosen: root.viewModel.selectedIcon === iconOption.modelData
                        readonly property color tint: root.folderColor(root.viewModel.selectedHue)
                        objectName: "folderIcon" + iconOption.index
                        width: 32
                        height: 32
                        radius: 6
                        color: iconOption.chosen ? Qt.rgba(iconOption.tint.r, iconOption.tint.g, iconOption.tint.b, 0.15)
                                                 : "transparent"
                        border.width: iconOption.activeFocus ? 2 : 0
                        border.color: Theme.appTeal
                        activeFocusOnTab: true
                        Accessible.role: Accessible.RadioButton
                        Accessible.checked: iconOption.chosen
                        Accessible.name: root.viewModel.iconLabel(iconOption.modelData)
                        Accessible.onPressAction: root.viewModel.selectedIcon = iconOption.modelData
                        Keys.onSpacePressed: root.viewModel.selectedIcon = iconOption.modelData
                        SymbolImage {
                            anchors.centerIn: parent
                            symbol: iconOption.modelData
                            pointSize: 15
                            color: iconOption.chosen ? iconOption.tint : Theme.secondary
                        }
                        TapHandler {
                            onTapped: root.viewModel.selectedIcon = iconOption.modelData
                        }
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 8
            Text {
                text: TextPicker.catalogueFor(Texts.language, "Color")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            Row {
                spacing: 8
                Repeater {
                    model: root.viewModel.hueOptions
                    delegate: Rectangle {
                        id: hueOption
                        required property real modelData
                        required property int index
                        readonly property bool chosen: root.viewModel.selectedHue >= 0
                                                       && root.viewModel.isHueSelected(hueOption.modelData)
                        objectName: "folderHue" + hueOption.index
                        width: 24
                        height: 24
                        radius: 12
                        color: root.folderColor(hueOption.modelData)
                        border.width: hueOption.chosen || hueOption.activeFocus ? 2 : 0
                        border.color: hueOption.activeFocus ? Theme.appTeal : Qt.rgba(1, 1, 1, 0.8)
                        activeFocusOnTab: true
                        Accessible.role: Accessible.RadioButton
                        Accessible.checked: hueOption.chosen
                        Accessible.name: TextPicker.catalogueFor(Texts.language, "Color") + " " + (hueOption.index + 1)
                        Accessible.onPressAction: root.viewModel.selectedHue = hueOption.modelData
                        Keys.onSpacePressed: root.viewModel.selectedHue = hueOption.modelData
                        TapHandler {
                            onTapped: root.viewModel.selectedHue = hueOption.modelData
                        }
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 34
            PillButton {
                objectName: "folderCancel"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                title: TextPicker.catalogueFor(Texts.language, "Cancel")
                onActivated: root.closeRequested()
            }
            Rectangle {
                id: confirm
                objectName: "folderConfirm"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: confirmRow.implicitWidth + 28
                height: 32
                radius: height / 2
                color: root.viewModel.canSave ? Theme.appTeal : Theme.tertiaryFill
                border.width: confirm.activeFocus ? 2 : 0
                border.color: Theme.primary
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: confirmText.text
                Accessible.onPressAction: root.viewModel.save()
                Keys.onSpacePressed: root.viewModel.save()
                Row {
                    id: confirmRow
                    anchors.centerIn: parent
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "checkmark"
                        pointSize: Theme.caption.pixelSize
                        color: root.viewModel.canSave ? "white" : Theme.tertiary
                    }
                    Text {
                        id: confirmText
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.viewModel.isRename ? TextPicker.catalogueFor(Texts.language, "Save")
                                                      : TextPicker.catalogueFor(Texts.language, "Create")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.DemiBold
                        color: root.viewModel.canSave ? "white" : Theme.tertiary
                    }
                }
                TapHandler {
                    enabled: root.viewModel.canSave
                    onTapped: root.viewModel.save()
                }
            }
        }
    }
}
