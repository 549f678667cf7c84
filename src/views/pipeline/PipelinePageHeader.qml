// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Workspace
import VELQ.Pipeline

// The top of a role's page, above its candidate rows: title, department and "Add Candidate",
// the figures, the funnel beside the skills and calibration cards, the candidates bar with
// the compare button and the sort menu, and the last action's error.
Column {
    id: header

    readonly property PipelinePage pageView: header.ListView.view ? header.ListView.view.parent as PipelinePage : null
    readonly property PipelineViewModel page: header.pageView ? header.pageView.page : null

    x: 32
    width: header.pageView ? header.pageView.contentWidth : 0
    topPadding: 12
    bottomPadding: 32
    spacing: 32

    // 1. Title, department and "Add Candidate".
    Item {
        width: parent.width
        height: Math.max(titles.implicitHeight, addButton.implicitHeight)

        Column {
            id: titles
            anchors.left: parent.left
            anchors.right: addButton.left
            anchors.rightMargin: 16
            spacing: 6

            Text {
                objectName: "pipelineTitle"
                width: parent.width
                text: header.page.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.largeTitle.pixelSize
                font.bold: true
                color: Theme.primary
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "pipelineDepartment"
                visible: header.page.department.length > 0
                width: parent.width
                text: header.page.department
                textFormat: Text.PlainText
                font.pixelSize: Theme.title3.pixelSize
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }
        PillButton {
            id: addButton
            objectName: "addCandidateButton"
            anchors.right: parent.right
            anchors.top: parent.top
            icon: "person.badge.plus"
            title: Texts.pick("Add Candidate", "Добавить кандидата")
            onActivated: header.page.showAddCandidate = true
        }
    }

    // 2. The figures.
    PipelineStatsRow {
        width: parent.width
        page: header.page
    }

    // 3. The funnel beside the skills and the calibration.
    Row {
        width: parent.width
        spacing: 16

        PipelineFunnelCard {
            id: funnelCard
            width: Math.min(340, (parent.width - 16) / 2)
            funnel: header.page.funnel
        }
        Column {
            width: parent.width - funnelCard.width - 16
            spacing: 16

            PipelineSkillsCard {
                width: parent.width
                mustHave: header.page.mustHaveSkills
                niceToHave: header.page.niceToHaveSkills
            }
            CalibrationCard {
                width: parent.width
                model: header.page.calibration
            }
        }
    }

    // 4. The candidates bar.
    Item {
        width: parent.width
        height: Math.max(barTitle.implicitHeight, sortButton.implicitHeight)

        Row {
            id: barTitle
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "person.2.fill"
                pointSize: Theme.body.pixelSize
                color: Theme.appTeal
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.pick("Candidates", "Кандидаты")
                textFormat: Text.PlainText
                font.pixelSize: Theme.title3.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            PipelineCountBadge {
                objectName: "candidateCountBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: header.page.candidateCount >= 1
                count: header.page.candidateCount
            }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            PillButton {
                objectName: "compareButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: header.page.canCompare
                icon: "rectangle.split.2x1"
                title: header.page.compareTitle
                onActivated: header.page.showComparison = true
            }
            RoundIconButton {
                id: sortButton
                objectName: "sortButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                symbol: "arrow.up.arrow.down"
                pointSize: Theme.subheadline.pixelSize
                tint: Theme.primary
                fill: Motion.reduceTransparency ? "transparent" : Theme.glassFill
                ring: Theme.glassBorder
                accessibleName: Texts.pick("Sort", "Сортировка")
                onActivated: sortMenu.popup(sortButton, 0, sortButton.height + 4)
            }
        }
        KitMenu {
            id: sortMenu
            objectName: "sortMenu"

            // The chosen order carries a check mark after its title.
            KitMenuItem {
                objectName: "sortItem:0"
                text: header.page.sortTitles[0] + (header.page.sortOrder === PipelineViewModel.ScoreDesc ? "  \u2713" : "")
                onTriggered: header.page.sortOrder = PipelineViewModel.ScoreDesc
            }
            KitMenuItem {
                objectName: "sortItem:1"
                text: header.page.sortTitles[1] + (header.page.sortOrder === PipelineViewModel.ScoreAsc ? "  \u2713" : "")
                onTriggered: header.page.sortOrder = PipelineViewModel.ScoreAsc
            }
            KitMenuItem {
                objectName: "sortItem:2"
                text: header.page.sortTitles[2] + (header.page.sortOrder === PipelineViewModel.NameAsc ? "  \u2713" : "")
                onTriggered: header.page.sortOrder = PipelineViewModel.NameAsc
            }
            KitMenuItem {
                objectName: "sortItem:3"
                text: header.page.sortTitles[3] + (header.page.sortOrder === PipelineViewModel.Newest ? "  \u2713" : "")
                onTriggered: header.page.sortOrder = PipelineViewModel.Newest
            }
        }
    }

    // What went wrong with the last action.
    Rectangle {
        objectName: "pipelineError"
        visible: header.page.errorText.length > 0
        width: parent.width
        height: visible ? errorLine.implicitHeight + 16 : 0
        radius: 10
        color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.12)

        Text {
            id: errorLine
            anchors.left: parent.left
            anchors.right: dismissError.left
            anchors.margins: 12
            anchors.verticalCenter: parent.verticalCenter
            text: header.page.errorText
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.red
            wrapMode: Text.Wrap
        }
        RoundIconButton {
            id: dismissError
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            symbol: "xmark"
            accessibleName: Texts.pick("Dismiss", "Закрыть")
            onActivated: header.page.dismissError()
        }
    }
}
