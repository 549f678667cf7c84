// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A sheet's backdrop: the window's background, and the aurora rising from the sheet's
// bottom edge while transparency is allowed.
Item {
    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }
    SheetBottomAurora {
        anchors.fill: parent
        visible: !Motion.reduceTransparency
    }
}
