// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// One step of the suggestions timeline: a node in the step's colour with the symbol of its
// action, joined to the steps around it by a thin line, then the title with the candidate's
// name as a link, the reason with the score and urgency badges, and the action buttons. The
// node's centre and the title line's centre are one height. The row lights up under the
// pointer; its menu (right click, or the menu key on any of its buttons) dismisses it. It
// only reports clicks.
Item {
    id: root

    required property int index
    required property string key
    required property string candidateName
    required property string leadIn
    required property string reason
    required property string scoreText
    required property string urgencyLabel
    required property color urgencyColor
    required property color typeColor
    required property string actionSymbol
    required property string actionLabel
    required property string secondarySymbol
    required property string secondaryLabel

    /// The first step has no line above its node and no top margin.
    property bool isFirst: root.index === 0
    /// The last step ends the line: no line below its node, a bottom margin of 4.
    property bool isLast: false

    signal primary()
    signal secondary()
    signal openCandidate()
    signal dismissed()

    function openMenu(at: Item) {
        menu.popup(at, 0, at.height)
    }

    readonly property real topMargin: root.isFirst ? 0 : 16
    readonly property real bottomMargin: root.isLast ? 4 : 16
    readonly property color lineColor: Qt.rgba(Theme.secondary.r, Theme.secondary.g, Theme.secondary.b, 0.2)

    objectName: "suggestionStep" + root.index
    implicitHeight: 2 + root.topMargin + content.implicitHeight + root.bottomMargin + 2
    Accessible.role: Accessible.ListItem
    Accessible.name: root.leadIn + root.candidateName + ", " + root.reason + ", " + root.urgencyLabel

    Rectangle {
        objectName: "stepHover"
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(1, 1, 1, hover.hovered ? 0.04 : 0)
        Behavior on color { ColorAnimation { duration: Motion.reduceMotion ? 0 : 150; easing.type: Easing.OutQuad } }
    }
    HoverHandler { id: hover }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: function (eventPoint) {
            menu.popup(root, eventPoint.position.x, eventPoint.position.y)
        }
    }

    // --- the node column ---
    Rectangle {
        objectName: "stepUpperLine"
        visible: !root.isFirst
        x: 6 + 12 - 0.5
        y: 0
        width: 1
        height: Math.max(0, node.y)
        color: root.lineColor
    }
    Rectangle {
        id: node
        objectName: "stepNode"
        x: 6
        y: content.y + titleLine.y + titleLine.height / 2 - height / 2
        width: 24
        height: 24
        radius: 12
        color: Qt.rgba(root.typeColor.r, root.typeColor.g, root.typeColor.b, 0.1)
        SymbolImage {
            anchors.centerIn: parent
            symbol: root.actionSymbol
            pointSize: 10
            font.weight: Font.DemiBold
            color: root.typeColor
        }
    }
    Rectangle {
        objectName: "stepLowerLine"
        visible: !root.isLast
        x: 6 + 12 - 0.5
        y: node.y + node.height
        width: 1
        height: Math.max(0, root.height - y)
        color: root.lineColor
    }

    // --- the content column ---
    Column {
        id: content
        x: 6 + 24 + 12
        y: 2 + root.topMargin
        width: root.width - x - 6
        spacing: 8

        Row {
            id: titleLine
            objectName: "stepTitleLine"
            width: parent.width
            Text {
                id: leadInText
                objectName: "stepLeadIn"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, titleLine.width - Math.min(link.implicitWidth, titleLine.width / 2))
                text: root.leadIn
                textFormat: Text.PlainText
                font.family: Theme.body.family
                font.pixelSize: Theme.body.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
                elide: Text.ElideRight
            }
            StepPlainButton {
                id: link
                objectName: "stepCandidateLink"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, titleLine.width - leadInText.width)
                label: root.candidateName
                font.family: Theme.body.family
                font.pixelSize: Theme.body.pixelSize
                font.weight: Font.DemiBold
                tint: root.typeColor
                underline: Qt.rgba(root.typeColor.r, root.typeColor.g, root.typeColor.b, 0.4)
                onActivated: root.openCandidate()
                onMenuRequested: root.openMenu(link)
            }
        }

        Item {
            objectName: "stepDetailLine"
            width: parent.width
            height: Math.max(reasonText.implicitHeight, badges.implicitHeight)
            Text {
                id: reasonText
                objectName: "stepReason"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - badges.implicitWidth - 8 - 4)
                text: root.reason
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.primary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Row {
                id: badges
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Rectangle {
                    objectName: "stepScoreBadge"
                    visible: root.scoreText.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: scoreLabel.implicitWidth + 12
                    height: scoreLabel.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(root.typeColor.r, root.typeColor.g, root.typeColor.b, 0.15)
                    Text {
                        id: scoreLabel
                        anchors.centerIn: parent
                        text: root.scoreText
                        textFormat: Text.PlainText
                        font.family: Theme.caption.family
                        font.pixelSize: Theme.caption.pixelSize
                        font.weight: Font.DemiBold
                        color: root.typeColor
                    }
                }
                Rectangle {
                    objectName: "stepUrgencyBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    width: urgencyRow.implicitWidth + 12
                    height: urgencyRow.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(root.urgencyColor.r, root.urgencyColor.g, root.urgencyColor.b, 0.15)
                    Row {
                        id: urgencyRow
                        anchors.centerIn: parent
                        spacing: 3
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 4
                            height: 4
                            radius: 2
                            color: root.urgencyColor
                        }
                        Text {
                            objectName: "stepUrgency"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.urgencyLabel
                            textFormat: Text.PlainText
                            font.family: Theme.caption.family
                            font.pixelSize: Theme.caption.pixelSize
                            font.weight: Font.Medium
                            color: root.urgencyColor
                        }
                    }
                }
            }
        }

        Item {
            objectName: "stepActionLine"
            width: parent.width
            height: primaryButton.implicitHeight + 2
            StepPlainButton {
                id: primaryButton
                objectName: "stepPrimary"
                y: 2
                width: Math.min(implicitWidth, parent.width - (secondaryButton.visible ? secondaryButton.width + 10 + 4 : 0))
                symbol: root.actionSymbol
                label: root.actionLabel
                font.family: Theme.subheadline.family
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                tint: root.typeColor
                onActivated: root.primary()
                onMenuRequested: root.openMenu(primaryButton)
            }
            StepPlainButton {
                id: secondaryButton
                objectName: "stepSecondary"
                visible: root.secondaryLabel.length > 0
                anchors.right: parent.right
                y: 2
                width: Math.min(implicitWidth, parent.width / 2)
                symbol: root.secondarySymbol
                label: root.secondaryLabel
                font.family: Theme.subheadline.family
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                tint: Theme.primary
                onActivated: root.secondary()
                onMenuRequested: root.openMenu(secondaryButton)
            }
        }
    }

    KitMenu {
        id: menu
        objectName: "stepMenu"
        KitMenuItem {
            objectName: "stepDismiss"
            text: Texts.pick("Dismiss", "Скрыть")
            onTriggered: root.dismissed()
        }
    }
}
