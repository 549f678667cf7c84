// SPDX-License-Identifier: MIT
import QtQuick

// Makes its popup the first time it is wanted and keeps it from then on, so that the window
// does not build questions it may never ask before its first frame.
Loader {
    id: root

    required property bool wanted
    /// The popup's file.
    required property url popup
    /// The popup's properties when it is made (its parent item among them).
    required property var popupProperties

    function make() {
        if (root.wanted && root.status === Loader.Null)
            root.setSource(root.popup, root.popupProperties)
    }

    onWantedChanged: root.make()
    Component.onCompleted: root.make()
}
