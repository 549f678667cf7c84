// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// A word that opens a page: underlined on hover and on keyboard focus.
Text {
    id: root

    signal activated()

    textFormat: Text.PlainText
    color: Theme.appTeal
    font.underline: hover.hovered || root.activeFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: root.text
    Accessible.onPressAction: root.activated()

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.activated()
    }
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
}
