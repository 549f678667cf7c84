// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Week

// Your Week below its header: the week's events by day on one card, each day cut to three
// rows until its "Show N more" is used; a row opens its detail card beside it (one at a time)
// and offers a menu to open the candidate or the role, or copy its sentence. Without events,
// a dashed card says the week is still empty.
Item {
    id: root

    required property WeekFeed feed
    property string menuKey
    property bool menuCandidate: false
    property bool menuRole: false
    // While the row menu is up (and for the turn its closing click ends in), the rows under
    // it take no clicks: a menu does not keep pointer handlers beneath it from answering.
    property bool menuBusy: false
    // The same for the detail card: a click on its link lands on the rows under it too.
    property bool cardClosing: false
    // Set by a "Show N more" until its day has opened: the new rows fade in, the rows below
    // move down and the card grows, over 0.2 s; at once under reduced motion.
    property bool expanding: false
    readonly property bool animateExpansion: root.expanding && !Motion.reduceMotion

    function overCard(p: point): bool {
        if (!detail.visible && !root.cardClosing)
            return false
        const at = detail.background.mapFromItem(null, p.x, p.y)
        return at.x >= 0 && at.y >= 0 && at.x <= detail.background.width && at.y <= detail.background.height
    }

    objectName: "weekFeed"
    implicitHeight: root.feed.count > 0 ? feedCard.height : emptyCard.implicitHeight

    function openMenu(key: string, candidate: bool, role: bool, at: Item, x: real, y: real) {
        root.menuKey = key
        root.menuCandidate = candidate
        root.menuRole = role
        root.menuBusy = true
        rowMenu.popup(at, x, y)
    }
    // The card follows the feed's open row: shown at that row, closed when none is open.
    function followActive(at: Item, key: string) {
        if (detail.opened && detail.shownKey === key)
            return
        detail.close()
        detail.shownKey = key
        detail.parent = at
        // Opened from the keyboard, the card hands the keyboard back to its row when it closes.
        detail.returnFocusTo = at.activeFocus ? at : null
        detail.open()
    }
    Connections {
        target: root.feed
        function onActiveChanged() {
            if (root.feed.activeKey.length === 0)
                detail.close()
        }
    }

    WeekEmptyCard {
        id: emptyCard
        visible: root.feed.count === 0
        width: root.width
        height: implicitHeight
    }

    Rectangle {
        id: feedCard
        objectName: "weekFeedCard"
        visible: root.feed.count > 0
        width: root.width
        height: rows.implicitHeight + 12
        radius: 10
        color: Theme.quaternaryFill
        Behavior on height {
            enabled: root.animateExpansion
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
                onRunningChanged: if (!running) root.expanding = false
            }
        }

        Column {
            id: rows
            y: 6
            width: parent.width
            add: root.animateExpansion ? rowAppears : null
            move: root.animateExpansion ? rowMoves : null

            Transition {
                id: rowAppears
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.InOutQuad }
            }
            Transition {
                id: rowMoves
                NumberAnimation { property: "y"; duration: 200; easing.type: Easing.InOutQuad }
            }

            Repeater {
                model: root.feed.rows
                delegate: WeekFeedRow {
                    id: row
                    width: rows.width
                    covered: root.menuBusy
                    onActivated: {
                        if (root.menuBusy)
                            return
                        if (row.isItem)
                            root.feed.toggle(row.key)
                        else if (row.isMore) {
                            root.expanding = !Motion.reduceMotion
                            root.feed.expand(row.groupId)
                        }
                    }
                    onClicked: function (p) {
                        if (!root.overCard(p))
                            row.activated()
                    }
                    onMenuRequested: function (at, x, y) {
                        root.openMenu(row.key, row.candidateLink, row.viewRole, at, x, y)
                    }
                    onActiveChanged: if (row.active) root.followActive(row, row.key)
                    Component.onCompleted: if (row.active) root.followActive(row, row.key)
                }
            }
        }
    }

    // The turn after a popup closed, the rows take clicks again.
    Timer {
        id: afterCardClosed
        interval: 0
        onTriggered: root.cardClosing = false
    }
    Timer {
        id: afterMenuClosed
        interval: 0
        onTriggered: root.menuBusy = false
    }

    ActivityDetailCard {
        id: detail
        feed: root.feed
        onClosed: {
            root.cardClosing = true
            afterCardClosed.restart()
        }
    }

    KitMenu {
        id: rowMenu
        objectName: "weekRowMenu"
        onClosed: afterMenuClosed.restart()
        KitMenuItem {
            objectName: "menuViewCandidate"
            visible: root.menuCandidate
            height: visible ? implicitHeight : 0
            text: Texts.pick("View Candidate", "Открыть кандидата")
            onTriggered: root.feed.viewCandidate(root.menuKey)
        }
        KitMenuItem {
            objectName: "menuViewRole"
            visible: root.menuRole
            height: visible ? implicitHeight : 0
            text: Texts.pick("View Role", "Открыть роль")
            onTriggered: root.feed.viewRole(root.menuKey)
        }
        KitMenuSeparator {}
        KitMenuItem {
            objectName: "menuCopyActivity"
            text: Texts.pick("Copy", "Копировать")
            onTriggered: root.feed.copy(root.menuKey)
        }
    }
}
