// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Workspace
import VELQ.Interviews

// The head of the interview list, scrolling with it: title with count and search, status
// chips, new interview and sort, the statistics, and the insight filter's banner.
Item {
    id: root

    // The list this belongs to; the list view sets it before the bindings first run.
    readonly property InterviewListModel listModel: root.ListView.view ? root.ListView.view.model as InterviewListModel : null
    readonly property real columnWidth: Math.min(960, root.width - 96)
    readonly property real columnX: (root.width - root.columnWidth) / 2

    width: root.ListView.view ? root.ListView.view.width : 0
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
                    onClicked: if (root.listModel.navigation) root.listModel.navigation.openSheet(WorkspaceNavigation.NewInterview)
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
                Keys.onReturnPressed: root.listModel.insightFilter = InterviewListModel.NoInsightFilter
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    onClicked: root.listModel.insightFilter = InterviewListModel.NoInsightFilter
                }
            }
        }
    }

    // The current order is marked with a checkmark after its title.
    KitMenu {
        id: sortMenu
        objectName: "sortMenu"
        Repeater {
            model: [
                { order: InterviewListModel.Newest, en: "Newest First", ru: "Сначала новые" },
                { order: InterviewListModel.Oldest, en: "Oldest First", ru: "Сначала старые" },
                { order: InterviewListModel.Name, en: "Name A–Z", ru: "Имя А-Я" }
            ]
            KitMenuItem {
                id: sortItem
                required property var modelData
                required property int index
                readonly property bool current: root.listModel.sortOrder === sortItem.modelData.order
                objectName: "sortItem" + sortItem.index
                text: Texts.pick(sortItem.modelData.en, sortItem.modelData.ru)
                Accessible.name: sortItem.text
                Accessible.checked: sortItem.current
                contentItem: Row {
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: sortItem.text
                        textFormat: Text.PlainText
                        font: sortItem.font
                        color: Theme.primary
                    }
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: sortItem.current
                        symbol: "checkmark"
                        pointSize: sortItem.font.pixelSize
                        color: Theme.primary
                    }
                }
                onTriggered: root.listModel.sortOrder = sortItem.modelData.order
            }
        }
    }
}
