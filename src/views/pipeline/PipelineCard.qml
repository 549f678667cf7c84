// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The card look of a role's page: a rounded rectangle on the faint fill with a hairline just
// inside its edge; its content is clipped to it.
Rectangle {
    id: root

    default property alias content: inner.data
    property real padding: 16

    radius: 14
    color: Theme.quaternaryFill
    border.width: 0.5
    border.color: Theme.separator
    clip: true
    implicitHeight: inner.childrenRect.height + 2 * root.padding

    Item {
        id: inner
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        height: root.height - 2 * root.padding
    }
}
