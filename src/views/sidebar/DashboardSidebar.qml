// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Sidebar

// The workspace's sidebar: the organization, the four navigation rows with their counts,
// the live interview while one runs, roles, folders, and the recent and archived interviews
// when there are any. Everything comes from the sidebar's one snapshot.
Flickable {
    id: root

    required property SidebarViewModel sidebar
    readonly property WorkspaceNavigation navigation: root.sidebar.navigation
    readonly property real rowHeight: 52

    objectName: "dashboardSidebar"
    contentHeight: sections.implicitHeight + 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.List
    Accessible.name: Texts.pick("Sidebar", "Боковая панель")

    Column {
        id: sections
        width: root.width
        topPadding: 8
        spacing: 2

        // 1. Organization.
        SidebarOrganizationPicker {
            actions: root.sidebar.actions
        }

        // 2. Navigation.
        SidebarNavigationRow {
            objectName: "navHome"
            symbol: "house.fill"
            title: Texts.pick("Home", "Главная")
            selected: root.navigation.hasSelection && root.navigation.selectionKind === WorkspaceNavigation.Home
            onActivated: root.navigation.pick(WorkspaceNavigation.Home)
        }
        SidebarNavigationRow {
            objectName: "navReview"
            symbol: "sparkle.magnifyingglass"
            title: Texts.pick("Review", "Проверка")
            hasBadge: true
            count: root.sidebar.reviewCount
            tint: Qt.hsva(0.52, 0.65, 0.85, 1)
            selected: root.navigation.hasSelection && root.navigation.selectionKind === WorkspaceNavigation.Review
            onActivated: root.navigation.pick(WorkspaceNavigation.Review)
        }
        SidebarNavigationRow {
            objectName: "navCandidates"
            symbol: "person.2.badge.gearshape"
            title: Texts.pick("Candidates", "Кандидаты")
            hasBadge: true
            count: root.sidebar.candidateCount
            tint: Qt.hsva(0.56, 0.55, 0.75, 1)
            selected: root.navigation.hasSelection && root.navigation.selectionKind === WorkspaceNavigation.AllCandidates
            onActivated: root.navigation.pick(WorkspaceNavigation.AllCandidates)
        }
        SidebarNavigationRow {
            objectName: "navInterviews"
            symbol: "waveform.badge.plus"
            title: Texts.pick("Interviews", "Собеседования")
            hasBadge: true
            count: root.sidebar.activeInterviewCount
            tint: Qt.hsva(0.74, 0.55, 0.75, 1)
            selected: root.navigation.hasSelection && root.navigation.selectionKind === WorkspaceNavigation.AllInterviews
            onActivated: root.navigation.pick(WorkspaceNavigation.AllInterviews)
        }

        // 3. Live, while an interview runs.
        SidebarSectionHeader {
            objectName: "liveHeader"
            visible: root.navigation.liveVisible
            symbol: "dot.radiowaves.left.and.right"
            tint: Qt.hsva(0.4, 0.6, 0.8, 1)
            title: Texts.pick("Live", "В эфире")
        }
        SidebarRow {
            objectName: "liveRow"
            height: root.rowHeight
            visible: root.navigation.liveVisible
            selected: root.navigation.selectionKind === WorkspaceNavigation.ActiveInterview
            accessibleName: root.navigation.liveTitle + ", " + root.navigation.liveCandidate
            onActivated: root.navigation.pick(WorkspaceNavigation.ActiveInterview)

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                width: parent.width

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: Qt.hsva(0.4, 0.75, 0.8, 1)
                }
                Column {
                    width: parent.width - 18
                    spacing: 3

                    Text {
                        width: parent.width
                        text: root.navigation.liveTitle
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.body.pixelSize
                        font.weight: Font.Medium
                        color: Theme.primary
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: root.navigation.liveCandidate
                        textFormat: Text.PlainText
                        font: Theme.subheadline
                        color: Theme.secondary
                        elide: Text.ElideRight
                    }
                }
            }
        }

        // 4. Roles.
        SidebarRolesSection {
            id: rolesSection
            sidebar: root.sidebar
            rowHeight: root.rowHeight
            viewTop: root.contentY - rolesSection.y
            viewHeight: root.height
        }

        // 5. Folders.
        SidebarFoldersSection {
            sidebar: root.sidebar
            interviewMenu: interviewMenu
            rowHeight: root.rowHeight
        }

        // 6. Recent, when there are interviews outside folders.
        SidebarRecentSection {
            id: recentSection
            sidebar: root.sidebar
            interviewMenu: interviewMenu
            rowHeight: root.rowHeight
            viewTop: root.contentY - recentSection.y
            viewHeight: root.height
        }

        // 7. Archived, when there are archived interviews.
        SidebarArchivedSection {
            id: archivedSection
            sidebar: root.sidebar
            interviewMenu: interviewMenu
            rowHeight: root.rowHeight
            viewTop: root.contentY - archivedSection.y
            viewHeight: root.height
        }
    }

    // A row reached with the keyboard comes into view, and with it the rows around it.
    function reveal(item) {
        let inside = item
        while (inside && inside !== sections)
            inside = inside.parent
        if (!inside || !item.visible)
            return
        const top = item.mapToItem(sections, 0, 0).y
        if (top < root.contentY)
            root.contentY = Math.max(0, top)
        else if (top + item.height > root.contentY + root.height)
            root.contentY = Math.min(Math.max(0, root.contentHeight - root.height), top + item.height - root.height)
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            root.reveal(root.Window.activeFocusItem)
        }
    }

    // The menu of every interview row, and what the menus open.
    SidebarInterviewMenu {
        id: interviewMenu
        actions: root.sidebar.actions
    }
    SidebarDialogs {
        actions: root.sidebar.actions
    }
}
