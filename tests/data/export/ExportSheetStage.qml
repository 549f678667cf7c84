// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Export

// The export sheet as the workspace shows it, over a dimmed window large enough for the
// file chooser it opens.
Window {
    id: stage

    required property InterviewExportSheetModel viewModel

    width: 900
    height: 640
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
        InterviewExportSheet {
            id: sheet
            anchors.centerIn: parent
            width: implicitWidth
            height: implicitHeight
            viewModel: stage.viewModel
        }
    }
}
