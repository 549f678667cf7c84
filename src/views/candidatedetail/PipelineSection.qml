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
        // Each chip is as wide as its name needs and the room left is shared out evenly, so
        // that a long name ("Прошёл собеседование") shows whole; when even that does not fit,
        // the chips share the row by their names' widths and the names wrap.
        readonly property real room: chips.width - chips.spacing * 4
        readonly property var needs: {
            const widths = []
            for (let i = 0; i < root.model.statuses.length; ++i)
                widths.push(Math.ceil(chipFont.advanceWidth(root.model.statuses[i].title)) + 22)
            return widths
        }
        readonly property real needed: {
            let sum = 0
            for (let i = 0; i < chips.needs.length; ++i)
                sum += chips.needs[i]
            return sum
        }
        function chipWidth(index: int): real {
            const need = chips.needs[index] ?? 0
            return chips.needed <= chips.room ? need + (chips.room - chips.needed) / 5
                                              : chips.room * need / Math.max(1, chips.needed)
        }

        // As tall as the tallest name, so that the chips stay one height.
        readonly property real labelHeight: {
            let most = 0
            for (let i = 0; i < chipRepeater.count; ++i) {
                const chip = chipRepeater.itemAt(i)
                if (chip)
                    most = Math.max(most, chip.labelHeight)
            }
            return most
        }

        width: parent.width
        height: chips.labelHeight + 14
        spacing: 6
        FontMetrics {
            id: chipFont
            font.pixelSize: Theme.subheadline.pixelSize
            font.family: Theme.subheadline.family
            font.weight: Font.Medium
        }
        Repeater {
            id: chipRepeater
            model: root.model.statuses
            delegate: Item {
                id: chip
                required property int index
                required property var modelData
                readonly property bool current: chip.index === root.model.statusIndex
                readonly property color tint: root.tintOf(chip.modelData.tint)
                readonly property real labelHeight: label.implicitHeight
                objectName: "statusChip:" + chip.index
                width: chips.chipWidth(chip.index)
                height: chips.height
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
                    wrapMode: Text.Wrap
                    text: chip.modelData.title
                    textFormat: Text.PlainText
                    font: chipFont.font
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
