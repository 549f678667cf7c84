// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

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
            model: Math.max(0, root.lines)

            ShimmerLine {
                required property int index
                width: ShimmerGeometry.blockLineFraction(index, root.lines) * root.width
                lineHeight: 12
                delay: index * 0.12
            }
        }
    }
}
