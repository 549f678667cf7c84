// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A paragraph of placeholder lines of varied length, the highlight running diagonally
// down the block.
Item {
    id: root

    property int lines: 3

    implicitHeight: Math.max(0, root.lines) * 22
    implicitWidth: 240

    Column {
        width: root.width
        spacing: 10

        Repeater {
            model: ShimmerGeometry.blockFractions(root.lines)

            ShimmerLine {
                id: line
                required property int index
                required property real modelData
                width: line.modelData * (line.parent ? line.parent.width : 0)
                lineHeight: 12
                delay: line.index * 0.12
            }
        }
    }
}
