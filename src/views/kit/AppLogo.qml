// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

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
    MadeOnDemand {
        anchors.horizontalCenter: parent.horizontalCenter
        wanted: root.showTitle
        part: "AppLogoTitle.qml"
        partProperties: ({ logoSize: Qt.binding(() => root.size) })
    }
}
