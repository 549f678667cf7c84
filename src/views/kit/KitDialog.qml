// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit

// The app's dialog: a rounded card on the window's background with a soft outline, its
// title in the headline style. Buttons go in the footer as
// KitButtons.
//
//   KitDialog { title: …; Column { … }; footer: Row { KitButton { … } } }
Dialog {
    id: root

    padding: 20
    topPadding: 8

    background: Rectangle {
        radius: 14
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.glassBorder
    }
    header: Text {
        textFormat: Text.PlainText
        visible: root.title.length > 0
        leftPadding: 20
        rightPadding: 20
        topPadding: 18
        bottomPadding: 4
        text: root.title
        font: Theme.headline
        color: Theme.primary
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }
}
