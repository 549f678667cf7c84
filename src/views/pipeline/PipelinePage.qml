// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Pipeline

// The page of one role: its title and department with "Add Candidate", the figures, the funnel
// beside the skills and calibration cards, the candidates bar with the compare button and the
// sort menu, then one row per candidate, or the empty state. The rows are a virtualised list:
// only those in view are built.
Item {
    id: root

    required property PipelineViewModel page
    readonly property real contentWidth: Math.max(0, root.width - 64)

    objectName: "pipelinePage"
    // The size it takes where nothing sizes it (the workspace fills its column with it).
    implicitWidth: 1000
    implicitHeight: 1100
    Accessible.role: Accessible.Pane
    Accessible.name: root.page.title

    // A row's menu is made afresh each time it opens (the roles are read then) and goes when
    // it closes.
    function openMenu(recordId: string, picked: bool, item: Item, x: real, y: real) {
        const menu = menuComponent.createObject(root, { candidateId: recordId, picked: picked }) as PipelineCandidateMenu
        menu.closed.connect(() => menu.destroy())
        menu.popup(item, x, y)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    ListView {
        id: list
        objectName: "candidateList"
        anchors.fill: parent
        model: root.page.candidates
        clip: true
        spacing: 10
        // A row that scrolls or sorts out of view is kept for the next one that comes in; while
        // kept aside it leaves the Tab order (see PipelineCandidateRow.pooled).
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        activeFocusOnTab: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        header: Qt.createComponent("PipelinePageHeader.qml")
        // The page opens at its top. The header takes its full height only once its cards are
        // laid out, after the list has placed itself; until the user scrolls, the list keeps
        // to the top as the header grows, so that the role's title stays in view.
        property bool keepTop: true
        onMovementStarted: list.keepTop = false
        onOriginYChanged: if (list.keepTop) list.positionViewAtBeginning()

        delegate: PipelineCandidateRow {
            x: 32
            width: root.contentWidth
            onOpenRequested: (recordId) => root.page.openCandidate(recordId)
            onMenuRequested: (recordId, picked, item, x, y) => root.openMenu(recordId, picked, item, x, y)
        }

        footer: Qt.createComponent("PipelinePageFooter.qml")
    }

    Component {
        id: menuComponent
        PipelineCandidateMenu {
            page: root.page
        }
    }

    PipelineDeleteDialog {
        page: root.page
    }
}
