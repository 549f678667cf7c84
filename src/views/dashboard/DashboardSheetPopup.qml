// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Dashboard

// A sheet of the workspace: modal over the whole window, centred, closed by a left click in
// the window outside it (a click inside never closes it). That click is not used up: once the
// sheet is closed it reaches the control under it, so a button beside the sheet works at the
// first click. Escape is the sheet's own business.
// A sheet taller than the window is given the window's height (less a margin): its own
// scrolling part gets shorter, so that its header and its buttons stay in the window.
Popup {
    id: root

    /// The height a sheet loaded into it may take.
    readonly property real sheetHeight: Math.min(root.implicitContentHeight, root.maximumHeight)
    readonly property real maximumHeight: root.parent ? root.parent.height - 24 : root.implicitContentHeight

    parent: Overlay.overlay
    height: root.sheetHeight
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose

    // A rounded card with a soft outline, as the app's dialogs are.
    background: Rectangle {
        radius: 14
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.glassBorder

        SheetDismissMonitor {
            active: root.visible
            onOutsidePressed: root.close()
        }
    }
}
