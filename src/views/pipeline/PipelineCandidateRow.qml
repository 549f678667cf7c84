// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Pipeline

// One candidate of the role: the candidate's card with a teal check mark over its top trailing
// corner while it is picked for the comparison. A click or Return opens the candidate; a right
// click, the menu key or Shift+F10 opens its menu.
FocusScope {
    id: root

    required property int index
    required property QtObject record
    required property string recordId
    required property string name
    required property int matchScore
    required property bool hasScore
    required property string status
    required property string statusName
    required property bool selected
    required property var card

    signal openRequested(string recordId)
    /// The row's menu is wanted at (@p x, @p y) in @p item: where the pointer was, or near the
    /// row's corner from the keyboard.
    signal menuRequested(string recordId, bool picked, Item item, real x, real y)

    // Set while the list keeps this row aside for reuse: it shows nobody then.
    property bool pooled: false

    // Tab and Shift+Tab step through the rows in the list's order (the rows' own order as
    // items follows how they were made and reused, not the list's); past either end they
    // leave the list.
    function stepFocus(forward: bool): bool {
        const view = root.ListView.view
        const next = root.index + (forward ? 1 : -1)
        if (!view || next < 0 || next >= view.count)
            return root.leaveRows(forward)
        view.positionViewAtIndex(next, ListView.Contain)
        const item = view.itemAtIndex(next)
        if (!item)
            return false
        item.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }
    function leaveRows(forward: bool): bool {
        // Past the rows and the list itself (which would hand the focus back to this row).
        const view = root.ListView.view
        const inList = (item) => item === view || String(item.objectName).startsWith("candidateRow:")
        let item = root.nextItemInFocusChain(forward)
        for (let n = 0; item && n < 200 && inList(item); ++n)
            item = item.nextItemInFocusChain(forward)
        if (!item || inList(item))
            return false
        item.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    objectName: "candidateRow:" + root.name
    implicitHeight: card.implicitHeight
    activeFocusOnTab: true
    // The list only stops drawing a kept row; hidden and disabled, it also leaves the focus
    // chain and takes no clicks.
    visible: !root.pooled
    enabled: !root.pooled
    // A reused row's card comes on screen anew, so it fades in again.
    ListView.onPooled: {
        root.pooled = true
        card.appeared = false
    }
    ListView.onReused: {
        root.pooled = false
        card.appeared = true
    }
    Accessible.role: Accessible.Button
    Accessible.name: root.name + ", " + root.statusName + (root.hasScore ? ", " + root.matchScore + "%" : "")
                     + (root.selected ? ", " + Texts.pick("in comparison", "в сравнении") : "")
    Accessible.onPressAction: root.openRequested(root.recordId)

    Keys.onReturnPressed: root.openRequested(root.recordId)
    Keys.onEnterPressed: root.openRequested(root.recordId)
    Keys.onMenuPressed: root.menuRequested(root.recordId, root.selected, root, 24, 24)
    Keys.onTabPressed: (event) => { event.accepted = root.stepFocus(true) }
    Keys.onBacktabPressed: (event) => { event.accepted = root.stepFocus(false) }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            root.menuRequested(root.recordId, root.selected, root, 24, 24)
            event.accepted = true
        }
    }

    CandidateCardView {
        id: card
        width: root.width
        content: root.card
    }
    // The keyboard's place.
    Rectangle {
        objectName: "candidateRowFocus"
        visible: root.activeFocus
        anchors.fill: card
        radius: card.radius
        color: "transparent"
        border.width: 2
        border.color: Theme.appTeal
    }

    Rectangle {
        id: mark
        objectName: "comparisonMark"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: -6
        width: check.implicitWidth + 16
        height: width
        radius: width / 2
        color: Theme.appTeal
        visible: opacity > 0
        opacity: root.selected ? 1 : 0
        scale: root.selected ? 1 : 0.01

        SymbolImage {
            id: check
            anchors.centerIn: parent
            symbol: "checkmark.circle.fill"
            pointSize: Theme.body.pixelSize
            color: "white"
        }
        Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        Behavior on scale { enabled: !Motion.reduceMotion; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: {
            root.forceActiveFocus()
            root.openRequested(root.recordId)
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => root.menuRequested(root.recordId, root.selected, root, eventPoint.position.x, eventPoint.position.y)
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
