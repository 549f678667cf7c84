// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Candidates

// One search result: an accent bar coloured by the relevance band, the relevance ring, the
// name, the reason (two lines at most) and the profile sections that matched. The whole card
// is one button.
Rectangle {
    id: root

    required property string name
    required property int relevance
    required property string reason
    required property var sources
    required property int band
    signal activated()

    readonly property var bandColors: root.band === SearchResultListModel.Strong
        ? [Theme.teal, Theme.cyan, Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.7)]
        : root.band === SearchResultListModel.Middling
        ? [Theme.orange, Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, 0.8),
           Qt.rgba(Theme.yellow.r, Theme.yellow.g, Theme.yellow.b, 0.7)]
        : [Theme.pink, Qt.rgba(Theme.purple.r, Theme.purple.g, Theme.purple.b, 0.8),
           Qt.rgba(Theme.purple.r, Theme.purple.g, Theme.purple.b, 0.6)]
    readonly property color glowColor: root.band === SearchResultListModel.Strong ? Theme.teal
                                     : root.band === SearchResultListModel.Middling ? Theme.orange : Theme.pink

    implicitWidth: 480
    implicitHeight: Math.max(52, column.implicitHeight) + 28
    radius: 14
    color: hover.hovered ? Theme.tertiaryFill : Theme.quaternaryFill
    border.color: root.activeFocus ? Theme.appTeal : Theme.separator
    border.width: root.activeFocus ? 1.5 : 0.5
    clip: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.name + ", " + root.relevance + "%. " + root.reason
    Accessible.onPressAction: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
    Keys.onSpacePressed: root.activated()

    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }

    // The accent bar and its glow.
    Rectangle {
        x: 0
        y: 14
        width: 8
        height: parent.height - 28
        radius: 4
        color: Qt.rgba(root.glowColor.r, root.glowColor.g, root.glowColor.b, 0.25)
    }
    Rectangle {
        objectName: "accentBar"
        x: 2
        y: 14
        width: 3
        height: parent.height - 28
        radius: 1.5
        gradient: Gradient {
            GradientStop { position: 0; color: root.bandColors[0] }
            GradientStop { position: 0.5; color: root.bandColors[1] }
            GradientStop { position: 1; color: root.bandColors[2] }
        }
    }

    MatchScoreRing {
        id: ring
        objectName: "resultRing"
        x: 17
        anchors.verticalCenter: parent.verticalCenter
        score: root.relevance
        size: 52
        lineWidth: 4.5
    }

    Column {
        id: column
        anchors.left: ring.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5

        Text {
            objectName: "resultName"
            width: parent.width
            text: root.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.title3.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        Text {
            objectName: "resultReason"
            width: parent.width
            text: root.reason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            font: Theme.subheadline
            color: Theme.primary
        }
        Item {
            visible: root.sources.length > 0
            width: parent.width
            height: sourceRow.implicitHeight + 2
            Row {
                id: sourceRow
                y: 2
                spacing: 5
                Repeater {
                    model: root.sources
                    Rectangle {
                        required property string modelData
                        width: sourceText.implicitWidth + 16
                        height: sourceText.implicitHeight + 6
                        radius: height / 2
                        color: Theme.quaternaryFill
                        border.color: Theme.separator
                        border.width: 0.5
                        Text {
                            id: sourceText
                            anchors.centerIn: parent
                            text: parent.modelData
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.Medium
                            color: Theme.primary
                        }
                    }
                }
            }
        }
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.activated() }
}
