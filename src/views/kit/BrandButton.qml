// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ

// The primary call-to-action: a capsule with a translucent tinted fill and a hairline
// border, an optional leading symbol, and a shimmering title while its work runs.
Control {
    id: root

    property string title
    property string icon
    property bool isLoading: false
    property bool isDisabled: false

    signal activated()

    readonly property bool interactive: !root.isLoading && !root.isDisabled

    enabled: root.interactive
    opacity: root.interactive || root.isLoading ? 1 : 0.45
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    horizontalPadding: 18
    verticalPadding: 9
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    background: Rectangle {
        radius: height / 2
        color: Motion.reduceTransparency ? Theme.windowBackground : Theme.glassFill
        border.width: 1
        border.color: Theme.glassBorder
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.appTeal
            opacity: tap.pressed ? 0.22 : root.hovered ? 0.14 : 0.08
        }
    }

    contentItem: Item {
        implicitWidth: root.isLoading ? shimmer.implicitWidth : label.implicitWidth
        implicitHeight: Math.max(shimmer.implicitHeight, label.implicitHeight)

        ShimmerText {
            id: shimmer
            anchors.centerIn: parent
            visible: root.isLoading
            text: root.title
            duration: 2.0
            font: Theme.body
            color: Theme.secondary
        }

        Row {
            id: label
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

    TapHandler {
        id: tap
        enabled: root.interactive
        onTapped: root.activated()
    }
    Keys.onSpacePressed: if (root.interactive) root.activated()
    Keys.onReturnPressed: if (root.interactive) root.activated()
}
