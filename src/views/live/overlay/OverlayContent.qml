// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Live

// What the floating panel shows: a compact bar (live mark, elapsed time, connection, stop,
// expand) or the expanded layout (toolbar, tabs, and the insights or the transcript). The
// panel is moved by dragging its background.
Item {
    id: root

    required property InterviewCoordinator coordinator
    // What the panel shows of the running interview, shared with the main window's live screens.
    required property LiveSessionViewModel session
    required property OverlayState overlayState
    // The panel is on screen: the elapsed time runs.
    property bool shown: true
    readonly property bool showsElapsed: root.shown && root.session.hasInterview

    objectName: "overlayContent"

    onShowsElapsedChanged: root.session.showElapsed(root, root.showsElapsed)
    Component.onCompleted: root.session.showElapsed(root, root.showsElapsed)

    DragHandler {
        target: null
        onActiveChanged: {
            if (active && root.Window.window)
                root.Window.window.startSystemMove()
        }
    }

    OverlayCompactBar {
        anchors.fill: parent
        visible: !root.overlayState.isExpanded
        session: root.session
        onExpandRequested: root.overlayState.isExpanded = true
    }

    ColumnLayout {
        objectName: "overlayExpanded"
        anchors.fill: parent
        visible: root.overlayState.isExpanded
        spacing: 0

        OverlayToolbar {
            Layout.fillWidth: true
            session: root.session
            onCollapseRequested: root.overlayState.isExpanded = false
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
            opacity: 0.3
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 4

            DetailTabBar {
                objectName: "overlayTabBar"
                selection: root.overlayState.selectedTab
                insightCount: root.session.insightCount
                horizontalPadding: 10
                verticalPadding: 5
                onSelected: tab => root.overlayState.selectedTab = tab
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            LiveInsightsSlot {
                objectName: "overlayInsightsLayer"
                anchors.fill: parent
                coordinator: root.coordinator
                session: root.session
                // The hidden layer is left out of the window: nothing in it draws or animates.
                opacity: root.overlayState.selectedTab === 0 ? 1 : 0
                visible: root.overlayState.selectedTab === 0
                enabled: root.overlayState.selectedTab === 0
            }
            TranscriptPanel {
                objectName: "overlayTranscriptLayer"
                anchors.fill: parent
                visible: root.session.hasInterview && root.overlayState.selectedTab === 1
                interview: root.session.interview
                coordinator: root.coordinator
                liveSegments: root.session.liveSegments
                view: root.session.transcriptView
                opacity: root.overlayState.selectedTab === 1 ? 1 : 0
                enabled: root.overlayState.selectedTab === 1
            }
        }
    }
}
