// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Inbox

// The inbox import sheet as the workspace shows it, over a dimmed window.
Window {
    id: stage

    required property InboxImportViewModel viewModel
    property int closeCount: 0

    width: 760
    height: 720
    visible: true
    color: Theme.windowBackground

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
    }
    Rectangle {
        anchors.centerIn: parent
        width: sheet.width + 2
        height: sheet.height + 2
        radius: 15
        color: Theme.glassBorder
        InboxImportSheet {
            id: sheet
            anchors.centerIn: parent
            width: implicitWidth
            height: implicitHeight
            viewModel: stage.viewModel
            onCloseRequested: stage.closeCount += 1
        }
    }
}
