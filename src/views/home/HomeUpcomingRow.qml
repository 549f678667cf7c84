// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Home

// One upcoming interview: a strip in the colour of its timing, the candidate with the timing
// badge, the title and the capture mode; Start while hovered or when it is due; the start time
// and how far off it is. The context menu (right click, the Menu key or Shift+F10) starts it,
// switches its mode, reschedules or cancels it.
Item {
    id: root

    required property string key
    required property string name
    required property string title
    required property int timing
    required property string badge
    required property bool inPerson
    required property string modeText
    required property bool startShown
    required property string timeText
    required property string relativeText
    required property string spoken

    signal start()
    signal menuRequested(Item at)

    // Later, within the hour, starting now, overdue.
    readonly property color rowColor: root.timing === 1 ? Theme.yellow
                                      : root.timing === 2 ? Theme.orange
                                      : root.timing === 3 ? Theme.red : Theme.appTeal
    readonly property bool hovered: hover.hovered

    objectName: "upcomingRow"
    implicitHeight: content.implicitHeight + 20
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: root.spoken
    Keys.onMenuPressed: root.menuRequested(root)
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            root.menuRequested(root)
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            root.start()
            event.accepted = true
        }
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 10
        clip: true
        color: root.hovered ? Theme.tertiaryFill : Theme.quaternaryFill
        border.width: root.activeFocus ? 2 : 0.5
        border.color: root.activeFocus ? Theme.appTeal
                      : root.timing === 3 ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.2) : Theme.separator
        Behavior on color { ColorAnimation { duration: Motion.reduceMotion ? 0 : 150 } }

        Rectangle {
            objectName: "upcomingStrip"
            width: root.timing === 3 ? 3.5 : 2.5
            height: parent.height
            color: root.rowColor
        }
    }

    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        spacing: 12

        Column {
            id: details
            width: content.width - timeColumn.width - chevron.width - startButton.width - 3 * content.spacing
            spacing: 3

            Row {
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.name
                    textFormat: Text.PlainText
                    font.family: Theme.body.family
                    font.pixelSize: Theme.body.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, details.width - (badge.visible ? badge.width + 8 : 0))
                }
                Rectangle {
                    id: badge
                    objectName: "upcomingBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.badge.length > 0
                    width: badgeText.implicitWidth + 12
                    height: badgeText.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(root.rowColor.r, root.rowColor.g, root.rowColor.b, 0.85)
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: root.badge
                        textFormat: Text.PlainText
                        font.family: Theme.caption.family
                        font.pixelSize: Theme.caption.pixelSize
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }
            Text {
                visible: root.title.length > 0
                width: details.width
                text: root.title
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.secondary
                elide: Text.ElideRight
            }
            Row {
                spacing: 4
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: root.inPerson ? "mic.fill" : "display"
                    pointSize: 10
                    color: Theme.tertiary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.modeText
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.tertiary
                }
            }
        }
        Item {
            id: startButton
            anchors.verticalCenter: parent.verticalCenter
            width: startAction.implicitWidth
            height: startAction.implicitHeight

            HomeActionButton {
                id: startAction
                objectName: "upcomingStart"
                small: true
                visible: opacity > 0
                opacity: root.hovered || root.startShown ? 1 : 0
                scale: root.hovered || root.startShown ? 1 : 0.9
                title: Texts.pick("Start", "Начать")
                icon: "play.fill"
                onActivated: root.start()
                Behavior on opacity { NumberAnimation { duration: Motion.reduceMotion ? 0 : 150; easing.type: Easing.OutQuad } }
                Behavior on scale { NumberAnimation { duration: Motion.reduceMotion ? 0 : 150; easing.type: Easing.OutQuad } }
            }
        }
        Column {
            id: timeColumn
            anchors.verticalCenter: parent.verticalCenter
            // One width for the rows' usual times, so that their Start buttons line up.
            width: Math.max(implicitWidth, 112)
            spacing: 2
            Text {
                anchors.right: parent.right
                text: root.timeText
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.primary
            }
            Text {
                anchors.right: parent.right
                text: root.relativeText
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondary
            }
        }
        SymbolImage {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.right"
            pointSize: 10
            color: Theme.tertiary
        }
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: root.menuRequested(root)
    }
}
