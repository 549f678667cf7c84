// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Interviews

// The foot of the interview list: the empty state while no interview passes the filters,
// else some room under the last row.
Item {
    id: root

    // The list this belongs to; the list view sets it before the bindings first run.
    readonly property InterviewListModel listModel: root.ListView.view ? root.ListView.view.model as InterviewListModel : null
    readonly property real columnWidth: Math.min(960, root.width - 96)
    readonly property real columnX: (root.width - root.columnWidth) / 2

    width: root.ListView.view ? root.ListView.view.width : 0
    height: root.listModel.filteredCount === 0 ? emptyState.implicitHeight + 64 + 48 : 48
    Column {
        id: emptyState
        objectName: "emptyState"
        visible: root.listModel.filteredCount === 0
        x: root.columnX
        y: 32
        width: root.columnWidth
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: waveIcon.implicitWidth + 36
            height: width
            radius: width / 2
            color: Theme.glassFill
            border.color: Theme.glassBorder
            border.width: 0.5
            SymbolImage {
                id: waveIcon
                anchors.centerIn: parent
                symbol: "waveform"
                pointSize: Theme.largeTitle.pixelSize
                color: Theme.secondary
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.pick("No conversations yet", "Пока нет бесед")
            textFormat: Text.PlainText
            font.pixelSize: Theme.body.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.pick("Your first interview will appear here.", "Ваше первое собеседование появится здесь.")
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.secondary
        }
    }
}
