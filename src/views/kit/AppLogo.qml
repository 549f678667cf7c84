// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ

// The product's logo in one of three sizes ("sm", "md", "lg"), optionally with its name
// under it.
Column {
    id: root

    property string size: "md"
    property bool showTitle: false

    readonly property real edge: root.size === "sm" ? 56 : root.size === "lg" ? 168 : 92

    spacing: root.size === "lg" ? 12 : 8

    BrandMark {
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.edge
        height: root.edge
        Accessible.role: Accessible.Graphic
        Accessible.name: "VELQ AI"
    }

    // Made only when shown: even a hidden text loads its font, a font that the screens
    // showing the logo without its name have no other use for.
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        active: root.showTitle
        visible: root.showTitle
        sourceComponent: Text {
            text: "VELQ AI"
            textFormat: Text.PlainText
            font.pixelSize: root.size === "sm" ? Theme.title3.pixelSize : root.size === "lg" ? Theme.title.pixelSize : Theme.title2.pixelSize
            font.bold: true
            color: Theme.primary
        }
    }
}
