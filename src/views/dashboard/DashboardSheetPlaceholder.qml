// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Dashboard

// Stands where a sheet of the workspace will go: its title, and a way out.
Rectangle {
    id: root

    required property DashboardSheets viewModel

    signal closeRequested()

    objectName: "sheetPlaceholder"
    implicitWidth: 440
    implicitHeight: 240
    radius: 14
    color: Theme.windowBackground
    border.width: 1
    border.color: Theme.glassBorder
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: root.viewModel.title
    Keys.onEscapePressed: root.closeRequested()
    Component.onCompleted: root.forceActiveFocus()

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 14

        Text {
            objectName: "sheetPlaceholderTitle"
            width: parent.width
            text: root.viewModel.title
            textFormat: Text.PlainText
            font: Theme.title2
            color: Theme.primary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: Texts.pick("This sheet is on its way.", "Этот лист скоро появится.")
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        KitButton {
            objectName: "sheetPlaceholderClose"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.pick("Close", "Закрыть")
            Accessible.name: text
            onClicked: root.closeRequested()
        }
    }
}
