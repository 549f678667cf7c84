// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Shapes
import VELQ.Kit

// What Your Week shows before anything happened this week: a tray, a title and a line of
// explanation, on a faint card with a dashed outline.
Item {
    id: root

    objectName: "weekEmptyCard"
    implicitHeight: content.implicitHeight + 40
    Accessible.role: Accessible.StaticText
    Accessible.name: title.text + ". " + subtitle.text

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.quaternaryFill
        opacity: 0.6
    }
    Shape {
        id: outline
        anchors.fill: parent
        readonly property real r: Math.min(10, width / 2, height / 2)

        ShapePath {
            strokeColor: Theme.separator
            strokeWidth: 1
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            // The pattern counts in line widths: dashes of 6 with gaps of 4.
            dashPattern: [6, 4]
            startX: outline.r
            startY: 0.5
            PathLine { x: outline.width - outline.r; y: 0.5 }
            PathArc { x: outline.width - 0.5; y: outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.width - 0.5; y: outline.height - outline.r }
            PathArc { x: outline.width - outline.r; y: outline.height - 0.5; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.r; y: outline.height - 0.5 }
            PathArc { x: 0.5; y: outline.height - outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: 0.5; y: outline.r }
            PathArc { x: outline.r; y: 0.5; radiusX: outline.r; radiusY: outline.r }
        }
    }
    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 8

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "tray"
            pointSize: Theme.title2.pixelSize
            color: Theme.tertiary
        }
        Text {
            id: title
            objectName: "weekEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.catalogue("Nothing yet \u2014 your story starts here")
            textFormat: Text.PlainText
            font.family: Theme.body.family
            font.pixelSize: Theme.body.pixelSize
            font.weight: Font.Medium
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
        Text {
            id: subtitle
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.catalogue("Everything you do this week shows up here.")
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.tertiary
            wrapMode: Text.Wrap
        }
    }
}
