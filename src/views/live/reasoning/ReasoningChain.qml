// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Live

// The reasoning steps of one insight as a vertical timeline that unfolds step by step
// the first time it is shown in a run, then rests. The chain's state (which steps are out,
// which fold, when the verdict shows) is its model's, which its host keeps and makes to
// appear: a card plays its chain's lead-in before it makes this view.
//
//   ReasoningChainModel { id: chainModel; steps: card.steps; isLive: card.isNewest }
//   ReasoningChain {
//       width: parent.width
//       chain: chainModel
//       verdict: "confirmed"               // "confirmed", "mismatch", "uncertain" or ""
//       keywordPalette: "confirmed"        // the card's verdict palette, or "" for the default
//       animateGradients: card.isNewest
//   }
//   Component.onCompleted: chainModel.appear()
Column {
    id: root

    required property ReasoningChainModel chain
    property color accentColor: Theme.appTeal
    property string verdict
    property string keywordPalette
    property bool animateGradients: true

    property bool userFolded: false

    // The fold's controls are made while they are shown: a live chain never shows them,
    // but makes its expand control ahead, hidden, once all its steps are out.
    PartSlot {
        active: root.chain.wantsExpandControl
        visible: root.chain.showsExpandControl
        component: FoldControl {
            objectName: "expandSteps"
            height: implicitHeight + 4
            text: root.chain.expandText
            symbol: "chevron.down"
            onActivated: {
                root.userFolded = true
                root.chain.expanded = true
            }
        }
    }

    Repeater {
        model: root.chain.rows
        delegate: Item {
            id: slot
            required property string stepId
            required property string kind
            required property string label
            required property string detail
            required property bool hasDetail
            required property var keywords
            required property string reasoning
            required property var citations
            required property string stepState
            required property bool isFirst
            required property bool isLast
            required property bool stepVisible

            objectName: "step:" + slot.stepId
            width: root.width
            height: slot.stepVisible ? row.implicitHeight : 0
            opacity: slot.stepVisible ? 1 : 0
            // A folded step leaves the drawing once it has faded out: the window's renderer
            // walks every item still in it, seen or not, on each frame.
            visible: slot.stepVisible || slot.opacity > 0
            clip: true
            Behavior on height { enabled: root.userFolded && !Motion.reduceMotion; NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }
            Behavior on opacity { enabled: root.userFolded && !Motion.reduceMotion; NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }

            ReasoningStepRow {
                id: row
                width: slot.width
                stepId: slot.stepId
                kind: slot.kind
                label: slot.label
                detail: slot.detail
                hasDetail: slot.hasDetail
                keywords: slot.keywords
                reasoning: slot.reasoning
                citations: slot.citations
                stepState: slot.stepState
                isFirst: slot.isFirst
                isLast: slot.isLast
                accentColor: root.accentColor
                verdict: root.verdict
                keywordPalette: root.keywordPalette
                animateGradients: root.animateGradients
            }
        }
    }

    PartSlot {
        active: root.chain.showsCollapseControl
        visible: active
        component: FoldControl {
            objectName: "collapseSteps"
            text: root.chain.collapseText
            symbol: "chevron.up"
            onActivated: {
                root.userFolded = true
                root.chain.expanded = false
            }
        }
    }
}
