// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Home

// One notable insight: a stripe and a symbol in the colour of its kind, the candidate, the
// kind, the verdict, the urgency dot and how long ago it was raised, then its title and body.
// A click (or Return, Space) opens its interview; the context menu opens it or copies it.
Item {
    id: root

    required property string key
    required property string interviewId
    required property string name
    required property int type
    required property string typeLabel
    required property int verdict
    required property string verdictLabel
    required property int urgency
    required property string title
    required property string body
    required property string relativeText
    required property string spoken

    signal open()
    signal menuRequested(Item at)

    // Follow-up, conflict, résumé match, flag.
    readonly property color accent: root.type === 0 ? Theme.blue
                                    : root.type === 1 ? Theme.red
                                    : root.type === 2 ? Theme.teal : Theme.orange
    readonly property string symbol: root.type === 0 ? "arrow.uturn.forward"
                                     : root.type === 1 ? "exclamationmark.triangle.fill"
                                     : root.type === 2 ? "doc.text.magnifyingglass" : "flag.fill"
    // Confirmed, mismatch, uncertain.
    readonly property color verdictColor: root.verdict === 0 ? Theme.green
                                          : root.verdict === 1 ? Theme.red : Theme.orange

    objectName: "insightCard"
    implicitHeight: content.implicitHeight + 24
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.spoken
    Accessible.onPressAction: root.open()
    Keys.onSpacePressed: root.open()
    Keys.onReturnPressed: root.open()
    Keys.onEnterPressed: root.open()
    Keys.onMenuPressed: root.menuRequested(root)
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            root.menuRequested(root)
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        clip: true
        color: hover.hovered ? Theme.tertiaryFill : Theme.quaternaryFill
        border.width: root.activeFocus ? 2 : 0.5
        border.color: root.activeFocus ? Theme.appTeal : Theme.separator
        Behavior on color { ColorAnimation { duration: Motion.reduceMotion ? 0 : 150 } }

        Rectangle {
            width: 2.5
            height: parent.height
            color: root.accent
        }
    }

    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 14
        anchors.rightMargin: 12
        spacing: 12

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            radius: 17
            color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
            SymbolImage {
                anchors.centerIn: parent
                symbol: root.symbol
                color: root.accent
                pointSize: 13
            }
        }
        Column {
            id: texts
            width: content.width - 34 - chevron.width - 2 * content.spacing
            spacing: 4

            Item {
                width: texts.width
                height: headerRow.implicitHeight
                Row {
                    id: headerRow
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.name
                        textFormat: Text.PlainText
                        font.family: Theme.body.family
                        font.pixelSize: Theme.body.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: typeText.implicitWidth + 12
                        height: typeText.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
                        Text {
                            id: typeText
                            anchors.centerIn: parent
                            text: root.typeLabel
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: root.accent
                        }
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.verdict >= 0
                        spacing: 4
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 6
                            height: 6
                            radius: 3
                            color: root.verdictColor
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.verdictLabel
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: root.verdictColor
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Rectangle {
                        objectName: "urgencyDot"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.urgency > 0
                        width: 7
                        height: 7
                        radius: 3.5
                        color: root.urgency === 2 ? Theme.red : Theme.orange
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.relativeText
                        textFormat: Text.PlainText
                        font: Theme.caption
                        color: Theme.tertiary
                    }
                }
            }
            Text {
                width: texts.width
                text: root.title
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.primary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                width: texts.width
                visible: root.body.length > 0
                text: root.body
                textFormat: Text.PlainText
                font: Theme.footnote
                color: Theme.secondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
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
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.open()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: root.menuRequested(root)
    }
}
