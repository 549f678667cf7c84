// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// The detail sheet's skills: the match's findings strongest first (five until "show more"),
// or, without findings, the skills read from the résumé as chips.
Column {
    id: root

    required property CandidateDetailModel model

    spacing: 12

    DetailSectionTitle {
        symbol: root.model.showsMatchedSkills ? "checklist" : "star.fill"
        tint: Theme.appTeal
        title: Texts.pick("Skills", "Навыки")
        count: root.model.showsMatchedSkills ? root.model.skillCount : root.model.extractedSkills.length
    }

    // The findings, in a card.
    Item {
        objectName: "skillList"
        visible: root.model.showsMatchedSkills
        width: parent.width
        implicitHeight: rows.implicitHeight + 8

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.quaternaryFill
            border.width: 0.5
            border.color: Theme.separator
        }
        Column {
            id: rows
            y: 4
            width: parent.width
            Repeater {
                model: root.model.skillRows
                delegate: Column {
                    id: row
                    required property int index
                    required property string skill
                    required property bool found
                    required property real confidence
                    required property string evidence
                    width: rows.width
                    // Resting on a row (or Return on it) shows who else holds the skill.
                    SkillRow {
                        objectName: "skillRow:" + row.skill
                        width: parent.width
                        navigation: root.model.navigation
                        candidateId: root.model.candidateId
                        skill: row.skill
                        found: row.found
                        confidence: row.confidence
                        evidence: row.evidence
                        onCandidateChosen: candidate => root.model.showCandidate(candidate)
                        onComparisonRequested: ids => root.model.compareCandidates(ids)
                    }
                    Rectangle {
                        visible: row.index < root.model.skillRows.count - 1
                        x: 24
                        width: parent.width - 24
                        height: 1
                        color: Theme.primary
                        opacity: 0.06
                    }
                }
            }
        }
    }

    // "Show 3 more skills": once, by mouse, Space or Return.
    Text {
        id: showMore
        objectName: "showMoreSkills"
        visible: root.model.showsMatchedSkills && root.model.canShowMoreSkills
        text: root.model.showMoreText
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.Medium
        font.underline: showMore.activeFocus
        color: Theme.secondary
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: showMore.text
        Accessible.onPressAction: root.model.showAllSkills()
        Keys.onSpacePressed: root.model.showAllSkills()
        Keys.onReturnPressed: root.model.showAllSkills()
        TapHandler {
            onTapped: root.model.showAllSkills()
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    // The résumé's skills.
    FlowLayout {
        objectName: "extractedSkills"
        visible: root.model.showsExtractedSkills
        width: parent.width
        spacing: 6
        Repeater {
            model: root.model.showsExtractedSkills ? root.model.extractedSkills : []
            delegate: Rectangle {
                id: chip
                required property string modelData
                implicitWidth: chipText.implicitWidth + 20
                implicitHeight: chipText.implicitHeight + 10
                width: implicitWidth
                height: implicitHeight
                radius: height / 2
                color: Theme.quaternaryFill
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: chip.modelData
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.primary
                    opacity: 0.85
                }
            }
        }
    }
}
