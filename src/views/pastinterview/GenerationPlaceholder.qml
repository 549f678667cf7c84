// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.PastInterview

// The shimmering skeleton shown while a generated text is awaited: a bar, a block, a
// shorter bar and a shorter block.
Column {
    id: root

    property real firstBarWidth: 240
    property int firstBlockLines: 6
    property real secondBarWidth: 180
    property int secondBlockLines: 4

    padding: 24
    spacing: 16
    Accessible.role: Accessible.Indicator
    Accessible.name: Texts.pick("Generating…", "Генерируется…")

    ShimmerLine { lineWidth: root.firstBarWidth; lineHeight: 14 }
    ShimmerBlock { width: root.width - 48; lines: root.firstBlockLines }
    Item { width: 1; height: 8 }
    ShimmerLine { lineWidth: root.secondBarWidth; lineHeight: 14 }
    ShimmerBlock { width: root.width - 48; lines: root.secondBlockLines }
}
