// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace

// The compact card of one candidate in a list: the match score ring (an empty ring with
// "--" while unscored), the name, the role from the résumé, the candidate's role in the
// workspace and up to three skill badges with a "+N" for the rest, and the status badge on
// the right. It fades in while rising 4 points when it comes on screen, and its fill darkens
// while the pointer is over it. It only draws: whoever lists it handles clicks and keys.
//
// `content` is CandidateCardContent::toVariantMap() of the candidate.
Rectangle {
    id: root

    required property var content
    // The pointer rests on the card; set by the card itself, readable by its container.
    readonly property bool hovered: hover.hovered
    property bool appeared: false
    readonly property color statusColor: Theme[root.content.statusTone] ?? Theme.gray

    implicitWidth: 480
    implicitHeight: Math.max(52, details.implicitHeight) + 28
    radius: 14
    color: root.hovered ? Theme.tertiaryFill : Theme.quaternaryFill
    border.color: Theme.separator
    border.width: 0.5
    clip: true
    opacity: root.appeared ? 1 : 0
    transform: Translate { y: root.appeared ? 0 : 4 }

    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
    Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

    Accessible.role: Accessible.ListItem
    Accessible.name: root.content.name + ", " + root.content.statusName

    Component.onCompleted: root.appeared = true

    HoverHandler { id: hover }

    // The score element.
    Item {
        id: scoreSlot
        objectName: "cardScore"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 52
        height: 52

        MatchScoreRing {
            objectName: "cardScoreRing"
            visible: root.content.hasScore
            anchors.fill: parent
            score: root.content.score
            size: 52
            lineWidth: 4.5
        }
        // No score yet: an empty ring with "--".
        Rectangle {
            objectName: "cardEmptyRing"
            visible: !root.content.hasScore
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.color: Theme.separator
            border.width: 4
            Text {
                objectName: "cardNoScore"
                anchors.centerIn: parent
                text: "--"
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
        }
    }

    Column {
        id: details
        anchors.left: scoreSlot.right
        anchors.leftMargin: 14
        anchors.right: statusBadge.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5

        Text {
            objectName: "cardName"
            width: parent.width
            text: root.content.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.title3.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        Text {
            objectName: "cardRole"
            visible: root.content.role.length > 0
            width: parent.width
            text: root.content.role
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.body
            color: Theme.secondary
        }
        Row {
            objectName: "cardPosting"
            visible: root.content.hasPosting
            width: parent.width
            spacing: 4
            opacity: 0.5
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "briefcase.fill"
                pointSize: Theme.caption2.pixelSize
                color: Theme.primary
            }
            Text {
                objectName: "cardPostingTitle"
                width: parent.width - 20
                text: root.content.postingTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.subheadline
                color: Theme.primary
            }
        }
        Item {
            objectName: "cardSkills"
            visible: root.content.badges.length > 0
            width: parent.width
            height: skillFlow.height + 2
            FlowLayout {
                id: skillFlow
                y: 2
                width: parent.width
                spacing: 5
                Repeater {
                    model: root.content.badges
                    SkillBadge {
                        required property var modelData
                        required property int index
                        objectName: "cardSkill" + index
                        skill: modelData.skill
                        status: modelData.status
                    }
                }
                Text {
                    objectName: "cardMoreSkills"
                    visible: root.content.moreSkillsText.length > 0
                    text: root.content.moreSkillsText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: Theme.secondary
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 4
                    bottomPadding: 4
                }
            }
        }
    }

    // The status badge.
    Rectangle {
        id: statusBadge
        objectName: "cardStatus"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: statusText.implicitWidth + 24
        height: statusText.implicitHeight + 10
        radius: height / 2
        color: Qt.rgba(root.statusColor.r, root.statusColor.g, root.statusColor.b, 0.12)
        border.color: Qt.rgba(root.statusColor.r, root.statusColor.g, root.statusColor.b, 0.18)
        border.width: 0.5
        Text {
            id: statusText
            objectName: "cardStatusText"
            anchors.centerIn: parent
            text: root.content.statusName
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: root.statusColor
        }
    }
}
