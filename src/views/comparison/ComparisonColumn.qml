// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Comparison

// One candidate's column: score ring (or "--"), name and role, the badges, and the role's
// skills with the candidate's confidence in each. The top match's card is tinted, shadowed
// and edged by the moving border.
Item {
    id: root

    required property string key
    required property string name
    required property string role
    required property bool hasScore
    required property int score
    required property string statusText
    required property string statusTint
    required property string recommendationText
    required property string recommendationTint
    required property bool isTopMatch
    required property int leadCount
    required property string leadsText
    required property var sections
    function tintOf(name: string): color {
        switch (name) {
        case "teal": return Theme.appTeal
        case "orange": return Theme.orange
        case "purple": return Theme.purple
        case "green": return Theme.green
        case "red": return Theme.red
        }
        return Theme.secondary
    }

    objectName: "comparisonColumn:" + root.name
    implicitHeight: content.implicitHeight + 16

    // The top match's soft teal shadow.
    Rectangle {
        visible: root.isTopMatch
        anchors.fill: card
        anchors.topMargin: 2
        anchors.bottomMargin: -4
        anchors.leftMargin: -2
        anchors.rightMargin: -2
        radius: 16
        color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.15)
        opacity: 0.6
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 14
        color: root.isTopMatch ? Theme.tertiaryFill : Theme.quaternaryFill
        border.width: root.isTopMatch ? 0 : 0.5
        border.color: Theme.separator
    }
    TopMatchBorder {
        objectName: "topMatchBorder"
        visible: root.isTopMatch
        anchors.fill: parent
        radius: 14
        tint: Theme.appTeal
        separator: Theme.separator
    }

    Column {
        id: content
        width: parent.width

        // Identity.
        Item {
            width: parent.width
            implicitHeight: 42 + 16 + 10
            Item {
                id: ring
                x: 16
                y: 16
                width: 42
                height: 42
                MatchScoreRing {
                    objectName: "columnScoreRing"
                    anchors.centerIn: parent
                    visible: root.hasScore
                    score: root.score
                    size: 42
                    lineWidth: 3.5
                }
                Rectangle {
                    objectName: "noScore"
                    anchors.fill: parent
                    visible: !root.hasScore
                    radius: width / 2
                    color: "transparent"
                    border.width: 3
                    border.color: Theme.separator
                    Text {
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
                anchors.left: ring.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: ring.verticalCenter
                Text {
                    width: parent.width
                    text: root.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.headline.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                Text {
                    objectName: "columnRole"
                    visible: root.role.length > 0
                    width: parent.width
                    text: root.role
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
            }
        }

        // Badges.
        Item {
            width: parent.width
            implicitHeight: badges.implicitHeight + 14
            FlowLayout {
                id: badges
                x: 16
                width: parent.width - 32
                spacing: 6
                ComparisonBadge {
                    objectName: "topMatchBadge"
                    visible: root.isTopMatch
                    symbol: "star.fill"
                    text: Texts.pick("Top Match", "Лучшее совпадение")
                    accessibleName: Texts.pick("This candidate is the top match", "Этот кандидат — лучшее совпадение")
                    tint: Theme.appTeal
                    bordered: true
                }
                ComparisonBadge {
                    objectName: "statusBadge"
                    text: root.statusText
                    tint: root.tintOf(root.statusTint)
                    bordered: true
                }
                ComparisonBadge {
                    objectName: "recommendationBadge"
                    visible: root.recommendationText.length > 0
                    dot: true
                    text: root.recommendationText
                    tint: root.tintOf(root.recommendationTint)
                }
                ComparisonBadge {
                    objectName: "leadsBadge"
                    visible: root.leadCount >= 1
                    symbol: "crown.fill"
                    text: root.leadsText
                    tint: Theme.primary
                    neutral: true
                }
            }
        }
        Rectangle {
            x: 16
            width: parent.width - 32
            height: 1
            color: Theme.primary
            opacity: 0.06
        }

        // Skill sections.
        Column {
            width: parent.width
            spacing: 4
            Repeater {
                model: root.sections
                delegate: ComparisonSkillSection {
                    width: root.width
                }
            }
        }
    }
}
