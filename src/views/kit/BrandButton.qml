// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The primary call-to-action: a capsule with a translucent tinted fill and a hairline
// border, an optional leading symbol, and a shimmering title while its work runs.
Item {
    id: root

    property string title
    property string icon
    property bool isLoading: false
    property bool isDisabled: false

    signal activated()

    readonly property bool interactive: !root.isLoading && !root.isDisabled

    implicitWidth: content.implicitWidth + 36
    implicitHeight: content.implicitHeight + 18
    enabled: root.interactive
    // Loading and disabled buttons both draw as disabled.
    opacity: root.interactive ? 1 : 0.5
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Motion.reduceTransparency ? Theme.windowBackground : Theme.glassFill
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.appTeal
            opacity: tap.pressed ? 0.22 : hover.hovered ? 0.14 : 0.08
        }
    }

    Item {
        id: content
        anchors.centerIn: parent
        implicitWidth: root.isLoading ? shimmer.implicitWidth : label.implicitWidth
        implicitHeight: Math.max(shimmer.implicitHeight, label.implicitHeight)
        width: implicitWidth
        height: implicitHeight

        ShimmerText {
            id: shimmer
            objectName: "shimmerTitle"
            anchors.centerIn: parent
            visible: root.isLoading
            text: root.title
            duration: 2.0
            font: Theme.body
            color: Theme.secondary
        }

        Row {
            id: label
            objectName: "label"
            anchors.centerIn: parent
            visible: !root.isLoading
            spacing: 6

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.icon.length > 0
                symbol: root.icon
                pointSize: Theme.body.pixelSize
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.primary
            }
        }
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        id: tap
        onTapped: root.activated()
    }
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
}
