// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ

// The workspace's sidebar: the organization, the four navigation rows with their counts,
// the live interview while one runs, roles, folders, and the recent and archived interviews
// when there are any. Everything comes from the dashboard's one snapshot.
Flickable {
    id: root

    required property DashboardViewModel dashboard
    readonly property SidebarViewModel sidebar: root.dashboard.sidebar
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
        Text {
            objectName: "organizationName"
            x: 18
            width: parent.width - 36
            topPadding: 4
            bottomPadding: 8
            text: root.dashboard.organizationName
            textFormat: Text.PlainText
            font: Theme.headline
            color: Theme.primary
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // 2. Navigation.
        SidebarNavigationRow {
            objectName: "navHome"
            symbol: "house.fill"
            title: Texts.pick("Home", "Главная")
            selected: root.dashboard.hasSelection && root.dashboard.selectionKind === DashboardViewModel.Home
            onActivated: root.dashboard.pickDestination(DashboardViewModel.Home)
        }
        SidebarNavigationRow {
            objectName: "navReview"
            symbol: "sparkle.magnifyingglass"
            title: Texts.pick("Review", "Проверка")
            hasBadge: true
            count: root.sidebar.reviewCount
            tint: Qt.hsva(0.52, 0.65, 0.85, 1)
            selected: root.dashboard.hasSelection && root.dashboard.selectionKind === DashboardViewModel.Review
            onActivated: root.dashboard.pickDestination(DashboardViewModel.Review)
        }
        SidebarNavigationRow {
            objectName: "navCandidates"
            symbol: "person.2.badge.gearshape"
            title: Texts.pick("Candidates", "Кандидаты")
            hasBadge: true
            count: root.sidebar.candidateCount
            tint: Qt.hsva(0.56, 0.55, 0.75, 1)
            selected: root.dashboard.hasSelection && root.dashboard.selectionKind === DashboardViewModel.AllCandidates
            onActivated: root.dashboard.pickDestination(DashboardViewModel.AllCandidates)
        }
        SidebarNavigationRow {
            objectName: "navInterviews"
            symbol: "waveform.badge.plus"
            title: Texts.pick("Interviews", "Собеседования")
            hasBadge: true
            count: root.sidebar.activeInterviewCount
            tint: Qt.hsva(0.74, 0.55, 0.75, 1)
            selected: root.dashboard.hasSelection && root.dashboard.selectionKind === DashboardViewModel.AllInterviews
            onActivated: root.dashboard.pickDestination(DashboardViewModel.AllInterviews)
        }

        // 3. Live, while an interview runs.
        SidebarSectionHeader {
            objectName: "liveHeader"
            visible: root.dashboard.liveVisible
            symbol: "dot.radiowaves.left.and.right"
            tint: Qt.hsva(0.4, 0.6, 0.8, 1)
            title: Texts.pick("Live", "В эфире")
        }
        SidebarRow {
            objectName: "liveRow"
            height: root.rowHeight
            visible: root.dashboard.liveVisible
            selected: root.dashboard.selectionKind === DashboardViewModel.ActiveInterview
            accessibleName: root.dashboard.liveTitle + ", " + root.dashboard.liveCandidate
            onActivated: root.dashboard.pickDestination(DashboardViewModel.ActiveInterview)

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
                        text: root.dashboard.liveTitle
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.body.pixelSize
                        font.weight: Font.Medium
                        color: Theme.primary
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: root.dashboard.liveCandidate
                        textFormat: Text.PlainText
                        font: Theme.subheadline
                        color: Theme.secondary
                        elide: Text.ElideRight
                    }
                }
            }
        }

        // 4. Roles.
        SidebarSectionHeader {
            objectName: "rolesHeader"
            symbol: "briefcase.fill"
            tint: Qt.hsva(0.08, 0.6, 0.85, 1)
            title: Texts.pick("Roles", "Вакансии")
            collapsible: true
            expanded: root.dashboard.showPostings
            onToggled: root.dashboard.showPostings = !root.dashboard.showPostings
        }
        ListView {
            objectName: "roleList"
            visible: root.dashboard.showPostings
            width: parent.width
            height: Math.min(count, 6) * root.rowHeight
            interactive: contentHeight > height
            clip: true
            model: root.sidebar.roles
            delegate: SidebarRoleRow {
                objectName: "roleRow" + index
                dashboard: root.dashboard
                height: root.rowHeight
            }
        }

        // 5. Folders.
        SidebarSectionHeader {
            objectName: "foldersHeader"
            symbol: "folder.fill"
            tint: Qt.hsva(0.12, 0.6, 0.85, 1)
            title: Texts.pick("Folders", "Папки")
        }

        // 6. Recent, when there are interviews outside folders.
        SidebarSectionHeader {
            objectName: "recentHeader"
            visible: root.sidebar.recent.count > 0
            symbol: "clock.fill"
            tint: Qt.hsva(0.74, 0.6, 0.8, 1)
            title: Texts.pick("Recent", "Недавние")
        }
        ListView {
            objectName: "recentList"
            visible: root.sidebar.recent.count > 0
            width: parent.width
            height: Math.min(count, root.dashboard.recentVisibleCount) * root.rowHeight
            interactive: false
            clip: true
            model: root.sidebar.recent
            delegate: SidebarInterviewRow {
                objectName: "recentRow" + index
                dashboard: root.dashboard
                height: root.rowHeight
            }
        }

        // 7. Archived, when there are archived interviews.
        SidebarSectionHeader {
            objectName: "archivedHeader"
            visible: root.sidebar.archived.count > 0
            symbol: "archivebox.fill"
            tint: Theme.secondary
            title: Texts.pick("Archived", "Архив")
            collapsible: true
            expanded: root.dashboard.showArchived
            onToggled: root.dashboard.showArchived = !root.dashboard.showArchived
        }
        ListView {
            objectName: "archivedList"
            visible: root.sidebar.archived.count > 0 && root.dashboard.showArchived
            width: parent.width
            height: Math.min(count, 6) * root.rowHeight
            interactive: contentHeight > height
            clip: true
            model: root.sidebar.archived
            delegate: SidebarInterviewRow {
                objectName: "archivedRow" + index
                dashboard: root.dashboard
                height: root.rowHeight
            }
        }
    }
}
