// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit

// A plain field of the team's add form.
TextField {
    id: root

    placeholderTextColor: Theme.tertiary
    color: Theme.primary
    font: Theme.body
    selectByMouse: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    Accessible.name: root.placeholderText
    background: Rectangle {
        radius: 8
        color: Theme.quaternaryFill
        border.width: root.activeFocus ? 1 : 0
        border.color: Theme.appTeal
    }
}
