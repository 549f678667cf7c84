// SPDX-License-Identifier: MIT
import QtQuick

// Makes its popup the first time it is wanted and keeps it from then on, so that a window
// does not build the questions it may never ask before its first frame. It covers its
// parent: the popup sizes itself against it as if it were declared there.
Loader {
    id: root

    required property bool wanted

    anchors.fill: parent
    active: false

    onWantedChanged: if (root.wanted) root.active = true
    Component.onCompleted: if (root.wanted) root.active = true
}
