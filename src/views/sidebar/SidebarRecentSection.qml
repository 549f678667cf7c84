// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Sidebar

// The recent interviews (in no folder and not archived), five at first; "Show more" adds
// five at a time and says how many are still hidden.
Column {
    id: root

    required property SidebarViewModel sidebar
    required property SidebarInterviewMenu interviewMenu
    readonly property SidebarActions actions: root.sidebar.actions
    property real rowHeight: 52
    /// The part of the sidebar in view, in this section's coordinates: rows are made there.
    property real viewTop: 0
    property real viewHeight: Infinity

    width: parent ? parent.width : 0
    visible: root.sidebar.recent.count > 0

    SidebarSectionHeader {
        objectName: "recentHeader"
        symbol: "clock.fill"
        tint: Qt.hsva(0.74, 0.6, 0.8, 1)
        title: Texts.pick("Recent", "Недавние")
    }
    SidebarList {
        objectName: "recentList"
        width: parent.width
        height: Math.min(count, Math.max(0, root.sidebar.recentVisibleCount)) * root.rowHeight
        viewTop: root.viewTop
        viewHeight: root.viewHeight
        clip: true
        model: root.sidebar.recent
        delegate: SidebarInterviewRow {
            id: recentRow

            objectName: "recentRow" + recentRow.index
            navigation: root.sidebar.navigation
            height: root.rowHeight
            hasMenu: true
            onMenuRequested: (x, y) => root.interviewMenu.openFor(recentRow.persistentId, recentRow, x, y)
        }
    }
    Item {
        id: showMore
        objectName: "showMoreRow"
        visible: root.actions.recentHiddenCount > 0
        width: parent.width
        height: visible ? label.implicitHeight + 12 : 0
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: Texts.pick("Show more", "Показать ещё") + " (" + root.actions.recentHiddenCount + ")"
        Accessible.onPressAction: root.actions.showMoreRecent()
        Keys.onReturnPressed: root.actions.showMoreRecent()
        Keys.onEnterPressed: root.actions.showMoreRecent()
        Keys.onSpacePressed: root.actions.showMoreRecent()

        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            radius: 6
            color: moreHover.hovered ? Theme.quaternaryFill : "transparent"
            border.width: showMore.activeFocus ? 2 : 0
            border.color: Theme.appTeal
        }
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 4

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.down"
                pointSize: Theme.caption2.pixelSize
                font.weight: Font.DemiBold
                color: Theme.tertiary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.pick("Show more", "Показать ещё")
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.tertiary
            }
            Text {
                objectName: "showMoreCount"
                anchors.verticalCenter: parent.verticalCenter
                text: "(" + Number(root.actions.recentHiddenCount).toLocaleString(Qt.locale(Texts.language), "f", 0) + ")"
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.tertiary
                opacity: 0.7
            }
        }
        HoverHandler {
            id: moreHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: root.actions.showMoreRecent()
        }
    }
}
