// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Shapes

// A dashed outline of a rounded rectangle (dashes of 5 with gaps of 4), for the sheet's
// "More providers" button. Takes no clicks and is hidden from assistive tools.
Shape {
    id: root

    property real radius: 12
    property color color: "white"
    readonly property real r: Math.min(root.radius, width / 2, height / 2)

    Accessible.ignored: true

    ShapePath {
        strokeColor: root.color
        strokeWidth: 1
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [5, 4]
        startX: root.r
        startY: 0.5
        PathLine { x: root.width - root.r; y: 0.5 }
        PathArc { x: root.width - 0.5; y: root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.width - 0.5; y: root.height - root.r }
        PathArc { x: root.width - root.r; y: root.height - 0.5; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.r; y: root.height - 0.5 }
        PathArc { x: 0.5; y: root.height - root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: 0.5; y: root.r }
        PathArc { x: root.r; y: 0.5; radiusX: root.r; radiusY: root.r }
    }
}
