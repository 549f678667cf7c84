// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Workspace
import VELQ.Home
import VELQ.Week

// The home screen, in one scrolling column at most 960 wide: the greeting, today's date, the
// workspace's chips and the daily briefing; the quick actions; today's strip; the notable
// insights; the place of the pipeline suggestions; Coming Up; Your Week.
Item {
    id: root

    required property HomeViewModel home
    // The workspace's navigation, for what the suggestions' steps open.
    property WorkspaceNavigation navigation: null
    property string menuInterview
    property bool menuInPerson: false
    property string menuInsight
    property string menuInsightInterview

    objectName: "homeContent"
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.pick("Home", "Главная")

    function openUpcomingMenu(key: string, inPerson: bool, at: Item) {
        root.menuInterview = key
        root.menuInPerson = inPerson
        upcomingMenu.popup(at, 24, 24)
    }
    function openInsightMenu(key: string, interviewId: string, at: Item) {
        root.menuInsight = key
        root.menuInsightInterview = interviewId
        insightMenu.popup(at, 24, 24)
    }

    Flickable {
        id: scroller
        objectName: "homeScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            width: Math.min(960, scroller.width - 96)
            x: (scroller.width - width) / 2

            // --- header: greeting and briefing, quick actions, today's strip ---------------
            Column {
                width: column.width
                spacing: 20

                Column {
                    width: parent.width
                    spacing: 14

                    Text {
                        objectName: "greeting"
                        width: parent.width
                        text: root.home.greeting
                        textFormat: Text.PlainText
                        font.family: Theme.largeTitle.family
                        font.pixelSize: Theme.largeTitle.pixelSize
                        font.bold: true
                        color: Theme.primary
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        objectName: "todayDate"
                        text: root.home.dateText
                        textFormat: Text.PlainText
                        font.family: Theme.title3.family
                        font.pixelSize: Theme.title3.pixelSize
                        font.weight: Font.Medium
                        color: Theme.secondary
                    }
                    Row {
                        objectName: "workspaceLine"
                        spacing: 8
                        Repeater {
                            model: [
                                { name: "organizationChip", text: root.home.organizationChip, icon: "building.2.fill", accent: Theme.appTeal },
                                { name: "rolesChip", text: root.home.rolesChip, icon: "briefcase.fill", accent: Theme.orange },
                                { name: "candidatesChip", text: root.home.candidatesChip, icon: "person.2.fill", accent: Theme.purple }
                            ]
                            delegate: Rectangle {
                                id: chip
                                required property var modelData
                                visible: chip.modelData.text.length > 0
                                width: chipRow.implicitWidth + 20
                                height: chipRow.implicitHeight + 12
                                radius: height / 2
                                color: Theme.quaternaryFill
                                border.width: 0.5
                                border.color: Qt.rgba(chip.modelData.accent.r, chip.modelData.accent.g, chip.modelData.accent.b, 0.2)
                                Accessible.role: Accessible.StaticText
                                Accessible.name: chip.modelData.text
                                Row {
                                    id: chipRow
                                    anchors.centerIn: parent
                                    spacing: 5
                                    SymbolImage {
                                        anchors.verticalCenter: parent.verticalCenter
                                        symbol: chip.modelData.icon
                                        pointSize: 10
                                        color: chip.modelData.accent
                                    }
                                    Text {
                                        objectName: chip.modelData.name
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: chip.modelData.text
                                        textFormat: Text.PlainText
                                        font.family: Theme.caption.family
                                        font.pixelSize: Theme.caption.pixelSize
                                        font.weight: Font.DemiBold
                                        color: Theme.secondary
                                    }
                                }
                            }
                        }
                    }

                    // The daily briefing: a click opens the review, whatever the hint says.
                    Item {
                        id: briefing
                        objectName: "briefingCard"
                        visible: root.home.briefingShown
                        width: parent.width
                        height: briefingRow.implicitHeight + 24
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: root.home.briefingTitle + ": " + root.home.briefingText
                        Accessible.onPressAction: root.home.openReview()
                        Keys.onSpacePressed: root.home.openReview()
                        Keys.onReturnPressed: root.home.openReview()

                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: briefingHover.hovered ? Theme.tertiaryFill : Theme.quaternaryFill
                            border.width: briefing.activeFocus ? 2 : 0.5
                            border.color: briefing.activeFocus ? Theme.appTeal : Theme.separator
                        }
                        Row {
                            id: briefingRow
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.margins: 12
                            spacing: 12

                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 28
                                height: 28
                                radius: 14
                                color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.16)
                                SymbolImage {
                                    anchors.centerIn: parent
                                    symbol: root.home.briefingIcon
                                    pointSize: 11
                                    color: Theme.appTeal
                                }
                            }
                            Column {
                                width: briefingRow.width - 28 - hint.width - 2 * briefingRow.spacing
                                spacing: 4
                                Text {
                                    objectName: "briefingTitle"
                                    text: root.home.briefingTitle
                                    textFormat: Text.PlainText
                                    font.family: Theme.caption.family
                                    font.pixelSize: Theme.caption.pixelSize
                                    font.weight: Font.DemiBold
                                    color: Theme.secondary
                                }
                                Text {
                                    objectName: "briefingRefreshing"
                                    visible: root.home.generatingBriefing
                                    text: Texts.pick("Refreshing priorities...", "Обновляем приоритеты...")
                                    textFormat: Text.PlainText
                                    font: Theme.caption2
                                    color: Theme.tertiary
                                }
                                Text {
                                    objectName: "briefingText"
                                    width: parent.width
                                    text: root.home.briefingText
                                    textFormat: Text.PlainText
                                    font: Theme.subheadline
                                    color: Theme.primary
                                    opacity: 0.92
                                    wrapMode: Text.Wrap
                                }
                            }
                            Row {
                                id: hint
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                Text {
                                    objectName: "briefingHint"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: root.home.hintTitle
                                    textFormat: Text.PlainText
                                    font.family: Theme.caption.family
                                    font.pixelSize: Theme.caption.pixelSize
                                    font.weight: Font.DemiBold
                                    color: Theme.appTeal
                                }
                                SymbolImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: "chevron.right"
                                    pointSize: 9
                                    color: Theme.appTeal
                                    opacity: 0.6
                                }
                            }
                        }
                        HoverHandler {
                            id: briefingHover
                            cursorShape: Qt.PointingHandCursor
                        }
                        TapHandler {
                            onTapped: root.home.openReview()
                        }
                    }
                }

                Flow {
                    objectName: "quickActions"
                    width: parent.width
                    spacing: 10
                    HomeActionButton {
                        objectName: "quickStartInterview"
                        title: root.home.primaryActionTitle
                        icon: root.home.primaryActionIcon
                        onActivated: root.home.startNewInterview()
                    }
                    HomeActionButton {
                        objectName: "quickNewRole"
                        title: Texts.pick("New Role", "Новая роль")
                        icon: "briefcase"
                        onActivated: root.home.newRole()
                    }
                    HomeActionButton {
                        objectName: "quickSendEmail"
                        title: Texts.pick("Send Email", "Отправить письмо")
                        icon: "envelope.fill"
                        onActivated: root.home.sendEmail()
                    }
                    HomeActionButton {
                        objectName: "quickAddCandidate"
                        title: Texts.pick("Add Candidate", "Добавить кандидата")
                        icon: "person.badge.plus"
                        onActivated: root.home.addCandidate()
                    }
                }

                Item {
                    objectName: "priorityStrip"
                    visible: root.home.priorityStripShown
                    width: parent.width
                    height: tiles.implicitHeight + 44

                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: Theme.quaternaryFill
                        border.width: 0.5
                        border.color: Theme.separator
                    }
                    Row {
                        id: tiles
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        readonly property real tileWidth: (width - 2) / 3

                        HomePriorityTile {
                            objectName: "tileToday"
                            width: tiles.tileWidth
                            count: root.home.todayCount
                            title: Texts.pick("Today", "Сегодня")
                        }
                        Rectangle {
                            width: 1
                            height: tiles.height - 36
                            anchors.verticalCenter: parent.verticalCenter
                            color: Theme.separator
                        }
                        HomePriorityTile {
                            objectName: "tileToReview"
                            width: tiles.tileWidth
                            count: root.home.newCount
                            title: Texts.pick("To Review", "На проверку")
                            actionable: true
                            onActivated: root.home.openReview()
                        }
                        Rectangle {
                            width: 1
                            height: tiles.height - 36
                            anchors.verticalCenter: parent.verticalCenter
                            color: Theme.separator
                        }
                        HomePriorityTile {
                            objectName: "tileFollowUps"
                            width: tiles.tileWidth
                            count: root.home.followUpCount
                            title: Texts.pick("Follow-ups", "Фоллоу-апы")
                        }
                    }
                }
            }

            Item { width: 1; height: 24 }

            // --- AI Insights ------------------------------------------------------------------
            Column {
                objectName: "insightsSection"
                visible: root.home.insights.count > 0
                width: column.width
                spacing: 14

                HomeSectionHeader {
                    icon: "brain.head.profile"
                    accent: Theme.teal
                    title: Texts.pick("AI Insights", "Инсайты ИИ")
                    count: root.home.insights.count
                }
                Column {
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: root.home.insights
                        delegate: HomeInsightCard {
                            width: column.width
                            onOpen: root.home.openInsight(interviewId)
                            onMenuRequested: function (at) { root.openInsightMenu(key, interviewId, at) }
                        }
                    }
                }
                Item { width: 1; height: 14 }
            }

            // The pipeline suggestions panel, while the pipeline has next steps; then 28 of space.
            // (Loaded by its file: Qt 6.4 refuses an inline component of a bound file here.)
            HomeSuggestions {
                id: suggestions
                home: root.home
                navigation: root.navigation
                onPanelChanged: suggestionsPlace.show()
            }
            Loader {
                id: suggestionsPlace
                objectName: "suggestionsPlace"
                width: column.width
                // Nothing, not even the room it took, once the panel has gone.
                height: suggestionsPlace.status === Loader.Ready ? suggestionsPlace.implicitHeight : 0

                function show() {
                    if (suggestions.panel)
                        setSource("qrc:/VELQ/Suggestions/SuggestionsPanel.qml", { panel: suggestions.panel })
                    else
                        source = ""
                }
                Component.onCompleted: show()
            }
            Item { width: 1; height: suggestions.panel ? 28 : 0 }

            Rectangle {
                width: column.width
                height: 1
                color: Theme.primary
                opacity: 0.08
            }
            Item { width: 1; height: 24 }

            // --- schedule: Coming Up, then Your Week ------------------------------------------
            Column {
                width: column.width
                spacing: 24

                Column {
                    objectName: "comingUpSection"
                    visible: root.home.upcomingCount > 0
                    width: parent.width
                    spacing: 14

                    HomeSectionHeader {
                        icon: "calendar.badge.clock"
                        accent: Theme.teal
                        title: Texts.pick("Coming Up", "Скоро")
                        count: root.home.upcomingCount
                    }
                    Column {
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: root.home.upcoming
                            delegate: HomeUpcomingRow {
                                width: column.width
                                onStart: root.home.startInterview(key)
                                onMenuRequested: function (at) { root.openUpcomingMenu(key, inPerson, at) }
                            }
                        }
                    }
                }

                // Why an action of Coming Up failed: in the section's place, also once the
                // section has gone with the interview it was about.
                Rectangle {
                    objectName: "homeErrorBanner"
                    visible: root.home.errorText.length > 0
                    width: parent.width
                    height: visible ? Math.max(homeError.implicitHeight, dismissHomeError.height) + 16 : 0
                    radius: 10
                    color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.12)

                    Text {
                        id: homeError
                        objectName: "homeError"
                        anchors.left: parent.left
                        anchors.right: dismissHomeError.left
                        anchors.margins: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.home.errorText
                        textFormat: Text.PlainText
                        font: Theme.subheadline
                        color: Theme.red
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                    RoundIconButton {
                        id: dismissHomeError
                        objectName: "dismissHomeError"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "xmark"
                        accessibleName: Texts.pick("Dismiss", "Закрыть")
                        onActivated: root.home.dismissError()
                    }
                }

                // Your Week: the week's activity, grouped by day.
                Column {
                    objectName: "yourWeekSection"
                    width: parent.width
                    spacing: 14

                    HomeSectionHeader {
                        icon: "clock.fill"
                        accent: Theme.purple
                        title: Texts.catalogue("Your Week")
                        count: root.home.week.count
                    }
                    WeekFeedView {
                        width: parent.width
                        height: implicitHeight
                        feed: root.home.week
                    }
                }
            }
        }
    }

    KitMenu {
        id: upcomingMenu
        objectName: "upcomingMenu"
        KitMenuItem {
            objectName: "menuStartInterview"
            text: Texts.pick("Start Interview", "Начать собеседование")
            onTriggered: root.home.startInterview(root.menuInterview)
        }
        KitMenuSeparator {}
        KitMenuItem {
            objectName: "menuRemoteMode"
            text: (root.menuInPerson ? "" : "✓ ") + Texts.pick("Use Remote Mode", "Использовать удалённый режим")
            onTriggered: root.home.setAudioMode(root.menuInterview, "system")
        }
        KitMenuItem {
            objectName: "menuInPersonMode"
            text: (root.menuInPerson ? "✓ " : "") + Texts.pick("Use In-Person Mode", "Использовать очный режим")
            onTriggered: root.home.setAudioMode(root.menuInterview, "microphone")
        }
        KitMenuSeparator {}
        KitMenuItem {
            objectName: "menuReschedule"
            text: Texts.pick("Reschedule", "Перенести")
            onTriggered: root.home.reschedule(root.menuInterview)
        }
        KitMenuItem {
            objectName: "menuCancelInterview"
            destructive: true
            text: Texts.pick("Cancel Interview", "Отменить собеседование")
            onTriggered: root.home.cancelInterview(root.menuInterview)
        }
    }
    KitMenu {
        id: insightMenu
        objectName: "insightMenu"
        KitMenuItem {
            objectName: "menuViewInterview"
            text: Texts.pick("View Interview", "Открыть собеседование")
            onTriggered: root.home.openInsight(root.menuInsightInterview)
        }
        KitMenuSeparator {}
        KitMenuItem {
            objectName: "menuCopyInsight"
            text: Texts.pick("Copy Insight", "Копировать инсайт")
            onTriggered: root.home.copyInsight(root.menuInsight)
        }
    }
}
