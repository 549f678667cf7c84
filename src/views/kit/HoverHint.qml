// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls

// A hint over its parent, shown once the pointer has rested there for 600 ms. Made by a
// Loader while the pointer is over the item, so that screens with hints do not load the
// controls library before a hint is wanted.
ToolTip {
    id: root

    objectName: "hoverHint"
    delay: 600
    // Shown after the delay is set, so that the delay applies.
    Component.onCompleted: root.visible = true
}
