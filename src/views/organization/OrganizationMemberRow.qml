// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Organization

// One team member: the avatar, name and e-mail, the role menu, the invitation button (for a
// member with an e-mail) and the removal button (while the team has two or more).
Rectangle {
    id: root

    required property OrganizationSheetViewModel viewModel
    required property int index
    required property string name
    required property string email
    required property string initials
    required property real hue
    required property int role
    required property bool canInvite

    objectName: "memberRow" + root.index
    implicitHeight: row.implicitHeight + 16
    radius: 10
    color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b, Theme.quaternaryFill.a * 0.25)
    border.width: 0.5
    border.color: Qt.rgba(1, 1, 1, 0.06)
    Accessible.role: Accessible.ListItem
    Accessible.name: root.name

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 10

        Rectangle {
            implicitWidth: 26
            implicitHeight: 26
            radius: 13
            color: Qt.hsva(root.hue, 0.65, 0.8, 1)
            Text {
                anchors.centerIn: parent
                text: root.initials
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.bold: true
                color: "white"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                objectName: "memberName"
                Layout.fillWidth: true
                text: root.name
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.primary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                visible: root.email.length > 0
                Layout.fillWidth: true
                text: root.email
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        // The member's role: the kit's picker, drawn as a capsule with the role's symbol.
        MenuPicker {
            id: roleButton
            readonly property var roleNames: root.viewModel.roleNames()
            objectName: "memberRole" + root.index
            choices: roleButton.roleNames
            selected: root.role
            shown: roleButton.roleNames[root.role] ?? ""
            implicitWidth: roleButton.implicitContentWidth + roleButton.leftPadding + roleButton.rightPadding
            implicitHeight: roleButton.implicitContentHeight + roleButton.topPadding + roleButton.bottomPadding
            leftPadding: 8
            rightPadding: 8
            topPadding: 5
            bottomPadding: 5
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: Texts.catalogue("Role") + ": " + roleButton.shown
            onChosen: (index) => root.viewModel.setMemberRole(root.index, index)
            contentItem: RowLayout {
                spacing: 5
                SymbolImage {
                    symbol: root.viewModel.roleSymbolAt(root.role)
                    pointSize: Theme.caption.pixelSize
                    color: Theme.primary
                }
                Text {
                    text: roleButton.shown
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    font.weight: Font.Medium
                    color: Theme.primary
                }
                SymbolImage {
                    symbol: "chevron.up.chevron.down"
                    pointSize: Theme.caption2.pixelSize
                    color: Theme.tertiary
                }
            }
            background: Rectangle {
                radius: height / 2
                color: Theme.quaternaryFill
                border.width: roleButton.visualFocus ? 2 : 0
                border.color: Theme.appTeal
            }
        }
        RoundIconButton {
            objectName: "inviteMember" + root.index
            visible: root.canInvite
            implicitWidth: 24
            implicitHeight: 24
            symbol: "envelope.badge"
            tint: Theme.secondary
            accessibleName: Texts.pick("Send Invite", "Отправить приглашение")
            onActivated: root.viewModel.sendInvite(root.index)
            HoverHandler { id: inviteHover }
            Loader {
                id: hintLoader
                readonly property bool wanted: inviteHover.hovered && hintLoader.Window.window !== null
                anchors.fill: parent
                onWantedChanged: {
                    if (hintLoader.wanted)
                        hintLoader.setSource("qrc:/VELQ/Kit/HoverHint.qml",
                                             { parent: hintLoader, text: Texts.pick("Send Invite", "Отправить приглашение") })
                    else
                        hintLoader.source = ""
                }
            }
        }
        RoundIconButton {
            objectName: "removeMember" + root.index
            implicitWidth: 24
            implicitHeight: 24
            symbol: "trash"
            enabled: root.viewModel.canRemoveMembers
            tint: enabled ? Theme.secondary : Theme.tertiary
            accessibleName: Texts.pick("Remove", "Удалить")
            onActivated: root.viewModel.removeMember(root.index)
        }
    }
}
