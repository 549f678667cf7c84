// SPDX-License-Identifier: MIT
import QtQuick

// Keeps the keyboard's place in view: when an item inside `content` takes the focus (by Tab,
// say), `flickable` scrolls just enough for it to show, with `margin` above and
// `bottomMargin` below; an item taller than the view shows from its top. `reveal(item)` does
// the same for any item of the content.
//
//   FocusReveal { flickable: scroll.contentItem; content: form }
Item {
    id: root

    property Flickable flickable: null
    property Item content: null
    property real margin: 8
    property real bottomMargin: 28

    function reveal(item: Item) {
        if (!item || !root.flickable || !root.content)
            return
        let inside = item
        while (inside && inside !== root.content)
            inside = inside.parent
        if (!inside)
            return
        const top = root.content.mapFromItem(item, 0, 0).y - root.margin
        const bottom = top + item.height + root.margin + root.bottomMargin
        const last = Math.max(0, root.flickable.contentHeight - root.flickable.height)
        if (top < root.flickable.contentY)
            root.flickable.contentY = Math.max(0, top)
        else if (bottom > root.flickable.contentY + root.flickable.height)
            root.flickable.contentY = Math.min(last, Math.max(0, top), bottom - root.flickable.height)
    }

    visible: false
    Accessible.ignored: true

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.reveal(root.Window.window.activeFocusItem) }
    }
}
