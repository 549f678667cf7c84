// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Live

// The citation pills of one reasoning step, in order, on one line.
Row {
    id: root

    property var citations: []

    spacing: 4

    Repeater {
        model: root.citations
        delegate: CitationPill {
            required property var modelData
            objectName: "citation:" + modelData.source
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            citation: modelData
        }
    }
}
