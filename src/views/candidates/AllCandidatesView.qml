// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Workspace
import VELQ.Candidates

// The workspace's candidates: the title with the count and the compare button, the
// plain-language search with its spinner and clear button, the status chips and the sort
// menu, the search's error; below them the candidate cards (each with its context menu and
// comparison mark) or, after a search, its results. Both lists are virtualised.
Item {
    id: root

    required property WorkspaceNavigation navigation
    readonly property real columnWidth: Math.max(0, Math.min(960, root.width - 96))
    readonly property real columnX: (root.width - root.columnWidth) / 2
    readonly property CandidateListModel listModel: screen.list
    readonly property SearchResultListModel resultModel: screen.results
    // The row the context menu is open for.
    property string menuRecord
    property bool menuSelected: false
    property var menuTargets: []

    objectName: "allCandidatesView"
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.pick("Candidates", "Кандидаты")

    AllCandidatesScreen {
        id: screen
        objectName: "allCandidatesScreen"
        navigation: root.navigation
    }

    function openMenu(recordId: string, selected: bool, item: Item, x: real, y: real) {
        root.menuRecord = recordId
        root.menuSelected = selected
        root.menuTargets = screen.moveTargets(recordId)
        while (moveMenu.count > 0)
            moveMenu.takeItem(0).destroy()
        for (let i = 0; i < root.menuTargets.length; ++i) {
            moveMenu.addItem(moveEntry.createObject(moveMenu.contentItem, {
                objectName: "menuMove" + i,
                text: root.menuTargets[i].title,
                postingId: root.menuTargets[i].id
            }))
        }
        if (root.menuTargets.length > 0 && !root.moveShown) {
            rowMenu.insertMenu(4, moveMenu)
            root.moveShown = true
        } else if (root.menuTargets.length === 0 && root.moveShown) {
            rowMenu.takeMenu(4)
            root.moveShown = false
        }
        rowMenu.popup(item, x, y)
    }
    // Whether the "Move to Role" submenu is in the row's menu (only when a role qualifies).
    property bool moveShown: true

    // --- header -------------------------------------------------------------------------------
    Column {
        id: header
        x: root.columnX
        y: 12
        width: root.columnWidth
        spacing: 24

        Column {
            width: parent.width
            spacing: 6
            Item {
                width: parent.width
                height: Math.max(titleRow.implicitHeight, compareButton.implicitHeight)
                Row {
                    id: titleRow
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Text {
                        objectName: "detailTitle"
                        text: Texts.pick("Candidates", "Кандидаты")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.largeTitle.pixelSize
                        font.bold: true
                        color: Theme.primary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: countText.implicitWidth + 18
                        height: countText.implicitHeight + 6
                        radius: height / 2
                        color: Qt.rgba(Theme.teal.r, Theme.teal.g, Theme.teal.b, 0.25)
                        Text {
                            id: countText
                            objectName: "candidateCount"
                            anchors.centerIn: parent
                            text: String(root.listModel.totalCount)
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.callout.pixelSize
                            font.bold: true
                            color: Theme.primary
                            Accessible.name: Texts.pick("%1 candidates", "Кандидатов: %1").arg(text)
                        }
                    }
                }
                CandidateGlassButton {
                    id: compareButton
                    objectName: "compareButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.listModel.selectionCount >= 2
                    symbol: "rectangle.split.2x1"
                    label: Texts.pick("Compare (", "Сравнить (") + root.listModel.selectionCount + ")"
                    verticalPadding: 8
                    onClicked: screen.compare()
                }
            }
            Text {
                text: Texts.pick("Search people, conversations, and skills", "Ищите людей, беседы и навыки")
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.secondary
            }
        }

        // The search bar.
        Rectangle {
            id: searchBar
            width: parent.width
            height: searchRow.implicitHeight + 20
            radius: height / 2
            color: Motion.reduceTransparency ? Theme.quaternaryFill : Theme.glassFill
            border.color: searchField.activeFocus ? Theme.appTeal : Theme.glassBorder
            border.width: searchField.activeFocus ? 1.5 : 0.5
            Row {
                id: searchRow
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                SymbolImage {
                    id: searchIcon
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "magnifyingglass"
                    pointSize: Theme.body.pixelSize
                    color: Theme.secondary
                }
                TextField {
                    id: searchField
                    objectName: "searchField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: searchRow.width - searchIcon.width - searchRow.spacing
                           - (spinner.visible ? spinner.width + searchRow.spacing : 0)
                           - (clearButton.visible ? clearButton.width + searchRow.spacing : 0)
                    background: null
                    padding: 0
                    font: Theme.body
                    color: Theme.primary
                    placeholderText: Texts.pick("Ask anything — e.g. ‘knows React and has 5+ years experience’",
                                                "Спросите что угодно — например: «знает React и имеет 5+ лет опыта»")
                    placeholderTextColor: Theme.tertiary
                    text: screen.searchQuery
                    onTextEdited: screen.searchQuery = text
                    onAccepted: screen.submitSearch()
                    Accessible.name: Texts.pick("Search candidates", "Поиск кандидатов")
                    Accessible.description: placeholderText
                }
                Spinner {
                    id: spinner
                    objectName: "searchSpinner"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: screen.searching
                    running: screen.searching
                    width: 18
                    height: 18
                    Accessible.name: Texts.pick("Searching", "Идёт поиск")
                }
                SymbolImage {
                    id: clearButton
                    objectName: "clearSearch"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: screen.searchQuery.length > 0
                    symbol: "xmark.circle.fill"
                    pointSize: Theme.body.pixelSize
                    color: clearButton.activeFocus ? Theme.appTeal : Theme.secondary
                    activeFocusOnTab: true
                    Accessible.ignored: false
                    Accessible.role: Accessible.Button
                    Accessible.name: Texts.pick("Clear search", "Очистить поиск")
                    Accessible.onPressAction: screen.clearSearch()
                    Keys.onSpacePressed: screen.clearSearch()
                    Keys.onReturnPressed: screen.clearSearch()
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        onClicked: screen.clearSearch()
                    }
                }
            }
        }

        // Status chips and the sort menu.
        Item {
            width: parent.width
            height: Math.max(chipRow.implicitHeight, sortButton.implicitHeight)
            Row {
                id: chipRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Repeater {
                    model: [CandidateListModel.AllStatuses, CandidateListModel.NewOnly, CandidateListModel.ScreeningOnly,
                            CandidateListModel.InterviewedOnly, CandidateListModel.OfferedOnly]
                    CandidateGlassButton {
                        required property int modelData
                        required property int index
                        objectName: "statusChip" + index
                        // The catalogue's titles, read again when the language changes.
                        label: Texts.language.length >= 0 ? root.listModel.chipTitle(modelData) : ""
                        selected: root.listModel.statusChip === modelData
                        onClicked: root.listModel.statusChip = modelData
                    }
                }
            }
            CandidateGlassButton {
                id: sortButton
                objectName: "sortButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: "arrow.up.arrow.down"
                accessibleName: Texts.pick("Sort", "Сортировка")
                onClicked: sortMenu.popup(sortButton, 0, sortButton.height + 4)
                Keys.onMenuPressed: sortMenu.popup(sortButton, 0, sortButton.height + 4)
            }
        }

        // The search's failure.
        Rectangle {
            objectName: "searchErrorBanner"
            visible: screen.searchError.length > 0
            width: parent.width
            height: visible ? errorRow.implicitHeight + 20 : 0
            radius: 10
            color: Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, 0.10)
            Accessible.role: Accessible.AlertMessage
            Accessible.name: screen.searchError
            Row {
                id: errorRow
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "exclamationmark.triangle.fill"
                    pointSize: Theme.body.pixelSize
                    color: Theme.orange
                }
                Text {
                    objectName: "searchErrorText"
                    width: parent.width - 30
                    anchors.verticalCenter: parent.verticalCenter
                    text: screen.searchError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.body
                    color: Theme.primary
                }
            }
        }
    }

    // --- the candidate list -------------------------------------------------------------------
    ListView {
        id: candidateList
        objectName: "candidateList"
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        width: root.width
        visible: !screen.showingResults
        model: root.listModel
        clip: true
        spacing: 8
        bottomMargin: 48
        reuseItems: false
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: Item {
            id: row

            required property int index
            required property string recordId
            required property var card
            required property bool selected

            objectName: "candidateRow" + row.index
            width: candidateList.width
            height: cardView.implicitHeight
            activeFocusOnTab: true
            Accessible.role: Accessible.ListItem
            Accessible.name: row.card.name + ", " + row.card.statusName
                             + (row.selected ? ", " + Texts.pick("selected for comparison", "выбран для сравнения") : "")
            Keys.onReturnPressed: screen.openCandidate(row.recordId)
            Keys.onEnterPressed: screen.openCandidate(row.recordId)
            Keys.onSpacePressed: screen.openCandidate(row.recordId)
            Accessible.onPressAction: screen.openCandidate(row.recordId)
            Keys.onMenuPressed: root.openMenu(row.recordId, row.selected, cardView, 24, 24)
            Keys.onDeletePressed: screen.requestDelete(row.recordId)
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                    root.openMenu(row.recordId, row.selected, cardView, 24, 24)
                    event.accepted = true
                }
            }

            CandidateCardView {
                id: cardView
                objectName: "candidateCard" + row.index
                x: root.columnX
                width: root.columnWidth
                content: row.card
                border.color: row.activeFocus ? Theme.appTeal : Theme.separator
                border.width: row.activeFocus ? 1.5 : 0.5
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    cursorShape: Qt.PointingHandCursor
                    onClicked: (mouse) => {
                        row.forceActiveFocus()
                        if (mouse.button === Qt.RightButton)
                            root.openMenu(row.recordId, row.selected, cardView, mouse.x, mouse.y)
                        else
                            screen.openCandidate(row.recordId)
                    }
                }
            }
            SymbolImage {
                objectName: "compareMark" + row.index
                x: root.columnX + root.columnWidth - width - 8
                y: 8
                symbol: "checkmark.circle.fill"
                pointSize: Theme.body.pixelSize
                color: Theme.teal
                opacity: row.selected ? 1 : 0
                scale: row.selected ? 1 : 0.5
                visible: opacity > 0
                Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 200 } }
                Behavior on scale { enabled: !Motion.reduceMotion; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            }
        }

        CandidatesEmptyState {
            objectName: "emptyList"
            x: root.columnX
            width: root.columnWidth
            visible: candidateList.count === 0
            symbol: "person.2"
            title: Texts.pick("No one here yet", "Пока никого нет")
            subtitle: Texts.pick("Add your first candidate to get started.", "Добавьте первого кандидата, чтобы начать.")
        }
    }

    // --- the search results -------------------------------------------------------------------
    Column {
        id: resultHead
        objectName: "resultHead"
        x: root.columnX
        anchors.top: header.bottom
        anchors.topMargin: 12
        width: root.columnWidth
        visible: screen.showingResults
        spacing: 0
        Row {
            id: foundRow
            spacing: 6
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "sparkle"
                pointSize: Theme.body.pixelSize
                color: Theme.teal
            }
            Text {
                objectName: "foundCount"
                text: Texts.pick("Found %1 matches", "Найдено совпадений: %1").arg(root.resultModel.count)
                textFormat: Text.PlainText
                font.pixelSize: Theme.title3.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        CandidatesEmptyState {
            objectName: "noResults"
            width: parent.width
            visible: root.resultModel.count === 0
            symbol: "magnifyingglass"
            title: Texts.pick("No results — try different keywords", "Ничего не найдено — попробуйте другие ключевые слова")
            subtitle: Texts.pick("Try a different search or broaden your criteria.", "Попробуйте другой запрос или расширьте критерии.")
        }
    }
    ListView {
        id: resultList
        objectName: "resultList"
        anchors.top: resultHead.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        width: root.width
        visible: screen.showingResults
        model: screen.showingResults ? root.resultModel : null
        clip: true
        spacing: 8
        bottomMargin: 48
        reuseItems: false
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: Item {
            id: resultRow
            required property int index
            required property string recordId
            required property string name
            required property int relevance
            required property string reason
            required property var sources
            required property int band

            width: resultList.width
            height: resultCard.implicitHeight
            SearchResultCard {
                id: resultCard
                objectName: "resultCard" + resultRow.index
                x: root.columnX
                width: root.columnWidth
                name: resultRow.name
                relevance: resultRow.relevance
                reason: resultRow.reason
                sources: resultRow.sources
                band: resultRow.band
                onActivated: screen.openSearchResult(resultRow.recordId)
            }
        }
    }

    // --- menus --------------------------------------------------------------------------------
    KitMenu {
        id: sortMenu
        objectName: "sortMenu"
        Repeater {
            model: [
                { order: CandidateListModel.Newest, en: "Newest First", ru: "Сначала новые" },
                { order: CandidateListModel.Oldest, en: "Oldest First", ru: "Сначала старые" },
                { order: CandidateListModel.Name, en: "Name A–Z", ru: "Имя А-Я" },
                { order: CandidateListModel.Score, en: "Match Score", ru: "Оценка совпадения" }
            ]
            KitMenuItem {
                required property var modelData
                required property int index
                objectName: "sortOrder" + index
                text: Texts.pick(modelData.en, modelData.ru) + (root.listModel.sortOrder === modelData.order ? "  ✓" : "")
                Accessible.checkable: true
                Accessible.checked: root.listModel.sortOrder === modelData.order
                onTriggered: root.listModel.sortOrder = modelData.order
            }
        }
    }

    // One entry of the "Move to Role" submenu, made for each role when the menu opens.
    Component {
        id: moveEntry
        KitMenuItem {
            property string postingId
            onTriggered: screen.moveCandidate(root.menuRecord, postingId)
        }
    }

    KitMenu {
        id: rowMenu
        objectName: "rowMenu"
        KitMenuItem {
            objectName: "menuViewDetails"
            text: Texts.pick("View Details", "Открыть карточку")
            onTriggered: screen.openCandidate(root.menuRecord)
        }
        KitMenuItem {
            objectName: "menuCompare"
            text: root.menuSelected ? Texts.pick("Remove from Compare", "Убрать из сравнения")
                                    : Texts.pick("Add to Compare", "Добавить в сравнение")
            onTriggered: screen.toggleComparison(root.menuRecord)
        }
        KitMenuSeparator {}
        KitMenu {
            id: statusMenu
            objectName: "statusMenu"
            title: Texts.pick("Set Status", "Изменить статус")
            // Every status in the pipeline's order, the current one too.
            readonly property var names: Texts.language.length >= 0 ? screen.statusNames() : []
            KitMenuItem {
                objectName: "menuStatus0"
                text: statusMenu.names[0] ?? ""
                onTriggered: screen.setStatus(root.menuRecord, 0)
            }
            KitMenuItem {
                objectName: "menuStatus1"
                text: statusMenu.names[1] ?? ""
                onTriggered: screen.setStatus(root.menuRecord, 1)
            }
            KitMenuItem {
                objectName: "menuStatus2"
                text: statusMenu.names[2] ?? ""
                onTriggered: screen.setStatus(root.menuRecord, 2)
            }
            KitMenuItem {
                objectName: "menuStatus3"
                text: statusMenu.names[3] ?? ""
                onTriggered: screen.setStatus(root.menuRecord, 3)
            }
            KitMenuItem {
                objectName: "menuStatus4"
                text: statusMenu.names[4] ?? ""
                onTriggered: screen.setStatus(root.menuRecord, 4)
            }
        }
        KitMenu {
            id: moveMenu
            objectName: "moveMenu"
            title: Texts.pick("Move to Role", "Перенести в роль")
        }
        KitMenuSeparator {}
        KitMenuItem {
            objectName: "menuDelete"
            text: Texts.pick("Delete Candidate", "Удалить кандидата")
            destructive: true
            onTriggered: screen.requestDelete(root.menuRecord)
        }
    }
}
