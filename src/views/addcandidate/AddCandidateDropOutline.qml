// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Shapes

// The drop zone's dashed border: a rounded rectangle stroked on its inside, dashes of 6
// with gaps of 4. Takes no clicks and is hidden from assistive tools.
Shape {
    id: root

    property real radius: 12
    property real lineWidth: 1.5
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
        dashPattern: [6 / root.lineWidth, 4 / root.lineWidth]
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
