// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Workspace
import VELQ.Interviews

// The workspace's interviews: title with count, search, status chips, new-interview button,
// sort menu and statistics; the insight filter's banner; the cards in date groups, five at a
// time, each with its context menu; the empty state. The list is virtualised.
Item {
    id: root

    required property WorkspaceNavigation navigation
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
        navigation: root.navigation
    }
    readonly property InterviewListModel listModel: screenModel.list

    function open(recordId: string) {
        root.navigation.selectInterview(recordId)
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
        // Rows are made afresh: a pooled row keeps its place in the tab chain without a row
        // of the model behind it.
        reuseItems: false
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        header: Qt.createComponent("InterviewListHeader.qml")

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

        footer: Qt.createComponent("InterviewListFooter.qml")
    }

    KitMenu {
        id: cardMenu
        objectName: "cardMenu"
        KitMenuItem {
            objectName: "menuViewDetails"
            text: Texts.pick("View Details", "Открыть детали")
            onTriggered: root.open(root.menuRecord)
        }
        KitMenuItem {
            objectName: "menuArchive"
            text: root.menuArchived ? Texts.pick("Unarchive", "Разархивировать") : Texts.pick("Archive", "Архивировать")
            onTriggered: root.menuArchived ? root.listModel.unarchiveAt(root.menuRow) : root.listModel.archiveAt(root.menuRow)
        }
        KitMenuSeparator {}
        KitMenuItem {
            objectName: "menuDelete"
            text: Texts.pick("Delete Interview", "Удалить собеседование")
            destructive: true
            onTriggered: root.listModel.requestDeleteAt(root.menuRow)
        }
    }
}
