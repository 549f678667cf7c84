// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ

// The workspace's interviews: title with count, search, status chips, new-interview button,
// sort menu and statistics; the insight filter's banner; the cards in date groups, five at a
// time, each with its context menu; the empty state. The list is virtualised.
Item {
    id: root

    required property DashboardViewModel dashboard
    readonly property real columnWidth: Math.min(960, root.width - 96)
    readonly property real columnX: (root.width - root.columnWidth) / 2
    property int menuRow: -1
    property bool menuArchived: false
    property string menuRecord

    objectName: "interviewListView"
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.pick("Interviews", "Собеседования")

    InterviewListScreen {
        id: screenModel
        dashboard: root.dashboard
    }
    readonly property InterviewListModel listModel: screenModel.list

    function open(recordId: string) {
        root.dashboard.navigateTo(DashboardViewModel.PastInterview, recordId)
    }
    function openMenu(row: int, recordId: string, archived: bool, item: Item) {
        root.menuRow = row
        root.menuRecord = recordId
        root.menuArchived = archived
        cardMenu.popup(item, 24, 24)
    }

    ListView {
        id: list
        objectName: "interviewList"
        anchors.fill: parent
        model: root.listModel
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        header: Item {
            width: list.width
            height: headerColumn.implicitHeight + 12 + 32
            Column {
                id: headerColumn
                x: root.columnX
                y: 12
                width: root.columnWidth
                spacing: 20

                // Title with count, and the search field.
                Item {
                    width: parent.width
                    height: Math.max(titleRow.implicitHeight, searchBox.implicitHeight)
                    Row {
                        id: titleRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            objectName: "detailTitle"
                            text: Texts.pick("Interviews", "Собеседования")
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.largeTitle.pixelSize
                            font.bold: true
                            color: Theme.primary
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: countText.implicitWidth + 18
                            height: countText.implicitHeight + 6
                            radius: height / 2
                            color: Qt.rgba(Theme.teal.r, Theme.teal.g, Theme.teal.b, 0.25)
                            Text {
                                id: countText
                                objectName: "filteredCount"
                                anchors.centerIn: parent
                                text: String(root.listModel.filteredCount)
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.callout.pixelSize
                                font.bold: true
                                color: Theme.primary
                            }
                        }
                    }
                    Rectangle {
                        id: searchBox
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(240, parent.width - titleRow.implicitWidth - 16)
                        implicitHeight: searchField.implicitHeight + 4
                        radius: height / 2
                        color: Theme.quaternaryFill
                        border.color: Theme.separator
                        border.width: searchField.activeFocus ? 1.0 : 0.5
                        Behavior on border.width { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                        SymbolImage {
                            id: searchIcon
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "magnifyingglass"
                            pointSize: Theme.subheadline.pixelSize
                            color: Theme.tertiary
                        }
                        TextField {
                            id: searchField
                            objectName: "searchField"
                            anchors.left: searchIcon.right
                            anchors.leftMargin: 6
                            anchors.right: clearSearch.visible ? clearSearch.left : parent.right
                            anchors.rightMargin: clearSearch.visible ? 6 : 12
                            anchors.verticalCenter: parent.verticalCenter
                            background: null
                            font: Theme.subheadline
                            color: Theme.primary
                            placeholderText: Texts.pick("Search interviews...", "Поиск по собеседованиям...")
                            placeholderTextColor: Theme.tertiary
                            text: root.listModel.searchText
                            onTextEdited: root.listModel.searchText = text
                            Accessible.name: placeholderText
                        }
                        SymbolImage {
                            id: clearSearch
                            objectName: "clearSearch"
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.listModel.searchText.length > 0
                            symbol: "xmark.circle.fill"
                            pointSize: Theme.caption.pixelSize
                            color: Theme.tertiary
                            Accessible.ignored: false
                            Accessible.role: Accessible.Button
                            Accessible.name: Texts.pick("Clear search", "Очистить поиск")
                            MouseArea {
                                anchors.fill: parent
                                anchors.margins: -4
                                onClicked: root.listModel.searchText = ""
                            }
                        }
                    }
                }

                // Status chips, new interview, sort.
                Item {
                    width: parent.width
                    height: chipRow.implicitHeight
                    Row {
                        id: chipRow
                        spacing: 8
                        Repeater {
                            model: [
                                { filter: InterviewListModel.AllStatuses, en: "All", ru: "Все", symbol: "" },
                                { filter: InterviewListModel.CompletedOnly, en: "Completed", ru: "Завершено", symbol: "checkmark.circle.fill" },
                                { filter: InterviewListModel.PendingOnly, en: "Pending", ru: "В ожидании", symbol: "clock.fill" }
                            ]
                            InterviewGlassButton {
                                required property var modelData
                                required property int index
                                objectName: "statusChip" + index
                                label: Texts.pick(modelData.en, modelData.ru)
                                symbol: modelData.symbol
                                selected: root.listModel.statusFilter === modelData.filter
                                onClicked: root.listModel.statusFilter = modelData.filter
                            }
                        }
                    }
                    Row {
                        anchors.right: parent.right
                        spacing: 8
                        InterviewGlassButton {
                            objectName: "newInterviewButton"
                            label: Texts.pick("New Interview", "Новое собеседование")
                            symbol: "mic.fill"
                            onClicked: root.dashboard.showNewInterview = true
                        }
                        InterviewGlassButton {
                            id: sortButton
                            objectName: "sortButton"
                            symbol: "arrow.up.arrow.down"
                            accessibleName: Texts.pick("Sort", "Сортировка")
                            onClicked: sortMenu.popup(sortButton, 0, sortButton.height + 4)
                        }
                    }
                }

                InterviewStatisticsBox {
                    objectName: "statisticsBox"
                    width: parent.width
                    list: root.listModel
                }

                // The insight filter's banner.
                Rectangle {
                    objectName: "filterBanner"
                    visible: root.listModel.insightFilter !== InterviewListModel.NoInsightFilter
                    width: parent.width
                    height: visible ? bannerRow.implicitHeight + 20 : 0
                    radius: 10
                    color: Theme.quaternaryFill
                    Row {
                        id: bannerRow
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "line.3.horizontal.decrease.circle.fill"
                            pointSize: Theme.caption.pixelSize
                            color: Theme.secondary
                        }
                        Text {
                            objectName: "bannerCount"
                            text: Texts.pick("Showing %1 of %2", "Показано %1 из %2")
                                  .arg(root.listModel.filteredCount).arg(root.listModel.totalCount)
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Theme.secondary
                        }
                        Text {
                            text: "·"
                            font: Theme.caption
                            color: Theme.tertiary
                        }
                        Text {
                            objectName: "bannerLabel"
                            text: root.listModel.insightFilterLabel
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.caption.pixelSize
                            font.weight: Font.Medium
                            color: Theme.primary
                        }
                    }
                    SymbolImage {
                        objectName: "clearFilterButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "xmark.circle.fill"
                        pointSize: Theme.caption.pixelSize
                        color: Theme.tertiary
                        activeFocusOnTab: true
                        Accessible.ignored: false
                        Accessible.role: Accessible.Button
                        Accessible.name: Texts.pick("Clear filter", "Сбросить фильтр")
                        Keys.onSpacePressed: root.listModel.insightFilter = InterviewListModel.NoInsightFilter
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -4
                            onClicked: root.listModel.insightFilter = InterviewListModel.NoInsightFilter
                        }
                    }
                }
            }
        }

        delegate: Item {
            id: row

            required property int index
            required property int kind
            required property int group
            required property string groupTitle
            required property int groupSize
            required property int remaining
            required property int moreCount
            required property string recordId
            required property string candidate
            required property string title
            required property string jobTitle
            required property string status
            required property string statusName
            required property string fit
            required property string fitName
            required property string summary
            required property date scheduledAt
            required property int segmentCount
            required property int insightCount
            required property real duration
            required property date createdAt
            required property bool archived

            width: list.width
            height: row.kind === InterviewListModel.GroupHeader ? groupHeader.height + (row.index > 0 ? 26 : 0) + 10
                  : row.kind === InterviewListModel.Card ? card.implicitHeight + 6
                  : moreButton.height + 4
            activeFocusOnTab: row.kind !== InterviewListModel.GroupHeader
            Accessible.role: row.kind === InterviewListModel.Card ? Accessible.ListItem
                           : row.kind === InterviewListModel.ShowMore ? Accessible.Button : Accessible.Heading
            Accessible.name: row.kind === InterviewListModel.Card ? row.candidate + ", " + row.statusName
                           : row.kind === InterviewListModel.ShowMore ? moreText.text : row.groupTitle
            Keys.onReturnPressed: row.activate()
            Keys.onSpacePressed: row.activate()
            Keys.onDeletePressed: if (row.kind === InterviewListModel.Card) root.listModel.requestDeleteAt(row.index)
            Keys.onMenuPressed: if (row.kind === InterviewListModel.Card) root.openMenu(row.index, row.recordId, row.archived, card)

            function activate() {
                if (row.kind === InterviewListModel.Card)
                    root.open(row.recordId)
                else if (row.kind === InterviewListModel.ShowMore)
                    root.listModel.showMore(row.group)
            }

            Row {
                id: groupHeader
                visible: row.kind === InterviewListModel.GroupHeader
                x: root.columnX
                y: row.index > 0 ? 26 : 0
                spacing: 7
                readonly property color tint: row.group === InterviewListModel.Today ? Theme.orange
                                            : row.group === InterviewListModel.ThisWeek ? Theme.teal : Theme.purple
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: row.group === InterviewListModel.Today ? "sun.max.fill"
                          : row.group === InterviewListModel.ThisWeek ? "calendar" : "clock.fill"
                    pointSize: Theme.body.pixelSize
                    color: groupHeader.tint
                }
                Text {
                    objectName: "groupTitle" + row.group
                    text: row.groupTitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title3.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: groupCount.implicitWidth + 14
                    height: groupCount.implicitHeight + 4
                    radius: height / 2
                    color: Theme.quaternaryFill
                    Text {
                        id: groupCount
                        anchors.centerIn: parent
                        text: String(row.groupSize)
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: Theme.secondary
                    }
                }
            }

            InterviewCard {
                id: card
                objectName: "card" + row.index
                visible: row.kind === InterviewListModel.Card
                x: root.columnX
                width: root.columnWidth
                candidate: row.candidate
                title: row.title
                jobTitle: row.jobTitle
                status: row.status
                statusName: row.statusName
                fit: row.fit
                fitName: row.fitName
                summary: row.summary
                scheduledAt: row.scheduledAt
                segmentCount: row.segmentCount
                insightCount: row.insightCount
                duration: row.duration
                createdAt: row.createdAt
                hovered: cardMouse.containsMouse
                border.color: row.activeFocus ? Theme.appTeal : Theme.separator
                MouseArea {
                    id: cardMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: (mouse) => {
                        if (mouse.button === Qt.RightButton)
                            root.openMenu(row.index, row.recordId, row.archived, card)
                        else
                            root.open(row.recordId)
                    }
                }
            }

            Rectangle {
                id: moreButton
                objectName: "showMore" + row.group
                visible: row.kind === InterviewListModel.ShowMore
                x: root.columnX
                y: 4
                width: root.columnWidth
                height: moreRow.implicitHeight + 20
                radius: 10
                color: Theme.quaternaryFill
                border.color: row.activeFocus ? Theme.appTeal : Theme.separator
                border.width: 0.5
                Row {
                    id: moreRow
                    anchors.centerIn: parent
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "chevron.down"
                        pointSize: Theme.caption.pixelSize
                        color: Theme.secondary
                    }
                    Text {
                        id: moreText
                        text: Texts.pick("Show %1 more", "Показать ещё %1").arg(row.moreCount)
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: Theme.secondary
                    }
                    Text {
                        text: Texts.pick("(%1 remaining)", "(осталось %1)").arg(row.remaining)
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: Theme.tertiary
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.listModel.showMore(row.group)
                }
            }
        }

        footer: Item {
            width: list.width
            height: root.listModel.filteredCount === 0 ? emptyState.implicitHeight + 64 + 48 : 48
            Column {
                id: emptyState
                objectName: "emptyState"
                visible: root.listModel.filteredCount === 0
                x: root.columnX
                y: 32
                width: root.columnWidth
                spacing: 12
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: waveIcon.implicitWidth + 36
                    height: width
                    radius: width / 2
                    color: Theme.glassFill
                    border.color: Theme.glassBorder
                    border.width: 0.5
                    SymbolImage {
                        id: waveIcon
                        anchors.centerIn: parent
                        symbol: "waveform"
                        pointSize: Theme.largeTitle.pixelSize
                        color: Theme.secondary
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Texts.pick("No conversations yet", "Пока нет бесед")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.body.pixelSize
                    font.weight: Font.Medium
                    color: Theme.primary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Texts.pick("Your first interview will appear here.", "Ваше первое собеседование появится здесь.")
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.secondary
                }
            }
        }
    }

    Menu {
        id: sortMenu
        objectName: "sortMenu"
        Repeater {
            model: [
                { order: InterviewListModel.Newest, en: "Newest First", ru: "Сначала новые" },
                { order: InterviewListModel.Oldest, en: "Oldest First", ru: "Сначала старые" },
                { order: InterviewListModel.Name, en: "Name A–Z", ru: "Имя А-Я" }
            ]
            MenuItem {
                required property var modelData
                required property int index
                objectName: "sortItem" + index
                text: Texts.pick(modelData.en, modelData.ru)
                checkable: true
                checked: root.listModel.sortOrder === modelData.order
                onTriggered: root.listModel.sortOrder = modelData.order
            }
        }
    }

    Menu {
        id: cardMenu
        objectName: "cardMenu"
        MenuItem {
            objectName: "menuViewDetails"
            text: Texts.pick("View Details", "Открыть детали")
            onTriggered: root.open(root.menuRecord)
        }
        MenuItem {
            objectName: "menuArchive"
            text: root.menuArchived ? Texts.pick("Unarchive", "Разархивировать") : Texts.pick("Archive", "Архивировать")
            onTriggered: root.menuArchived ? root.listModel.unarchiveAt(root.menuRow) : root.listModel.archiveAt(root.menuRow)
        }
        MenuSeparator {}
        MenuItem {
            objectName: "menuDelete"
            text: Texts.pick("Delete Interview", "Удалить собеседование")
            palette.text: Theme.red
            onTriggered: root.listModel.requestDeleteAt(root.menuRow)
        }
    }

    InterviewDeleteDialog {
        list: root.listModel
    }
}
