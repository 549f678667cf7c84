// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit

// An alert over whatever the window shows: a KitDialog, centred, at most preferredWidth
// wide, modal, closed by Escape, open exactly while it is wanted.
//
//   KitAlert { wanted: model.hasNotice; preferredWidth: 460; title: …; <content>; footer: <buttons> }
KitDialog {
    id: root

    property bool wanted: false
    property real preferredWidth: 420

    anchors.centerIn: Overlay.overlay
    width: Math.min(root.preferredWidth, parent ? parent.width - 48 : root.preferredWidth)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    onWantedChanged: root.wanted ? root.open() : root.close()
    Component.onCompleted: if (root.wanted) root.open()
}
