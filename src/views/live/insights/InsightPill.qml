// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Live

// A source pill of an insight card: a small tinted capsule with the source's icon and
// name, worked out by the card's content (InsightPillContent). It opens nothing, so it has
// no pointer handlers and no popover.
Rectangle {
    id: root

    required property InsightPillContent pill

    // The icon and the source side by side, 3 pt apart, padded 7 pt by 3 pt.
    implicitWidth: icon.implicitWidth + 3 + label.implicitWidth + 14
    implicitHeight: Math.max(icon.implicitHeight, label.implicitHeight) + 6
    radius: height / 2
    color: root.pill.fill
    border.width: Motion.reduceTransparency ? 0 : 1
    border.color: Theme.glassBorder
    Accessible.role: Accessible.Button
    Accessible.name: root.pill.source

    // The icon is decorative: a text without accessibility properties is not read out.
    Text {
        id: icon
        x: 7
        y: (root.height - icon.height) / 2
        text: root.pill.glyph
        textFormat: Text.PlainText
        font: root.pill.glyphFont
        color: root.pill.tint
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
    }
    Text {
        id: label
        x: icon.x + icon.width + 3
        y: (root.height - label.height) / 2
        text: root.pill.source
        textFormat: Text.PlainText
        font: root.pill.labelFont
        color: root.pill.tint
    }
}
