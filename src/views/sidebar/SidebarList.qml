// SPDX-License-Identifier: MIT
import QtQuick

// A list of sidebar rows, as tall as all of them, inside the sidebar's own scrolling. It
// makes rows only where the sidebar shows them (and a little around), so that a workspace
// of many roles or archived interviews opens without making a row for each of them.
ListView {
    id: root

    /// The part of the sidebar in view, in the coordinates of the list's parent; all of the
    /// list while nobody says.
    property real viewTop: 0
    property real viewHeight: Infinity
    /// The stretch of the list in view, in its own coordinates.
    readonly property real shownFrom: Math.min(root.height, Math.max(0, root.viewTop - root.y))
    readonly property real shownTo: Math.min(root.height, Math.max(0, root.viewTop - root.y + root.viewHeight))

    interactive: false
    // A few rows beyond the part in view, so that Tab finds the next row made; none while
    // the list is out of view.
    cacheBuffer: root.shownTo > root.shownFrom ? 160 : 0
    // Negative margins narrow the stretch the list fills with rows to the part in view.
    displayMarginBeginning: -root.shownFrom
    displayMarginEnd: -(root.height - root.shownTo)
}
