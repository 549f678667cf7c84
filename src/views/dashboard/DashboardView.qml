// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Workspace
import VELQ.Sidebar
import VELQ.NewInterview
import VELQ.Dashboard

// The signed-in user's workspace: the sidebar on the left, the selected screen on the
// right with its toolbar, and the workspace's keyboard shortcuts.
Item {
    id: root

    required property DashboardViewModel model
    readonly property string detailSource: root.model.detailSource
    // A sheet, dialog or alert of the workspace is open over it. The workspace beneath is
    // then disabled: a modal popup stops the items under it, but not their tap handlers,
    // which would still answer a click given to the sheet above them.
    readonly property bool covered: newInterviewPopup.visible || palettePopup.visible || sheetHost.visible
                                    || deleteDialog.visible || startAlert.visible

    objectName: "dashboardView"
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.pick("Workspace", "Рабочее пространство")

    function showDetail() {
        // The workspace's first screen is made a part per frame, so that the window shows the
        // workspace at once and that screen a few frames later; every screen asked for after
        // it (even before it is done) is made at once, in its place.
        if (!firstScreenLoader.asked && root.detailSource.length > 0) {
            firstScreenLoader.asked = true
            firstScreenLoader.setSource(root.model.detailUrl, root.model.detailProperties)
            return
        }
        firstScreenLoader.asked = true
        firstScreenLoader.source = ""
        if (root.detailSource.length === 0)
            detailLoader.source = ""
        else
            detailLoader.setSource(root.model.detailUrl, root.model.detailProperties)
    }
    onDetailSourceChanged: root.showDetail()
    // The first value of detailSource has usually been announced by now: the first screen is
    // then on its way, and asking for it again would make it anew, at once.
    Component.onCompleted: if (!firstScreenLoader.asked) root.showDetail()

    SplitView {
        objectName: "workspaceSplit"
        anchors.fill: parent
        orientation: Qt.Horizontal
        enabled: !root.covered

        Rectangle {
            objectName: "sidebarColumn"
            SplitView.minimumWidth: 220
            // The width it had when the app last closed.
            SplitView.preferredWidth: WindowPlacement.sidebarWidth > 0 ? WindowPlacement.sidebarWidth : 260
            color: Theme.quaternaryFill
            onWidthChanged: if (width > 0) WindowPlacement.sidebarWidth = width

            DashboardSidebar {
                anchors.fill: parent
                sidebar: root.model.sidebar
            }
        }

        Item {
            objectName: "detailColumn"
            SplitView.fillWidth: true

            Item {
                id: toolbar
                objectName: "dashboardToolbar"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 10
                height: 32
                z: 1

                PillButton {
                    objectName: "backButton"
                    visible: root.model.canGoBack
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "chevron.left"
                    title: root.model.backTitle
                    onActivated: root.model.back()
                }
                PillButton {
                    objectName: "newInterviewButton"
                    anchors.right: searchButton.visible ? searchButton.left : parent.right
                    anchors.rightMargin: searchButton.visible ? 8 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "plus"
                    title: Texts.pick("New Interview", "Новое собеседование")
                    onActivated: root.model.showNewInterview = true
                }
                PillButton {
                    id: searchButton
                    objectName: "transcriptSearchButton"
                    visible: root.model.transcriptSearchAvailable
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "magnifyingglass"
                    title: Texts.catalogue("Search Transcript")
                    onActivated: root.model.toggleTranscriptSearch()
                }
            }

            Loader {
                id: firstScreenLoader

                property bool asked: false

                objectName: "firstScreenLoader"
                anchors.fill: parent
                anchors.topMargin: toolbar.height + 10
                asynchronous: true
                // Its parts stand in the window as they are made: shown once it is whole.
                visible: firstScreenLoader.status === Loader.Ready
            }
            Loader {
                id: detailLoader
                objectName: "detailLoader"
                anchors.fill: parent
                anchors.topMargin: toolbar.height + 10
            }
        }
    }

    // The new-interview sheet, over the whole window while it is open. It closes itself
    // (Escape, its close button, a started interview) or on a click beside it.
    DashboardSheetPopup {
        id: newInterviewPopup
        objectName: "newInterviewPopup"
        visible: root.model.showNewInterview
        onAboutToShow: sheetLoader.setSource("qrc:/VELQ/NewInterview/NewInterviewSheet.qml", { viewModel: root.model.newInterview })
        onClosed: {
            sheetLoader.source = ""
            root.model.showNewInterview = false
        }

        Loader {
            id: sheetLoader
            focus: true
            height: newInterviewPopup.sheetHeight
        }
        Connections {
            target: sheetLoader.item
            ignoreUnknownSignals: true
            function onCloseRequested() { root.model.showNewInterview = false }
        }
    }

    // The command palette (Ctrl+K), made afresh each time it opens.
    DashboardSheetPopup {
        id: palettePopup
        objectName: "commandPalettePopup"
        visible: root.model.showCommandPalette
        onAboutToShow: paletteLoader.setSource("CommandPaletteSheet.qml", { commands: root.model.palette })
        onClosed: {
            paletteLoader.source = ""
            root.model.showCommandPalette = false
        }

        Loader {
            id: paletteLoader
            focus: true
            height: palettePopup.sheetHeight
        }
        Connections {
            target: paletteLoader.item
            ignoreUnknownSignals: true
            function onCloseRequested() { root.model.showCommandPalette = false }
        }
    }
    DashboardSheetHost {
        id: sheetHost
        sheets: root.model.sheets
    }
    DeleteConfirmationDialog {
        id: deleteDialog
        confirmations: root.model.confirmations
    }
    ScheduledStartAlert {
        id: startAlert
        start: root.model.scheduledStart
    }

    // The workspace's shortcuts (Ctrl in place of the Command key).
    Shortcut {
        sequence: "Ctrl+1"
        onActivated: root.model.jumpTo(DashboardViewModel.Home)
    }
    Shortcut {
        sequence: "Ctrl+2"
        onActivated: root.model.jumpTo(DashboardViewModel.Review)
    }
    Shortcut {
        sequence: "Ctrl+3"
        onActivated: root.model.jumpTo(DashboardViewModel.AllCandidates)
    }
    Shortcut {
        sequence: "Ctrl+4"
        onActivated: root.model.jumpTo(DashboardViewModel.AllInterviews)
    }
    Shortcut {
        sequence: "Ctrl+N"
        onActivated: root.model.showNewInterview = true
    }
    Shortcut {
        sequence: "Ctrl+K"
        onActivated: root.model.showCommandPalette = true
    }
    Shortcut {
        sequence: "Ctrl+["
        enabled: root.model.canGoBack
        onActivated: root.model.back()
    }
    Shortcut {
        sequence: "Ctrl+F"
        enabled: root.model.transcriptSearchAvailable
        onActivated: root.model.toggleTranscriptSearch()
    }
}
