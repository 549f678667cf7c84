// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Live
import VELQ.PastInterview

// The screen of one stored interview: its header with the status pill and shortcuts, the
// tab row with the count badge, and the three tabs (analysis, transcript, debrief), all
// kept alive so that each keeps its state while another is shown.
FocusScope {
    id: root

    required property PastInterviewDetailModel model
    readonly property int tab: root.model.selectedTab
    readonly property color statusColor: {
        switch (root.model.statusKey) {
        case "inProgress": return Theme.green
        case "completed": return Theme.teal
        case "noShow": return Theme.red
        case "cancelled": return Qt.alpha(Theme.red, 0.7)
        }
        return Theme.orange
    }
    readonly property color statusSecondColor: root.model.statusKey === "cancelled" ? Qt.alpha(Theme.red, 0.55)
                                                                                    : Qt.alpha(root.statusColor, 0.75)

    objectName: "pastInterviewDetail"
    implicitWidth: 900
    implicitHeight: 780
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.Pane
    Accessible.name: root.model.title

    Component.onCompleted: root.model.appeared()
    onVisibleChanged: if (root.visible) root.model.appeared()

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    Item {
        id: header
        objectName: "detailHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        y: 20
        height: Math.max(facts.implicitHeight, side.implicitHeight) + 16

        Column {
            id: facts
            anchors.left: parent.left
            anchors.right: side.left
            anchors.rightMargin: 20
            spacing: 8

            Text {
                objectName: "interviewTitle"
                width: parent.width
                text: root.model.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.largeTitle.pixelSize
                font.bold: true
                color: Theme.primary
            }
            Text {
                objectName: "candidateLine"
                visible: root.model.candidateName.length > 0
                width: parent.width
                text: root.model.candidateName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.title3.pixelSize
                color: Theme.primary
            }
            Row {
                objectName: "roleLine"
                visible: root.model.hasRole
                spacing: 6
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "briefcase.fill"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.secondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.roleTitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
                Text {
                    objectName: "departmentSeparator"
                    visible: root.model.department.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: "·"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.tertiary
                }
                Text {
                    objectName: "department"
                    visible: root.model.department.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.department
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
            }
            Flow {
                width: parent.width
                spacing: 16
                Repeater {
                    model: [
                        { name: "dateFact", symbol: "calendar", text: root.model.dateText },
                        { name: "durationFact", symbol: "clock", text: root.model.durationText },
                        { name: "segmentsFact", symbol: "text.bubble", text: root.model.segmentsText }
                    ]
                    delegate: Row {
                        id: fact
                        required property var modelData
                        objectName: fact.modelData.name
                        visible: fact.modelData.text.length > 0
                        spacing: 5
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: fact.modelData.symbol
                            pointSize: Theme.body.pixelSize
                            color: Theme.secondary
                        }
                        Text {
                            objectName: fact.modelData.name + "Text"
                            anchors.verticalCenter: parent.verticalCenter
                            text: fact.modelData.text
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.body.pixelSize
                            color: Theme.secondary
                        }
                    }
                }
            }
        }

        Column {
            id: side
            anchors.right: parent.right
            spacing: 10

            Rectangle {
                objectName: "statusPill"
                anchors.right: parent.right
                width: pillRow.implicitWidth + 24
                height: pillRow.implicitHeight + 12
                radius: height / 2
                color: Qt.alpha(root.statusColor, 0.08)
                border.width: Motion.reduceTransparency ? 0 : 1
                border.color: Theme.glassBorder
                Accessible.role: Accessible.StaticText
                Accessible.name: root.model.statusName

                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 5
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: root.statusColor }
                            GradientStop { position: 1; color: root.statusSecondColor }
                        }
                    }
                    Text {
                        objectName: "statusName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.model.statusName
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: Qt.alpha(root.statusColor, 0.9)
                    }
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 6
                Row {
                    objectName: "shortcuts"
                    visible: root.model.showsShortcuts
                    spacing: 6
                    DetailShortcutButton {
                        objectName: "reportButton"
                        title: Texts.pick("Report", "Отчёт")
                        symbol: "doc.text.fill"
                        tint: Theme.teal
                        onActivated: root.model.openReport()
                    }
                    DetailShortcutButton {
                        objectName: "prepGuideButton"
                        visible: root.model.canOpenPrepGuide
                        title: Texts.pick("Prep Guide", "Подготовка к интервью")
                        symbol: "list.bullet.clipboard"
                        tint: Theme.purple
                        onActivated: root.model.openPrepGuide()
                    }
                    DetailShortcutButton {
                        objectName: "followUpEmailButton"
                        title: Texts.pick("Follow-up Email", "Письмо кандидату")
                        symbol: "envelope.fill"
                        tint: Theme.appTeal
                        onActivated: root.model.writeFollowUpEmail()
                    }
                }
                DetailShortcutButton {
                    objectName: "exportButton"
                    title: Texts.pick("Export Interview", "Экспорт собеседования")
                    symbol: "square.and.arrow.up"
                    tint: Theme.blue
                    onActivated: root.model.exportInterview()
                }
            }
        }
    }

    Item {
        id: tabRow
        objectName: "tabRow"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 10
        height: Math.max(tabTitle.implicitHeight, tabBar.implicitHeight) + 6

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                id: tabTitle
                objectName: "tabTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.tabTitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.title3.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
            }
            AnalysisCountCapsule {
                objectName: "countBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.badgeText.length > 0
                count: Number(root.model.badgeText)
            }
        }
        Row {
            id: tabBar
            objectName: "tabBar"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Accessible.role: Accessible.PageTabList
            Repeater {
                model: [
                    { tab: PastInterviewDetailModel.Insights, name: "tab:insights", symbol: "sparkles", title: Texts.catalogue("Insights") },
                    { tab: PastInterviewDetailModel.Transcript, name: "tab:transcript", symbol: "text.alignleft", title: Texts.catalogue("Transcript") },
                    { tab: PastInterviewDetailModel.Debrief, name: "tab:debrief", symbol: "text.bubble", title: Texts.catalogue("Ask") }
                ]
                delegate: DetailTabButton {
                    id: tabButton
                    required property var modelData
                    objectName: tabButton.modelData.name
                    title: tabButton.modelData.title
                    symbol: tabButton.modelData.symbol
                    selected: root.tab === tabButton.modelData.tab
                    onActivated: root.model.selectedTab = tabButton.modelData.tab
                }
            }
        }
    }

    Item {
        id: tabs
        anchors.top: tabRow.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right

        // Hidden tabs stay made: each keeps its scroll position, search and question.
        Item {
            objectName: "insightsTab"
            anchors.fill: parent
            visible: root.tab === PastInterviewDetailModel.Insights

            PostInterviewAnalysis {
                anchors.fill: parent
                visible: !root.model.analysis.isEmpty
                model: root.model.analysis
            }
            Column {
                objectName: "insightsEmpty"
                anchors.centerIn: parent
                width: Math.min(380, parent.width - 48)
                visible: root.model.analysis.isEmpty
                spacing: 20

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 72
                    height: 72
                    radius: 36
                    color: Motion.reduceTransparency ? "transparent" : Theme.glassFill
                    border.width: Motion.reduceTransparency ? 0 : 1
                    border.color: Theme.glassBorder
                    SymbolImage {
                        anchors.centerIn: parent
                        symbol: "brain"
                        pointSize: 36
                        color: Theme.purple
                    }
                }
                Column {
                    width: parent.width
                    spacing: 8
                    Text {
                        width: parent.width
                        text: Texts.pick("No insights yet", "Инсайтов пока нет")
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.title2.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                    }
                    Text {
                        width: parent.width
                        text: Texts.pick("Insights appear as the conversation unfolds during a live session.",
                                         "Инсайты появляются по ходу разговора во время живой сессии.")
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.body.pixelSize
                        color: Theme.secondary
                    }
                    Text {
                        objectName: "emptyDamagedNotice"
                        width: parent.width
                        visible: text.length > 0
                        topPadding: 8
                        text: root.model.analysis.damagedNotice
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.subheadline.pixelSize
                        color: Theme.orange
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                }
            }
        }
        TranscriptPanel {
            objectName: "transcriptTab"
            anchors.fill: parent
            visible: root.tab === PastInterviewDetailModel.Transcript
            interview: root.model.interview
            coordinator: root.model.coordinator
            view: root.model.transcriptView
        }
        DebriefTab {
            objectName: "debriefTab"
            anchors.fill: parent
            visible: root.tab === PastInterviewDetailModel.Debrief
            model: root.model.debrief
        }
    }

    Popup {
        id: reportPopup
        objectName: "reportPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        // The sheet closes itself (Escape or its close button).
        closePolicy: Popup.NoAutoClose
        visible: root.model.showReport
        onAboutToShow: reportLoader.setSource("CandidateReportSheet.qml", { model: root.model.report })
        onClosed: {
            reportLoader.source = ""
            root.model.closeReport()
        }
        Loader {
            id: reportLoader
            focus: true
        }
    }
    Popup {
        id: prepPopup
        objectName: "prepGuidePopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        visible: root.model.showPrepGuide
        onAboutToShow: prepLoader.setSource("PrepGuideSheet.qml", { model: root.model.prepGuide })
        onClosed: {
            prepLoader.source = ""
            root.model.closePrepGuide()
        }
        Loader {
            id: prepLoader
            focus: true
        }
    }
}
