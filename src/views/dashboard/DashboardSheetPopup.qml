// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls

// A sheet of the workspace: modal over the whole window, centred, closed by a click in the
// window outside it (a click inside never closes it). Escape is the sheet's own business.
Popup {
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnPressOutside
}
