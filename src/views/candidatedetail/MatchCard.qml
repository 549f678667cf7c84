// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// The match card: an accent bar in the recommendation's colour, the title with the
// recommendation badge, the match summary and the standout factors and skill gaps as chips.
Item {
    id: root

    required property CandidateDetailModel model
    property color accent: Theme.orange

    implicitHeight: body.implicitHeight + 32

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.quaternaryFill
        border.width: 0.5
        border.color: Theme.separator
        clip: true
        Rectangle {
            width: 2.5
            height: parent.height
            color: root.accent
        }
    }

    Column {
        id: body
        x: 2.5 + 14
        y: 16
        width: root.width - x - 16
        spacing: 14

        Item {
            width: parent.width
            implicitHeight: Math.max(titleRow.implicitHeight, badge.implicitHeight)
            DetailSectionTitle {
                id: titleRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                symbol: "sparkles"
                tint: Theme.purple
                title: Texts.pick("Assessment", "Оценка")
            }
            Rectangle {
                id: badge
                objectName: "recommendationBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: badgeRow.implicitWidth + 16
                implicitHeight: badgeRow.implicitHeight + 6
                width: implicitWidth
                height: implicitHeight
                radius: height / 2
                color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 4
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: root.accent
                    }
                    Text {
                        objectName: "recommendationText"
                        text: root.model.recommendationText
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: root.accent
                    }
                }
            }
        }
        Text {
            objectName: "matchSummary"
            width: parent.width
            text: root.model.matchSummary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: Theme.body.pixelSize * 1.2 + 3
            lineHeightMode: Text.FixedHeight
            font.pixelSize: Theme.body.pixelSize
            color: Theme.primary
            opacity: 0.85
        }
        FlowLayout {
            objectName: "factorChips"
            visible: root.model.standoutFactors.length > 0 || root.model.skillGaps.length > 0
            width: parent.width
            spacing: 6
            Repeater {
                model: root.model.standoutFactors
                delegate: FactorChip {
                    required property string modelData
                    text: modelData
                    symbol: "star.fill"
                    tint: Theme.orange
                }
            }
            Repeater {
                model: root.model.skillGaps
                delegate: FactorChip {
                    required property string modelData
                    text: modelData
                    symbol: "exclamationmark.triangle.fill"
                    tint: Theme.red
                }
            }
        }
    }
}
