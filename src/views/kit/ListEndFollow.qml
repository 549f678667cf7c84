// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// Keeps a list view's end (or a chosen row) in view when asked, and tells the user's own
// scrolling apart from its own: while pinned to the end, rows that grow or settle their
// heights keep the end in view, until the user scrolls away.
//
//   ListView { id: list; ListEndFollow { id: follow; list: list; onUserScrolled: atEnd => … } }
//   follow.toEnd(400)        // animated over 400 ms (at once under reduced motion)
//   follow.toRow(row, 250)   // the row's bottom edge to the view's bottom edge
QtObject {
    id: follow

    property ListView list
    // Brought to the end, the list stays there while its content grows.
    property bool pinnedToEnd: false
    // Set while this object moves the list, so that the move is not taken for the user's.
    property bool steering: false

    // The user scrolled (drag, wheel, keys, scroll bar) and stopped; @p atEnd says where.
    signal userScrolled(bool atEnd)

    function endY(): real {
        const l = follow.list
        return Math.max(l.originY - l.topMargin, l.originY + l.contentHeight + l.bottomMargin - l.height)
    }
    function isAtEnd(): bool {
        return follow.list.contentY >= follow.endY() - 2
    }
    function moveTo(y: real, durationMs: int): void {
        const l = follow.list
        animation.stop()
        if (Motion.reduceMotion || durationMs <= 0 || Math.abs(l.contentY - y) < 1) {
            follow.steering = true
            l.contentY = y
            follow.steering = false
            return
        }
        animation.from = l.contentY
        animation.to = y
        animation.duration = durationMs
        animation.start()
    }
    function toEnd(durationMs: int): void {
        follow.pinnedToEnd = true
        follow.moveTo(follow.endY(), durationMs)
    }
    function toRow(row: int, durationMs: int): void {
        const l = follow.list
        if (row < 0 || row >= l.count)
            return
        if (row === l.count - 1) {
            follow.toEnd(durationMs)
            return
        }
        follow.pinnedToEnd = false
        const from = l.contentY
        follow.steering = true
        l.positionViewAtIndex(row, ListView.End)
        const to = l.contentY
        l.contentY = from
        follow.steering = false
        follow.moveTo(to, durationMs)
    }
    // The user's own scrolling by keys: page, start and end.
    function handleKey(event: var): bool {
        const l = follow.list
        const page = l.height * 0.9
        const top = l.originY - l.topMargin
        if (event.key === Qt.Key_PageDown)
            l.contentY = Math.min(follow.endY(), l.contentY + page)
        else if (event.key === Qt.Key_PageUp)
            l.contentY = Math.max(top, l.contentY - page)
        else if (event.key === Qt.Key_Home) {
            // By row, not by position, and again once the rows made on the way are laid out:
            // far from its start the list only estimates where its first row lies, and a
            // jump to that estimate lands short of it.
            for (let tries = 0; tries < 3 && l.contentY > l.originY - l.topMargin; ++tries) {
                l.positionViewAtBeginning()
                l.forceLayout()
            }
        }
        else if (event.key === Qt.Key_End)
            l.contentY = follow.endY()
        else
            return false
        follow.userMoved()
        return true
    }
    function userMoved(): void {
        animation.stop()
        follow.pinnedToEnd = follow.isAtEnd()
        follow.userScrolled(follow.pinnedToEnd)
    }

    property NumberAnimation animation: NumberAnimation {
        target: follow.list
        property: "contentY"
        easing.type: Easing.OutCubic
        onStarted: follow.steering = true
        onStopped: {
            follow.steering = false
            // The content may have grown while the list moved.
            if (follow.pinnedToEnd && !follow.isAtEnd())
                follow.moveTo(follow.endY(), 0)
        }
    }

    property Connections watcher: Connections {
        target: follow.list
        function onContentHeightChanged(): void {
            if (follow.pinnedToEnd && !follow.list.moving && !follow.animation.running)
                follow.moveTo(follow.endY(), 0)
        }
        function onHeightChanged(): void {
            if (follow.pinnedToEnd && !follow.list.moving && !follow.animation.running)
                follow.moveTo(follow.endY(), 0)
        }
        function onMovementStarted(): void {
            follow.animation.stop()
            follow.pinnedToEnd = false
        }
        function onMovementEnded(): void {
            follow.userMoved()
        }
        function onContentYChanged(): void {
            // A move of the user's that is not a flick (the scroll bar): judged where it stops.
            if (!follow.steering && !follow.list.moving && !follow.animation.running)
                follow.userMoved()
        }
    }
}
