// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// The actions: the assignee (when there is one) and the buttons that open the child sheets
// the workspace offers: start an interview, hand off, prepare, report.
Column {
    id: root

    required property CandidateDetailModel model

    spacing: 12

    DetailSectionTitle {
        symbol: "bolt.fill"
        tint: Theme.purple
        title: Texts.pick("Actions", "Действия")
    }
    // The assignee, then the buttons; what does not fit the width goes on the next line.
    Flow {
        width: parent.width
        spacing: 8

        Rectangle {
            id: assignee
            objectName: "assigneeChip"
            visible: root.model.hasAssignee
            implicitWidth: assigneeRow.implicitWidth + 24
            implicitHeight: assigneeRow.implicitHeight + 14
            width: Math.min(implicitWidth, parent.width)
            height: implicitHeight
            radius: height / 2
            color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b, Theme.quaternaryFill.a * 0.3)
            Accessible.role: Accessible.StaticText
            Accessible.name: Texts.pick("Assigned to ", "Ответственный: ") + root.model.assigneeName
            Row {
                id: assigneeRow
                anchors.centerIn: parent
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26
                    height: 26
                    radius: 13
                    color: Qt.hsva(root.model.assigneeHue, 0.65, 0.8, 1.0)
                    Text {
                        anchors.centerIn: parent
                        text: root.model.assigneeInitials
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption.pixelSize
                        font.bold: true
                        color: "white"
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.assigneeName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: Theme.primary
                }
            }
        }

        TintedCapsuleButton {
            objectName: "startInterviewButton"
            visible: root.model.canStartInterview
            title: Texts.pick("Start Interview", "Начать собеседование")
            symbol: "mic.fill"
            tint: Theme.appTeal
            fillOpacity: 0.10
            horizontalInset: 12
            verticalInset: 7
            symbolSize: 12
            onActivated: root.model.openChildSheet(CandidateDetailModel.StartInterview)
        }
        TintedCapsuleButton {
            objectName: "handOffButton"
            visible: root.model.canHandOff
            title: Texts.pick("Hand Off", "Передать")
            symbol: "arrow.uturn.right.circle"
            tint: Theme.purple
            fillOpacity: 0.10
            horizontalInset: 12
            verticalInset: 7
            symbolSize: 12
            onActivated: root.model.openChildSheet(CandidateDetailModel.HandOff)
        }
        TintedCapsuleButton {
            objectName: "prepButton"
            visible: root.model.canPrepare
            title: root.model.prepLabel
            symbol: "lightbulb.max.fill"
            tint: Theme.orange
            fillOpacity: 0.10
            horizontalInset: 12
            verticalInset: 7
            symbolSize: 12
            onActivated: root.model.openChildSheet(CandidateDetailModel.PrepGuide)
        }
        TintedCapsuleButton {
            objectName: "reportButton"
            visible: root.model.canReport
            title: root.model.reportLabel
            symbol: "doc.text.fill"
            tint: Theme.appTeal
            fillOpacity: 0.10
            horizontalInset: 12
            verticalInset: 7
            symbolSize: 12
            onActivated: root.model.openChildSheet(CandidateDetailModel.Report)
        }
    }
}
