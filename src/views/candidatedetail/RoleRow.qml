// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// The candidate's role under the name: a plain label when the workspace has no other role,
// else a button that opens a menu of the other roles to move the candidate to.
Item {
    id: root

    required property CandidateDetailModel model
    readonly property bool hasMenu: root.model.roleOptions.length > 0

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight + 2

    Row {
        id: label
        y: 2
        spacing: 5
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "briefcase.fill"
            pointSize: Theme.caption.pixelSize
            color: Theme.primary
            opacity: 0.5
        }
        Text {
            objectName: "detailPostingTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: root.model.postingTitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
            opacity: 0.5
        }
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasMenu
            symbol: "chevron.up.chevron.down"
            pointSize: Theme.caption2.pixelSize
            color: Theme.tertiary
        }
    }

    Rectangle {
        anchors.fill: label
        anchors.margins: -3
        radius: 4
        color: "transparent"
        border.width: roleButton.activeFocus ? 2 : 0
        border.color: Theme.appTeal
    }

    // The menu's button: by mouse, Space or Return.
    Item {
        id: roleButton
        objectName: "roleMenuButton"
        anchors.fill: label
        visible: root.hasMenu
        activeFocusOnTab: root.hasMenu
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: Texts.pick("Move to another role", "Перенести в другую роль") + ": " + root.model.postingTitle
        Accessible.onPressAction: menu.popup(roleButton, 0, roleButton.height + 4)
        Keys.onSpacePressed: menu.popup(roleButton, 0, roleButton.height + 4)
        Keys.onReturnPressed: menu.popup(roleButton, 0, roleButton.height + 4)
        TapHandler {
            onTapped: menu.popup(roleButton, 0, roleButton.height + 4)
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    KitMenu {
        id: menu
        objectName: "roleMenu"
        Repeater {
            model: root.model.roleOptions
            delegate: KitMenuItem {
                required property var modelData
                objectName: "roleOption:" + modelData.title
                text: modelData.title
                onTriggered: root.model.moveToPosting(modelData.id)
            }
        }
    }
}
