// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Organization

// The organization sheet's team: its members with their roles, invitations and removal,
// the form that adds one, and the line that tells how the last action went.
ColumnLayout {
    id: root

    required property OrganizationSheetViewModel viewModel

    objectName: "teamSection"
    spacing: 12

    RowLayout {
        spacing: 6
        SymbolImage {
            symbol: "person.3.fill"
            pointSize: Theme.subheadline.pixelSize
            color: Theme.primary
        }
        Text {
            text: Texts.pick("Team Members", "Участники команды")
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Rectangle {
            implicitWidth: countText.implicitWidth + 14
            implicitHeight: countText.implicitHeight + 4
            radius: height / 2
            color: Theme.quaternaryFill
            Text {
                id: countText
                objectName: "memberCount"
                anchors.centerIn: parent
                text: String(root.viewModel.members.count)
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
        }
        Item { Layout.fillWidth: true }
    }

    ListView {
        id: memberList
        objectName: "memberList"
        Layout.fillWidth: true
        implicitHeight: memberList.contentHeight
        interactive: false
        spacing: 8
        model: root.viewModel.members
        delegate: OrganizationMemberRow {
            width: memberList.width
            viewModel: root.viewModel
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: addForm.implicitHeight + 20
        radius: 10
        color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b, Theme.quaternaryFill.a * 0.2)
        border.width: 0.5
        border.color: Theme.separator

        ColumnLayout {
            id: addForm
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                OrganizationTextField {
                    id: memberName
                    objectName: "newMemberName"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: root.viewModel.newMemberName
                    onTextEdited: root.viewModel.newMemberName = memberName.text
                    placeholderText: Texts.pick("Member name", "Имя участника")
                    Keys.onReturnPressed: if (root.viewModel.canAddMember) root.viewModel.addMember()
                }
                OrganizationTextField {
                    id: memberEmail
                    objectName: "newMemberEmail"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: root.viewModel.newMemberEmail
                    onTextEdited: root.viewModel.newMemberEmail = memberEmail.text
                    placeholderText: Texts.pick("Email (optional)", "Email (необязательно)")
                    Keys.onReturnPressed: if (root.viewModel.canAddMember) root.viewModel.addMember()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                AbstractButton {
                    id: rolePicker
                    readonly property var roleNames: root.viewModel.roleNames()
                    objectName: "newMemberRole"
                    Layout.preferredWidth: 170
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: Texts.catalogue("Role") + ": " + (rolePicker.roleNames[root.viewModel.newMemberRole] ?? "")
                    onClicked: roleMenu.popup(rolePicker, 0, rolePicker.height)
                    Keys.onReturnPressed: rolePicker.clicked()
                    leftPadding: 10
                    rightPadding: 8
                    topPadding: 6
                    bottomPadding: 6
                    contentItem: RowLayout {
                        spacing: 5
                        SymbolImage {
                            symbol: root.viewModel.roleSymbolAt(root.viewModel.newMemberRole)
                            pointSize: Theme.caption.pixelSize
                            color: Theme.primary
                        }
                        Text {
                            Layout.fillWidth: true
                            text: rolePicker.roleNames[root.viewModel.newMemberRole] ?? ""
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Theme.primary
                            elide: Text.ElideRight
                        }
                        SymbolImage {
                            symbol: "chevron.up.chevron.down"
                            pointSize: Theme.caption2.pixelSize
                            color: Theme.tertiary
                        }
                    }
                    background: Rectangle {
                        radius: 8
                        color: Theme.quaternaryFill
                        border.width: rolePicker.visualFocus ? 2 : 0
                        border.color: Theme.appTeal
                    }
                    KitMenu {
                        id: roleMenu
                        objectName: "newMemberRoleMenu"
                        KitMenuItem {
                            text: rolePicker.roleNames[0]
                            onTriggered: root.viewModel.newMemberRole = 0
                        }
                        KitMenuItem {
                            text: rolePicker.roleNames[1]
                            onTriggered: root.viewModel.newMemberRole = 1
                        }
                        KitMenuItem {
                            text: rolePicker.roleNames[2]
                            onTriggered: root.viewModel.newMemberRole = 2
                        }
                    }
                }
                // A plain button drawn as a check box: Qt Quick Controls 6.4 leaks the
                // accessibility data of its checkable buttons.
                AbstractButton {
                    id: inviteBox
                    readonly property bool ticked: root.viewModel.sendInviteOnAdd
                    objectName: "sendInviteOnAdd"
                    text: Texts.pick("Send invite", "Отправить приглашение")
                    enabled: root.viewModel.canInviteOnAdd
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: inviteBox.text
                    Accessible.checkable: true
                    Accessible.checked: inviteBox.ticked
                    onClicked: root.viewModel.sendInviteOnAdd = !inviteBox.ticked
                    contentItem: Row {
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            radius: 4
                            color: inviteBox.ticked && inviteBox.enabled ? Theme.appTeal : "transparent"
                            border.width: inviteBox.visualFocus ? 2 : 1
                            border.color: inviteBox.visualFocus ? Theme.appTeal : Theme.tertiary
                            SymbolImage {
                                anchors.centerIn: parent
                                visible: inviteBox.ticked
                                symbol: "checkmark"
                                pointSize: 10
                                color: inviteBox.enabled ? "white" : Theme.tertiary
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: inviteBox.text
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: inviteBox.enabled ? Theme.primary : Theme.tertiary
                        }
                    }
                }
                Item { Layout.fillWidth: true }
            }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                KitButton {
                    objectName: "addMemberButton"
                    text: "+  " + Texts.pick("Add Member", "Добавить участника")
                    Accessible.name: Texts.pick("Add Member", "Добавить участника")
                    highlighted: true
                    enabled: root.viewModel.canAddMember
                    onClicked: root.viewModel.addMember()
                    Keys.onReturnPressed: root.viewModel.addMember()
                }
            }
        }
    }

    RowLayout {
        objectName: "memberErrorLine"
        visible: root.viewModel.memberError.length > 0
        Layout.fillWidth: true
        spacing: 5
        SymbolImage {
            symbol: "exclamationmark.triangle.fill"
            pointSize: Theme.caption.pixelSize
            color: Qt.hsva(0, 0.65, 0.85, 1)
        }
        Text {
            objectName: "memberError"
            Layout.fillWidth: true
            text: root.viewModel.memberError
            textFormat: Text.PlainText
            font: Theme.caption
            color: Qt.hsva(0, 0.65, 0.85, 1)
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
    RowLayout {
        objectName: "memberInfoLine"
        visible: root.viewModel.memberInfo.length > 0
        Layout.fillWidth: true
        spacing: 5
        SymbolImage {
            symbol: "checkmark.circle.fill"
            pointSize: Theme.caption.pixelSize
            color: Qt.hsva(0.46, 0.65, 0.78, 1)
        }
        Text {
            objectName: "memberInfo"
            Layout.fillWidth: true
            text: root.viewModel.memberInfo
            textFormat: Text.PlainText
            font: Theme.caption
            color: Qt.hsva(0.46, 0.65, 0.78, 1)
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
