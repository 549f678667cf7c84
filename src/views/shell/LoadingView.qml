// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// A shimmering line in the middle of the window while something is being prepared.
Item {
    id: root

    objectName: "loadingView"
    // The line to show; "Loading…" when none is given.
    property string message: Texts.pick("Loading…", "Загрузка…")

    Accessible.role: Accessible.StaticText
    Accessible.name: root.message

    ShimmerText {
        objectName: "loadingText"
        anchors.centerIn: parent
        text: root.message
        duration: 2.0
        font: Theme.subheadline
        color: Theme.secondary
    }
}
