// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Sidebar

// The archived interviews, under a header that opens and closes the list; all of them are
// listed while it is open.
Column {
    id: root

    required property SidebarViewModel sidebar
    required property SidebarInterviewMenu interviewMenu
    property real rowHeight: 52
    /// The part of the sidebar in view, in this section's coordinates: rows are made there.
    property real viewTop: 0
    property real viewHeight: Infinity

    width: parent ? parent.width : 0
    visible: root.sidebar.archived.count > 0

    SidebarSectionHeader {
        objectName: "archivedHeader"
        symbol: "archivebox.fill"
        tint: Qt.hsva(0.74, 0.6, 0.8, 1)
        title: Texts.pick("Archived", "Архив")
        collapsible: true
        expanded: root.sidebar.showArchived
        onToggled: root.sidebar.showArchived = !root.sidebar.showArchived
    }
    SidebarList {
        objectName: "archivedList"
        visible: root.sidebar.showArchived
        width: parent.width
        height: visible ? count * root.rowHeight : 0
        viewTop: root.viewTop
        viewHeight: root.viewHeight
        model: root.sidebar.archived
        delegate: SidebarInterviewRow {
            id: archivedRow

            objectName: "archivedRow" + archivedRow.index
            navigation: root.sidebar.navigation
            height: root.rowHeight
            hasMenu: true
            onMenuRequested: (x, y) => root.interviewMenu.openFor(archivedRow.persistentId, archivedRow, x, y)
        }
    }
}
