// SPDX-License-Identifier: MIT
import QtQuick

// Makes its part the first time it is wanted and keeps it from then on, shown while it is
// wanted: a block or a question that a screen shows only now and then costs the screen's
// first frame nothing (the window does not build questions it may never ask).
Loader {
    id: root

    required property bool wanted
    /// The part's file.
    required property url part
    /// The part's properties when it is made (a popup's parent item among them).
    required property var partProperties

    function make() {
        if (root.wanted && root.status === Loader.Null)
            root.setSource(root.part, root.partProperties)
    }

    visible: root.wanted
    onWantedChanged: root.make()
    Component.onCompleted: root.make()
}
