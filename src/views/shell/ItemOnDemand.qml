// SPDX-License-Identifier: MIT
import QtQuick

// Makes its item the first time it is wanted and keeps it from then on, shown while it is
// wanted: a block that a screen shows only now and then costs the screen's first frame
// nothing.
Loader {
    id: root

    required property bool wanted
    /// The item's file.
    required property url part
    /// The item's properties when it is made.
    required property var partProperties

    function make() {
        if (root.wanted && root.status === Loader.Null)
            root.setSource(root.part, root.partProperties)
    }

    visible: root.wanted
    onWantedChanged: root.make()
    Component.onCompleted: root.make()
}
