// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Communication

// The candidate at a glance: name, role and experience, the match score, the address, the days
// in the pipeline, the role applied for and the pipeline status.
Rectangle {
    id: root

    required property HandoffSheetViewModel viewModel
    property color accent: Theme.appTeal

    objectName: "profileCard"
    height: content.implicitHeight + 32
    radius: 12
    color: Qt.rgba(1, 1, 1, 0.04)
    border.width: 0.5
    border.color: Qt.rgba(1, 1, 1, 0.06)

    Column {
        id: content
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 14

        Item {
            width: parent.width
            height: Math.max(nameColumn.implicitHeight, ring.visible ? ring.height : 0)
            Column {
                id: nameColumn
                anchors.left: parent.left
                anchors.right: ring.left
                anchors.rightMargin: 14
                spacing: 4
                Text {
                    objectName: "profileName"
                    text: root.viewModel.candidateName
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title3.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                Row {
                    spacing: 6
                    Text {
                        visible: root.viewModel.candidateRole.length > 0
                        text: root.viewModel.candidateRole
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.body.pixelSize
                        color: Theme.secondary
                    }
                    Text {
                        visible: root.viewModel.experience.length > 0
                        text: Texts.catalogue("·")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.body.pixelSize
                        color: Theme.secondary
                    }
                    Text {
                        visible: root.viewModel.experience.length > 0
                        text: root.viewModel.experience
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.body.pixelSize
                        color: Theme.secondary
                    }
                }
            }
            // The match score; a plain ring until the shared score ring arrives.
            Rectangle {
                id: ring
                objectName: "profileScore"
                anchors.right: parent.right
                width: 48
                height: 48
                radius: 24
                visible: root.viewModel.hasMatchScore
                color: "transparent"
                border.width: 4
                border.color: root.viewModel.matchScore >= 75 ? Theme.teal
                            : root.viewModel.matchScore >= 50 ? Theme.orange : Theme.red
                Accessible.role: Accessible.StaticText
                Accessible.name: Texts.catalogue("Match Score") + " " + root.viewModel.matchScore
                Text {
                    anchors.centerIn: parent
                    text: root.viewModel.matchScore
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
            }
        }

        Item {
            width: parent.width
            height: Math.max(emailRow.implicitHeight, pipelineRow.implicitHeight)
            visible: emailRow.visible || pipelineRow.visible
            Row {
                id: emailRow
                spacing: 5
                visible: root.viewModel.email.length > 0
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "envelope.fill"
                    pointSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.viewModel.email
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
            }
            Row {
                id: pipelineRow
                anchors.right: parent.right
                spacing: 5
                visible: root.viewModel.pipelineText.length > 0
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "calendar.badge.clock"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.secondary
                }
                Text {
                    objectName: "pipelineDays"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.viewModel.pipelineText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    color: Theme.secondary
                }
            }
        }

        Row {
            spacing: 8
            Rectangle {
                visible: root.viewModel.hasPosting
                width: postingRow.implicitWidth + 20
                height: postingRow.implicitHeight + 10
                radius: height / 2
                color: Qt.alpha(root.accent, 0.1)
                Row {
                    id: postingRow
                    anchors.centerIn: parent
                    spacing: 5
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "briefcase.fill"
                        pointSize: Theme.caption.pixelSize
                        color: root.accent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.viewModel.postingTitle
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: root.accent
                    }
                }
            }
            Rectangle {
                width: statusRow.implicitWidth + 20
                height: statusRow.implicitHeight + 10
                radius: height / 2
                color: Qt.alpha(root.viewModel.statusColor, 0.1)
                Row {
                    id: statusRow
                    anchors.centerIn: parent
                    spacing: 4
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: root.viewModel.statusColor
                    }
                    Text {
                        objectName: "statusChip"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.viewModel.statusName
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: root.viewModel.statusColor
                    }
                }
            }
        }
    }
}
