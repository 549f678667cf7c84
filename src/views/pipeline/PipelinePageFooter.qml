// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Pipeline

// The end of a role's page: room below the last row, or the empty state without candidates.
Item {
    id: root

    readonly property bool empty: root.ListView.view !== null && root.ListView.view.count === 0

    width: root.ListView.view ? root.ListView.view.width : 0
    height: root.empty ? emptyState.implicitHeight + 32 : 32

    PipelineEmptyState {
        id: emptyState
        x: 32
        width: Math.max(0, root.width - 64)
        visible: root.empty
    }
}
