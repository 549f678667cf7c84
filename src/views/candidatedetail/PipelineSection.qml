// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// The pipeline status: the five statuses as chips sharing one row, the candidate's own in
// its colour. A chip sets its status (by mouse, Space or Return).
Column {
    id: root

    required property CandidateDetailModel model
    function tintOf(name: string): color {
        switch (name) {
        case "teal": return Theme.appTeal
        case "orange": return Theme.orange
        case "purple": return Theme.purple
        case "green": return Theme.green
        case "red": return Theme.red
        }
        return Theme.secondary
    }

    spacing: 12

    DetailSectionTitle {
        symbol: "arrow.right.circle.fill"
        tint: Theme.green
        title: Texts.pick("Pipeline", "Воронка")
    }
    Row {
        id: chips
        width: parent.width
        spacing: 6
        Repeater {
            model: root.model.statuses
            delegate: Item {
                id: chip
                required property int index
                required property var modelData
                readonly property bool current: chip.index === root.model.statusIndex
                readonly property color tint: root.tintOf(chip.modelData.tint)
                objectName: "statusChip:" + chip.index
                width: (chips.width - chips.spacing * 4) / 5
                implicitHeight: label.implicitHeight + 14
                activeFocusOnTab: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: chip.modelData.title
                Accessible.checkable: true
                Accessible.checked: chip.current
                Accessible.onPressAction: root.model.setStatus(chip.index)
                Keys.onSpacePressed: root.model.setStatus(chip.index)
                Keys.onReturnPressed: root.model.setStatus(chip.index)

                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: chip.current ? Qt.rgba(chip.tint.r, chip.tint.g, chip.tint.b, 0.15)
                                        : hover.hovered ? Theme.tertiaryFill : Theme.quaternaryFill
                    border.width: chip.activeFocus ? 2 : 0.5
                    border.color: chip.activeFocus ? Theme.appTeal
                                  : chip.current ? Qt.rgba(chip.tint.r, chip.tint.g, chip.tint.b, 0.3) : Theme.separator
                }
                Text {
                    id: label
                    anchors.centerIn: parent
                    width: parent.width - 20
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: chip.modelData.title
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: chip.current ? chip.tint : Theme.primary
                    opacity: chip.current ? 1.0 : 0.5
                }
                HoverHandler {
                    id: hover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: root.model.setStatus(chip.index)
                }
            }
        }
    }
}
