// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Organization

// The organization sheet: a new organization (name, icon, colour), or an existing one with
// its team. Return saves, Escape cancels. Its rules live in OrganizationSheetViewModel.
Item {
    id: root

    required property OrganizationSheetViewModel viewModel
    readonly property color organizationColor: Qt.hsva(root.viewModel.selectedHue, 0.55, 0.7, 1)

    signal closeRequested()

    objectName: "organizationEditor"
    implicitWidth: root.viewModel.isEditing ? 560 : 400
    implicitHeight: root.viewModel.isEditing ? 650 : 380
    Accessible.role: Accessible.Dialog
    Accessible.name: title.text

    Component.onCompleted: {
        root.viewModel.appear()
        nameField.forceActiveFocus()
    }
    Connections {
        target: root.viewModel
        function onDismissRequested() { root.closeRequested() }
    }
    Shortcut {
        sequence: "Escape"
        onActivated: root.closeRequested()
    }

    // The sheet's card, as the dashboard's sheet frame draws it, so that the sheet looks the
    // same wherever it is shown.
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.glassBorder
    }
    OrganizationGlow {
        objectName: "organizationGlow"
        visible: !Motion.reduceTransparency
        anchors.fill: parent
        clip: true
        Accessible.ignored: true
        hue: root.viewModel.selectedHue
        Behavior on hue {
            enabled: !Motion.reduceMotion
            NumberAnimation { duration: 400; easing.type: Easing.InOutQuad }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.bottomMargin: 20
            spacing: 4
            SymbolImage {
                objectName: "organizationEditorIcon"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 4
                symbol: root.viewModel.selectedIcon
                pointSize: 28
                color: root.organizationColor
            }
            Text {
                id: title
                objectName: "organizationEditorTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.viewModel.isEditing ? Texts.catalogue("Organization") : Texts.catalogue("New Organization")
                textFormat: Text.PlainText
                font.pixelSize: Theme.title2.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                visible: root.viewModel.isEditing
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Texts.pick("Team changes apply instantly", "Изменения в команде применяются сразу")
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondary
            }
        }

        ScrollView {
            id: scroller
            objectName: "organizationEditorScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                x: 24
                y: 6
                width: scroller.availableWidth - 48
                spacing: 20

                // Name
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    OrganizationFieldLabel { text: Texts.pick("Name", "Название") }
                    TextField {
                        id: nameField
                        objectName: "organizationNameField"
                        Layout.fillWidth: true
                        text: root.viewModel.name
                        onTextEdited: root.viewModel.name = nameField.text
                        placeholderText: Texts.pick("e.g. Acme Corp", "например, Acme Corp")
                        placeholderTextColor: Theme.tertiary
                        color: Theme.primary
                        font: Theme.body
                        selectByMouse: true
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 8
                        bottomPadding: 8
                        Accessible.name: Texts.pick("Name", "Название")
                        background: Rectangle {
                            radius: 8
                            color: Theme.quaternaryFill
                            border.width: nameField.activeFocus ? 1 : 0
                            border.color: Theme.appTeal
                        }
                        Keys.onReturnPressed: root.viewModel.saveOrganization()
                        Keys.onEnterPressed: root.viewModel.saveOrganization()
                    }
                }

                // Icon
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    OrganizationFieldLabel { text: Texts.pick("Icon", "Иконка") }
                    Row {
                        spacing: 8
                        Repeater {
                            model: root.viewModel.iconOptions
                            delegate: AbstractButton {
                                id: iconChoice
                                required property string modelData
                                required property int index
                                readonly property bool chosen: root.viewModel.selectedIcon === iconChoice.modelData
                                objectName: "iconOption" + iconChoice.index
                                width: 32
                                height: 32
                                focusPolicy: Qt.StrongFocus
                                checkable: false
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: Texts.pick("Icon", "Иконка") + " " + (iconChoice.index + 1)
                                Accessible.checked: iconChoice.chosen
                                onClicked: root.viewModel.selectedIcon = iconChoice.modelData
                                Keys.onReturnPressed: iconChoice.clicked()
                                contentItem: SymbolImage {
                                    symbol: iconChoice.modelData
                                    pointSize: Theme.body.pixelSize
                                    color: iconChoice.chosen ? root.organizationColor : Theme.secondary
                                }
                                background: Rectangle {
                                    radius: 6
                                    color: iconChoice.chosen ? Qt.hsva(root.viewModel.selectedHue, 0.55, 0.7, 0.15) : "transparent"
                                    border.width: iconChoice.visualFocus ? 2 : 0
                                    border.color: Theme.appTeal
                                }
                            }
                        }
                    }
                }

                // Colour
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    OrganizationFieldLabel { text: Texts.pick("Color", "Цвет") }
                    Row {
                        spacing: 8
                        Repeater {
                            model: root.viewModel.hueOptions
                            delegate: AbstractButton {
                                id: hueChoice
                                required property real modelData
                                required property int index
                                readonly property bool chosen: root.viewModel.selectedHueIndex === hueChoice.index
                                objectName: "hueOption" + hueChoice.index
                                width: 24
                                height: 24
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: Texts.pick("Color", "Цвет") + " " + (hueChoice.index + 1)
                                Accessible.checked: hueChoice.chosen
                                onClicked: root.viewModel.selectedHue = hueChoice.modelData
                                Keys.onReturnPressed: hueChoice.clicked()
                                background: Rectangle {
                                    radius: width / 2
                                    color: Qt.hsva(hueChoice.modelData, 0.55, 0.7, 1)
                                    Rectangle {
                                        anchors.fill: parent
                                        anchors.margins: hueChoice.visualFocus ? -3 : 0
                                        radius: width / 2
                                        color: "transparent"
                                        visible: hueChoice.chosen || hueChoice.visualFocus
                                        border.width: 2
                                        border.color: hueChoice.visualFocus ? Theme.appTeal : Qt.rgba(1, 1, 1, 0.8)
                                    }
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    visible: root.viewModel.isEditing
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.primary
                    opacity: 0.12
                }

                OrganizationTeamSection {
                    Layout.fillWidth: true
                    visible: root.viewModel.isEditing
                    viewModel: root.viewModel
                }
                Item { implicitHeight: 10 }
            }
        }

        // Why "Create" or "Save" did not save, beside the buttons the user just pressed.
        RowLayout {
            objectName: "organizationSaveErrorLine"
            visible: root.viewModel.saveError.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 10
            spacing: 5
            SymbolImage {
                Layout.alignment: Qt.AlignTop
                symbol: "exclamationmark.triangle.fill"
                pointSize: Theme.caption.pixelSize
                color: Qt.hsva(0, 0.65, 0.85, 1)
            }
            Text {
                objectName: "organizationSaveError"
                Layout.fillWidth: true
                text: root.viewModel.saveError
                textFormat: Text.PlainText
                font: Theme.caption
                color: Qt.hsva(0, 0.65, 0.85, 1)
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 12
            Layout.bottomMargin: 20
            KitButton {
                objectName: "organizationEditorCancel"
                text: Texts.pick("Cancel", "Отмена")
                onClicked: root.closeRequested()
                Keys.onReturnPressed: root.closeRequested()
            }
            Item { Layout.fillWidth: true }
            KitButton {
                objectName: "organizationEditorSave"
                text: "✓  " + (root.viewModel.isEditing ? Texts.catalogue("Save") : Texts.catalogue("Create"))
                Accessible.name: root.viewModel.isEditing ? Texts.catalogue("Save") : Texts.catalogue("Create")
                highlighted: true
                enabled: root.viewModel.canSave
                onClicked: root.viewModel.saveOrganization()
                Keys.onReturnPressed: root.viewModel.saveOrganization()
            }
        }
    }
}
