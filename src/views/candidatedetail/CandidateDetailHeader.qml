// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// The detail sheet's fixed header: name, role, experience and the role row on the left; the
// match score with the calibrated badge and the close button on the right.
Item {
    id: root

    required property CandidateDetailModel model

    implicitHeight: Math.max(identity.implicitHeight, scoreColumn.implicitHeight) + 24 + 20

    Column {
        id: identity
        x: 28
        y: 24
        width: root.width - 56 - (scoreColumn.visible ? scoreColumn.width + 8 + 14 : 0) - closeButton.width - 14
        spacing: 6

        Text {
            objectName: "detailName"
            width: parent.width
            text: root.model.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.largeTitle.pixelSize
            font.bold: true
            color: Theme.primary
        }
        Text {
            objectName: "detailRole"
            visible: root.model.role.length > 0
            width: parent.width
            text: root.model.role
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.title3.pixelSize
            color: Theme.secondary
        }
        Text {
            objectName: "detailExperience"
            visible: root.model.experience.length > 0
            width: parent.width
            text: root.model.experience
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.subheadline.pixelSize
            color: Theme.primary
            opacity: 0.6
        }
        RoleRow {
            visible: root.model.hasPosting
            width: parent.width
            model: root.model
        }
    }

    Column {
        id: scoreColumn
        objectName: "scoreColumn"
        visible: root.model.hasScore
        anchors.right: closeButton.left
        anchors.rightMargin: 14 + 8
        y: 24
        spacing: 4

        MatchScoreRing {
            objectName: "detailScoreRing"
            anchors.horizontalCenter: parent.horizontalCenter
            score: root.model.score
            size: 64
            lineWidth: 5
        }
        Row {
            objectName: "calibratedBadge"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.model.calibrated
            spacing: 3
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "slider.horizontal.below.rectangle"
                pointSize: 8
                color: Theme.green
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.pick("Calibrated", "Откалибровано")
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.Medium
                color: Theme.green
            }
        }
    }

    RoundIconButton {
        id: closeButton
        objectName: "detailCloseButton"
        anchors.right: parent.right
        anchors.rightMargin: 28
        y: 24
        width: 28
        height: 28
        symbol: "xmark"
        accessibleName: Texts.pick("Close", "Закрыть")
        pointSize: Theme.subheadline.pixelSize
        fill: Theme.glassFill
        ring: Theme.glassBorder
        hitScale: 1.6
        onActivated: root.model.close()
    }
}
