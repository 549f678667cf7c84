// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// The detail sheet of one candidate: the fixed header (name, role, experience, the role
// menu, the score with the calibrated badge, the close button) over a scroll column of the
// summary, the match card, the skills, the pipeline status, the actions, the timeline and
// the notes. Escape closes it.
FocusScope {
    id: root

    required property CandidateDetailModel viewModel
    readonly property bool plain: Motion.reduceTransparency

    function tint(name: string): color {
        switch (name) {
        case "teal": return Theme.appTeal
        case "orange": return Theme.orange
        case "purple": return Theme.purple
        case "green": return Theme.green
        case "red": return Theme.red
        }
        return Theme.secondary
    }
    function faint(c: color, alpha: real): color {
        return Qt.rgba(c.r, c.g, c.b, alpha)
    }

    objectName: "candidateDetailSheet"
    implicitWidth: 600
    implicitHeight: 760
    width: implicitWidth
    height: implicitHeight
    focus: true
    Keys.onEscapePressed: root.viewModel.close()

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }
    // The aurora, upside down and turned towards green, behind the top of the sheet.
    GeminiAurora {
        objectName: "detailAurora"
        visible: !root.plain
        width: parent.width
        height: 500
        y: -30
        level: 0.03
        hueRotation: 120
        extraBlur: 30
        opacity: 0.6
        frameRate: 10
        enabled: false
        Accessible.ignored: true
        transform: Scale { origin.y: 250; yScale: -1 }
    }

    CandidateDetailHeader {
        id: header
        width: parent.width
        model: root.viewModel
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Theme.primary
        opacity: 0.08
    }

    Flickable {
        id: flick
        objectName: "detailScroll"
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: sections.implicitHeight + 52
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: sections
            x: 28
            y: 24
            width: flick.width - 56
            spacing: 24

            Text {
                objectName: "detailSummary"
                visible: root.viewModel.summary.length > 0
                width: parent.width
                text: root.viewModel.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: Theme.title3.pixelSize * 1.2 + 4
                lineHeightMode: Text.FixedHeight
                font.pixelSize: Theme.title3.pixelSize
                color: Theme.primary
                opacity: 0.85
            }
            MatchCard {
                objectName: "matchCard"
                visible: root.viewModel.hasMatch
                width: parent.width
                model: root.viewModel
                accent: root.tint(root.viewModel.recommendationTint)
            }
            CandidateSkillsSection {
                objectName: "skillsSection"
                visible: root.viewModel.showsMatchedSkills || root.viewModel.showsExtractedSkills
                width: parent.width
                model: root.viewModel
            }
            PipelineSection {
                objectName: "pipelineSection"
                width: parent.width
                model: root.viewModel
            }
            ActionsSection {
                objectName: "actionsSection"
                width: parent.width
                model: root.viewModel
            }
            TimelineSection {
                objectName: "timelineSection"
                width: parent.width
                model: root.viewModel
            }
            NotesSection {
                objectName: "notesSection"
                width: parent.width
                model: root.viewModel
            }
        }
    }
}
