// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Shapes

// A dashed border of a rounded rectangle, stroked on its inside (a drop zone, a "more" tile).
// Dash and gap are in points. Takes no clicks and is hidden from assistive tools.
Shape {
    id: root

    property real radius: 12
    property real lineWidth: 1
    property real dash: 5
    property real gap: 4
    property color color: "gray"
    readonly property real inset: root.lineWidth / 2
    readonly property real r: Math.min(root.radius, width / 2, height / 2)

    Accessible.ignored: true

    ShapePath {
        strokeColor: root.color
        strokeWidth: root.lineWidth
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        // In units of the line's width.
        dashPattern: [root.dash / root.lineWidth, root.gap / root.lineWidth]
        startX: root.r
        startY: root.inset
        PathLine { x: root.width - root.r; y: root.inset }
        PathArc { x: root.width - root.inset; y: root.r; radiusX: root.r - root.inset; radiusY: root.r - root.inset }
        PathLine { x: root.width - root.inset; y: root.height - root.r }
        PathArc { x: root.width - root.r; y: root.height - root.inset; radiusX: root.r - root.inset; radiusY: root.r - root.inset }
        PathLine { x: root.r; y: root.height - root.inset }
        PathArc { x: root.inset; y: root.height - root.r; radiusX: root.r - root.inset; radiusY: root.r - root.inset }
        PathLine { x: root.inset; y: root.r }
        PathArc { x: root.r; y: root.inset; radiusX: root.r - root.inset; radiusY: root.r - root.inset }
    }
}
